// Loads the ptseq toolbox into Scilab 6: links libptseq and the gateway
// library, registers the 34 host functions and starts the gateway.
//
// The library paths come from the build: the loader that the build writes
// into <build>/scilab/loader.sce sets them and runs this file. Run directly,
// this file looks in the build directory named by the environment variable
// PTSEQ_BUILD_DIR, else in the build/ folder beside this toolbox.

function [libptseq, libgateway, functions_file] = ptseq_find_libraries(toolbox_dir)
    build_dir = getenv("PTSEQ_BUILD_DIR", "");
    if build_dir == "" then
        build_dir = fullfile(toolbox_dir, "..", "build");
    end
    libptseq = fullfile(build_dir, "libptseq.so");
    libgateway = fullfile(build_dir, "host", "scilab6", "libptseqscilab6.so");
    functions_file = fullfile(build_dir, "scilab", "functions.sce");
endfunction

if ~exists("ptseq_libptseq") | ~exists("ptseq_libgateway") | ~exists("ptseq_functions_file") then
    [ptseq_libptseq, ptseq_libgateway, ptseq_functions_file] = ptseq_find_libraries(get_absolute_file_path("loader.sce"));
end
clear ptseq_find_libraries;

if ~isfile(ptseq_libptseq) | ~isfile(ptseq_libgateway) | ~isfile(ptseq_functions_file) then
    error(msprintf("ptseq: the libraries were not found:\n  %s\n  %s\n  %s\nBuild the project, or set PTSEQ_BUILD_DIR to its build directory.", ptseq_libptseq, ptseq_libgateway, ptseq_functions_file));
end

// The host-visible names in the gateway's table order, as the build wrote
// them from the gateway's list of host functions.
exec(ptseq_functions_file, -1);

ptseq_verbose = ilib_verbose();
ilib_verbose(0);
link(ptseq_libptseq);
addinter(ptseq_libgateway, "ptseq_scilab6_entry", ptseq_functions);
ilib_verbose(ptseq_verbose);
_ptseq_startup();
clear ptseq_functions ptseq_functions_file ptseq_verbose;
