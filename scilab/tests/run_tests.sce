// Runs ptseq's Scilab tests in one Scilab session and ends Scilab with exit
// status 0 when every check passed, 1 otherwise.
//
// Before exec'ing this file, set
//   ptseq_loader  the loader to run (default: ../loader.sce beside this folder)
//   ptseq_tests   the test scripts to run (default: every unit_tests/*.tst)
// for example
//   scilab-cli -nb -quit -e "ptseq_tests = ""halton.tst""; exec(""run_tests.sce"", -1)"

ptseq_tests_dir = get_absolute_file_path("run_tests.sce");
if ~exists("ptseq_loader") then
    ptseq_loader = fullfile(ptseq_tests_dir, "..", "loader.sce");
end
if ~exists("ptseq_tests") then
    // The tests of one generator each check its load-time values (a
    // dimension survives a stop), so they run before the tests that start
    // generators of every kind.
    ptseq_tests = gsort(findfiles(fullfile(ptseq_tests_dir, "unit_tests"), "*.tst"), "g", "i");
    ptseq_first = ["faure.tst"; "halton.tst"; "nied.tst"; "revhalt.tst"; "sobol.tst"];
    ptseq_tests = [ptseq_first(members(ptseq_first, ptseq_tests) > 0); ptseq_tests(members(ptseq_tests, ptseq_first) == 0)];
    clear ptseq_first;
end

global ptseq_checks ptseq_failures ptseq_runner
ptseq_checks = 0;
ptseq_failures = 0;
ptseq_runner = %t;
exec(fullfile(ptseq_tests_dir, "ptseq_checks.sce"), -1);

// Which process-wide generators are started, in the order of their names.
function started = ptseq_started()
    started = [_ptseq_sobolfisstart() _ptseq_haltonfisstart() _ptseq_faurefisstart() ..
        _ptseq_revhaltfisstart() _ptseq_niedfisstart()];
endfunction

// Runs one test script; an error that escapes it counts as a failed check,
// and so does a generator it leaves started or stopped other than it found it.
function ptseq_run_test(file)
    mprintf("-- %s\n", basename(file));
    before = ptseq_started();
    ierr = exec(file, "errcatch", -1);
    if ierr <> 0 then
        [message, number] = lasterror(%t);
        ptseq_check(%f, msprintf("%s ended with error %d: %s", basename(file), number, strcat(message, " | ")));
    end
    names = ["sobol" "halton" "faure" "revhalt" "nied"];
    changed = find(ptseq_started() <> before);
    label = basename(file) + " leaves the generators as it found them";
    if ~isempty(changed) then
        label = label + ": " + strcat(names(changed), " ");
    end
    ptseq_check(isempty(changed), label);
endfunction

exec(ptseq_loader, -1);

for ptseq_t = ptseq_tests(:)'
    if ~isfile(ptseq_t) then
        ptseq_t = fullfile(ptseq_tests_dir, "unit_tests", ptseq_t);
    end
    ptseq_run_test(ptseq_t);
end

mprintf("%d checks, %d failed\n", ptseq_checks, ptseq_failures);
if ptseq_failures == 0 & ptseq_checks > 0 then
    mprintf("ptseq Scilab tests: all checks passed\n");
    exit(0);
end
exit(1);
