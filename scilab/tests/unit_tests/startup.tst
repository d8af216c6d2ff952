// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Loading the toolbox and the gateway's startup and shutdown.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
library_error = "Ptseq: Error at the library level:\n";
names = ["_ptseq_startup" "_ptseq_shutdown" "_ptseq_sobolfnext" "_ptseq_sobolfstart" ..
    "_ptseq_sobolfstop" "_ptseq_sobolfdimget" "_ptseq_sobolfisstart" "_ptseq_haltonfnext" ..
    "_ptseq_haltonfstart" "_ptseq_haltonfstop" "_ptseq_haltonfdimget" "_ptseq_haltonfbaseget" ..
    "_ptseq_haltonfseedget" "_ptseq_haltonfleapget" "_ptseq_haltonfisstart" "_ptseq_faurefbaseget" ..
    "_ptseq_faurefnext" "_ptseq_faurefstart" "_ptseq_faurefstop" "_ptseq_faurefisstart" ..
    "_ptseq_faurefdimget" "_ptseq_revhaltfnext" "_ptseq_revhaltfstart" "_ptseq_revhaltfstop" ..
    "_ptseq_revhaltfbaseget" "_ptseq_revhaltfdimget" "_ptseq_revhaltfisstart" "_ptseq_niedfnext" ..
    "_ptseq_niedfstart" "_ptseq_niedfstop" "_ptseq_niedfbaseget" "_ptseq_niedfdimget" ..
    "_ptseq_niedfskipget" "_ptseq_niedfisstart"];
for name = names
    ptseq_check(exists(name) == 1, name + " is registered");
end

// The loader already started the gateway: a second startup shows nothing
// and yields no value.
clear ans;
[ierr, console] = ptseq_console("_ptseq_startup()");
ptseq_check_equal(ierr, 0, "second startup");
ptseq_check(isempty(console) | strcat(console, "") == "", "second startup shows nothing");
ptseq_check(~exists("ans", "l"), "startup yields no value");
ptseq_check_error("_ptseq_startup(1)", 77, "_ptseq_startup: Wrong number of input argument(s)...", "startup with an argument");
ptseq_check_error("_ptseq_shutdown(1)", 77, "_ptseq_shutdown: Wrong number of input argument(s)...", "shutdown with an argument");

// After a shutdown the callbacks stay: library errors are still Scilab
// errors, and the banner still reaches the console.
_ptseq_shutdown();
_ptseq_shutdown();
[ierr, console] = ptseq_console("_ptseq_haltonfstop()");
ptseq_check_equal(ierr, 999, "library error after a shutdown");
ptseq_check_equal(strcat(console, ""), "Ptseq Module Error !", "banner after a shutdown");
ptseq_check_error("ptseq_result = _ptseq_haltonfstop()", 999, ..
    library_error + "halton - halton_stop - Error!\n  Startup is not done.\n", "library error text after a shutdown");
_ptseq_startup();

// Loading again replaces the registrations; the functions keep working.
exec(ptseq_loader, -1);
ptseq_check_equal(_ptseq_sobolfstart(2), 0, "start after a second load");
ptseq_check_equal(_ptseq_sobolfnext(0, 2, 0), [0 0; 0.5 0.5], "points after a second load");
_ptseq_sobolfstop();

// The last error raised during a call is the one reported.
_ptseq_faurefstart(2);
_ptseq_faurefstop();
ptseq_check_error("ptseq_result = _ptseq_faurefnext(0, 3, 0)", 999, ..
    library_error + "faure - FAURE - Error!\n  Startup is not done.\n", "an error per point, one reported");

// A call as a statement hands its value to ans.
clear ans;
_ptseq_sobolfisstart();
ptseq_check(exists("ans", "l") == 1, "a statement call yields ans");

// The entry registers only the gateway's names.
// The loader keeps no paths in the workspace: the gateway library is found
// beside the build tree's loader, or in the library folder of an install.
ptseq_libgateway = [fullfile(fileparts(ptseq_loader), "..", "host", "scilab6", "libptseqscilab6.so");
    fullfile(fileparts(ptseq_loader), "..", "..", "..", "lib", "libptseqscilab6.so")];
ptseq_libgateway = ptseq_libgateway(find(isfile(ptseq_libgateway), 1));
[ierr, console] = ptseq_console("addinter(ptseq_libgateway, ""ptseq_scilab6_entry"", ""_ptseq_bogus"")");
ptseq_check(or(console == "ptseq: unknown function name _ptseq_bogus, not registered."), "unknown name reported");
ptseq_check(exists("_ptseq_bogus") == 0, "unknown name not registered");
