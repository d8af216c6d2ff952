// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Generators in a session: a saved generator names nothing in another
// session, the live ones are listed, ptseq_free("all") and etc/ptseq.quit
// release them all, and ptseq.quit (run by unloader.sce) stops the process-wide generators.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);

// A second session, running `lines` after loading the toolbox; its output.
function out = ptseq_other_session(lines)
    script = fullfile(TMPDIR, "ptseq_other_session.sce");
    mputl(["exec(" + sci2exp(ptseq_loader) + ", -1);"; lines(:); "exit(0);"], script);
    cli = fullfile(strsubst(SCI, "/share/scilab", ""), "bin", "scilab-cli");
    if ~isfile(cli) then
        cli = "scilab-cli";
    end
    out = unix_g("LC_ALL=C """ + cli + """ -nb -quit -f """ + script + """ 2>&1 </dev/null");
    deletefile(script);
endfunction

// Saved here, loaded here: the same generator.
g = ptseq_new("sobol", 2);
saved = fullfile(TMPDIR, "ptseq_saved_generator.sod");
save(saved, "g");
ptseq_next(g, 3);
clear g;
load(saved, "g");
ptseq_check_equal(ptseq_get(g, "index"), 3, "a generator loaded in its own session");

// Loaded in another session whose first generator has the same number: a
// Halton there, which the Sobol saved here must not reach.
out = ptseq_other_session([
    "h = ptseq_new(""halton"", 2);"
    "load(" + sci2exp(saved) + ", ""g"");"
    "calls = [""x = ptseq_next(g, 1)""; ""ptseq_free(g)""; ""ptseq_seek(g, 5)""; ""x = ptseq_get(g, """"dim"""")""];"
    "for k = 1:size(calls, 1)"
    "    ierr = execstr(calls(k), ""errcatch"");"
    "    mprintf(""result %d: %s\n"", ierr, strcat(lasterror(%t), "" ""));"
    "end"
    "mprintf(""halton index %d, live %d\n"", ptseq_get(h, ""index""), size(ptseq_list().dim, 1));"]);
expected = "result 999: " + ["ptseq_next" "ptseq_free" "ptseq_seek" "ptseq_get"] + ..
    ": this generator belongs to another Scilab session";
for k = 1:size(expected, "*")
    ptseq_check(or(out == expected(k)), "another session: " + expected(k) + " | " + strcat(out, " | "));
end
ptseq_check(or(out == "halton index 0, live 1"), "the other session''s generator untouched: " + strcat(out, " | "));
ptseq_free(g);
deletefile(saved);

// The live generators, dropped ones included, until ptseq_free("all").
ptseq_free("all");
live = ptseq_list();
ptseq_check_equal(size(live.dim, 1), 0, "no live generator after ptseq_free(""all"")");
a = ptseq_new("halton", 40, "seed", 3);
b = ptseq_new("faure", 2, "index", 7);
ptseq_next(a, 5);
clear a;
live = ptseq_list();
ptseq_check_equal(live.kind, ["halton"; "faure"], "kinds listed");
ptseq_check_equal(live.dim, [40; 2], "dimensions listed");
ptseq_check_equal(live.index, [5; 7], "indices listed");
ptseq_check(live.memory(1) > 40 * 8 & live.memory(2) >= 0, "memory listed: " + sci2exp(live.memory));
ptseq_check_equal(ptseq_get(live.generator(1), "dim"), 40, "a dropped generator is reached through the list");
ptseq_free("all");
ptseq_check_equal(size(ptseq_list().dim, 1), 0, "ptseq_free(""all"") frees the dropped ones");
ptseq_check_error("ptseq_next(b, 1)", 999, "ptseq_next: Wrong value for input argument #1: A live ptseq generator...", "freed by all");
ptseq_check_error("ptseq_free(""some"")", 999, ..
    "ptseq_free: Wrong value for input argument #1: A ptseq generator or ""all"" expected.", "free of a word");

// ptseq.quit frees every generator and stops the process-wide ones.
c = ptseq_new("sobol", 3);
_ptseq_sobolfstart(2);
_ptseq_faurefstart(2);
exec(fullfile(ptseq_tests_dir, "..", "unloader.sce"), -1);
ptseq_check_equal(size(_ptseq_objlist(), 1), 0, "ptseq.quit frees every generator");
ptseq_check_equal([_ptseq_sobolfisstart() _ptseq_faurefisstart()], [0 0], "ptseq.quit stops the process-wide generators");
exec(ptseq_loader, -1);
