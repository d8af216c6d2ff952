// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The loaders: they leave none of their own variables behind, and the
// source loader reads PTSEQ_BUILD_DIR on every load.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
build = fullpath(fullfile(fileparts(ptseq_loader), ".."));
source_loader = fullfile(ptseq_tests_dir, "..", "loader.sce");
leftovers = ["ptseq_build_dir" "ptseq_dir" "ptseq_files" "ptseq_functions" "ptseq_toolbox" ..
    "ptseq_verbose" "ptseq_missing" "ptseq_libptseq" "ptseq_libgateway" "ptseq_functions_file"];

exec(ptseq_loader, -1);
for name = leftovers
    ptseq_check(~exists(name), "the build loader leaves no " + name);
end

// The source tree's loader reads PTSEQ_BUILD_DIR; a build's copy of the
// toolbox or an install has only its own loader, which the lines above check.
source_tree = isfile(fullfile(ptseq_tests_dir, "..", "..", "CMakeLists.txt")) & isdir(fullfile(ptseq_tests_dir, "..", "..", "gateway"));
if source_tree then
    saved = getenv("PTSEQ_BUILD_DIR", "");
    missing = fullfile(TMPDIR, "ptseq_no_build_here");
    setenv("PTSEQ_BUILD_DIR", missing);
    ptseq_check_error("exec(source_loader, -1)", 10000, "ptseq: the libraries were not found:...", "a build directory without libraries");
    ierr = execstr("exec(source_loader, -1)", "errcatch");
    message = lasterror(%t);
    ptseq_check(ierr <> 0 & grep(strcat(message, " "), missing) <> [], "the message names the directory searched");
    setenv("PTSEQ_BUILD_DIR", build);
    ptseq_check_equal(execstr("exec(source_loader, -1)", "errcatch"), 0, "PTSEQ_BUILD_DIR names this build");
    for name = leftovers
        ptseq_check(~exists(name), "the source loader leaves no " + name);
    end
    // A later load looks again instead of keeping the last libraries.
    setenv("PTSEQ_BUILD_DIR", missing);
    ptseq_check(execstr("exec(source_loader, -1)", "errcatch") <> 0, "PTSEQ_BUILD_DIR read again at the next load");
    lasterror(%t);
    setenv("PTSEQ_BUILD_DIR", saved);
end
exec(ptseq_loader, -1);
ptseq_check_equal(ptseq_points("sobol", 2, 1), [0; 0.5], "the functions work after the loads");
