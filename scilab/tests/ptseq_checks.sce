// The checks every test script uses, for both ways of running them:
// run_tests.sce (all scripts in one session, failures counted and reported
// at the end) and Scilab's test_run (one script per session, which fails at
// the first failed check, as an error). Each .tst execs this file; a second
// exec in the same session defines nothing again.
//
// Defines ptseq_tests_dir (this folder) and ptseq_loader (the toolbox's
// loader beside it) unless the runner set them.
if ~exists("ptseq_check") then
    global ptseq_checks ptseq_failures ptseq_runner
    if isempty(ptseq_checks) then
        ptseq_checks = 0;
        ptseq_failures = 0;
    end

    // Counts one check; prints the label when it failed.
    function ptseq_check(ok, label)
        global ptseq_checks ptseq_failures ptseq_runner
        ptseq_checks = ptseq_checks + 1;
        if ~and(ok) then
            ptseq_failures = ptseq_failures + 1;
            mprintf("\nFAILED: %s\n", label);
            if isempty(ptseq_runner) then
                error("FAILED: " + label);
            end
        end
    endfunction

    // Exact equality of two real matrices, sizes included.
    function ptseq_check_equal(computed, expected, label)
        ok = typeof(computed) == typeof(expected);
        ok = ok & and(size(computed) == size(expected));
        if ok & ~isempty(expected) then
            ok = and(computed == expected);
        end
        if ~ok then
            mprintf("  computed: %s\n  expected: %s\n", sci2exp(computed), sci2exp(expected));
        end
        ptseq_check(ok, label);
    endfunction

    // Equality within a few units in the last place, for coordinates that
    // involve division by the base.
    function ptseq_check_close(computed, expected, label)
        ok = and(size(computed) == size(expected));
        if ok & ~isempty(expected) then
            ok = and(abs(computed - expected) <= 4 * %eps * max(1, abs(expected)));
        end
        if ~ok then
            mprintf("  computed: %s\n  expected: %s\n", sci2exp(computed), sci2exp(expected));
        end
        ptseq_check(ok, label);
    endfunction

    // The lines of a message as Scilab reports it: the text split at "\n"
    // (written as backslash n), trailing empty lines dropped.
    function lines = ptseq_lines(text)
        lines = strsplit(strsubst(text, "\n", ascii(10)), ascii(10));
        while size(lines, "*") > 1 & lines($) == ""
            lines($) = [];
        end
    endfunction

    // Runs `instruction` (which assigns ptseq_result) and checks that it raises
    // error `number` with message `text` and yields no value. An empty text
    // checks the number only; a text ending in "..." checks that prefix of the
    // first line.
    function ptseq_check_error(instruction, number, text, label)
        ierr = execstr(instruction, "errcatch");
        [message, found] = lasterror(%t);
        ok = ierr <> 0 & found == number & ~exists("ptseq_result", "l");
        if text <> "" & ok then
            if part(text, length(text) - 2:length(text)) == "..." then
                prefix = part(text, 1:length(text) - 3);
                ok = part(message(1), 1:length(prefix)) == prefix;
            else
                expected = ptseq_lines(text);
                ok = and(size(message) == size(expected)) & and(message == expected);
            end
        end
        if ~ok then
            mprintf("  error %d: %s\n", found, strcat(message, " | "));
        end
        ptseq_check(ok, label);
    endfunction

    // Runs `instruction` and returns the error number (0 for none) and what it
    // wrote to the console.
    function [ierr, console] = ptseq_console(instruction)
        file = fullfile(TMPDIR, "ptseq_console.txt");
        id = diary(file, "new");
        ierr = execstr(instruction, "errcatch");
        diary(id, "close");
        lasterror(%t);
        console = mgetl(file);
        deletefile(file);
    endfunction
end

if ~exists("ptseq_tests_dir") then
    ptseq_tests_dir = fullpath(fullfile(string(ptseqlib)(1), "..", "tests"));
end
if ~exists("ptseq_loader") then
    ptseq_loader = fullfile(ptseq_tests_dir, "..", "loader.sce");
end
