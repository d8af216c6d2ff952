// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Every example of every help page runs without error, so the examples
// never go stale; the generators are left as the examples found them.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
pages = findfiles(fullfile(ptseq_tests_dir, "..", "help", "en_US"), "*.xml");
// The build's one page per gateway function comes from ptseq_gateway.xml,
// whose example covers them.
pages = pages(part(pages, 1:7) <> "_ptseq_");
ptseq_check(size(pages, "*") >= 6, "help pages found");
for page = pages'
    text = strcat(mgetl(fullfile(ptseq_tests_dir, "..", "help", "en_US", page)), ascii(10));
    [first, last, found, code] = regexp(text, "/<programlisting role=""example""><!\[CDATA\[(.*?)\]\]><\/programlisting>/s");
    ptseq_check(~isempty(code), page + " has an example");
    for k = 1:size(code, "*")
        lines = strsplit(code(k), ascii(10));
        ierr = execstr(lines, "errcatch", "n");
        if ierr <> 0 then
            mprintf("  %s\n", strcat(lasterror(%t), " | "));
        end
        ptseq_check(ierr == 0, page + " example runs");
    end
end
