// Loads the ptseq toolbox into Scilab 6: links libptseq and the gateway
// library, registers the 34 host functions and starts the gateway.
//
// The library paths come from the build: the loader that the build writes
// into <build>/scilab/loader.sce sets them and runs this file. Run directly,
// this file looks in the build directory named by the environment variable
// PTSEQ_BUILD_DIR, else in the build/ folder beside this toolbox.

function [libptseq, libgateway] = ptseq_find_libraries(toolbox_dir)
    build_dir = getenv("PTSEQ_BUILD_DIR", "");
    if build_dir == "" then
        build_dir = fullfile(toolbox_dir, "..", "build");
    end
    libptseq = fullfile(build_dir, "libptseq.so");
    libgateway = fullfile(build_dir, "host", "scilab6", "libptseqscilab6.so");
endfunction

if ~exists("ptseq_libptseq") | ~exists("ptseq_libgateway") then
    [ptseq_libptseq, ptseq_libgateway] = ptseq_find_libraries(get_absolute_file_path("loader.sce"));
end
clear ptseq_find_libraries;

if ~isfile(ptseq_libptseq) | ~isfile(ptseq_libgateway) then
    error(msprintf("ptseq: the libraries were not found:\n  %s\n  %s\nBuild the project, or set PTSEQ_BUILD_DIR to its build directory.", ptseq_libptseq, ptseq_libgateway));
end

// The host-visible names in the gateway's table order: a name's place is its
// function number.
ptseq_functions = [
    "_ptseq_startup"
    "_ptseq_shutdown"
    "_ptseq_sobolfnext"
    "_ptseq_sobolfstart"
    "_ptseq_sobolfstop"
    "_ptseq_sobolfdimget"
    "_ptseq_sobolfisstart"
    "_ptseq_haltonfnext"
    "_ptseq_haltonfstart"
    "_ptseq_haltonfstop"
    "_ptseq_haltonfdimget"
    "_ptseq_haltonfbaseget"
    "_ptseq_haltonfseedget"
    "_ptseq_haltonfleapget"
    "_ptseq_haltonfisstart"
    "_ptseq_faurefbaseget"
    "_ptseq_faurefnext"
    "_ptseq_faurefstart"
    "_ptseq_faurefstop"
    "_ptseq_faurefisstart"
    "_ptseq_faurefdimget"
    "_ptseq_revhaltfnext"
    "_ptseq_revhaltfstart"
    "_ptseq_revhaltfstop"
    "_ptseq_revhaltfbaseget"
    "_ptseq_revhaltfdimget"
    "_ptseq_revhaltfisstart"
    "_ptseq_niedfnext"
    "_ptseq_niedfstart"
    "_ptseq_niedfstop"
    "_ptseq_niedfbaseget"
    "_ptseq_niedfdimget"
    "_ptseq_niedfskipget"
    "_ptseq_niedfisstart"
];

ptseq_verbose = ilib_verbose();
ilib_verbose(0);
link(ptseq_libptseq);
addinter(ptseq_libgateway, "ptseq_scilab6_entry", ptseq_functions);
ilib_verbose(ptseq_verbose);
_ptseq_startup();
clear ptseq_functions ptseq_verbose;
