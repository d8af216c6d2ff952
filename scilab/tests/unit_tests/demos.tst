// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The demos that demo_gui lists exist and run.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
demos_dir = fullfile(ptseq_tests_dir, "..", "demos");
exec(fullfile(demos_dir, "ptseq.dem.gateway.sce"), -1);
ptseq_check(size(subdemolist, 2) == 2 & size(subdemolist, 1) >= 2, "the demo list has titles and files");
for k = 1:size(subdemolist, 1)
    ptseq_check(isfile(subdemolist(k, 2)), subdemolist(k, 2) + " exists");
    [ierr, console] = ptseq_console("exec(subdemolist(" + string(k) + ", 2), -1)");
    ptseq_check(ierr == 0, subdemolist(k, 1) + " runs");
end

