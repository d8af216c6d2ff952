// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Faure host functions: life cycle, points, getters and argument checks.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
library_error = "Ptseq: Error at the library level:\n";

ptseq_check_equal(_ptseq_faurefisstart(), 0, "isstart before a start");
ptseq_check_equal(_ptseq_faurefdimget(), 0, "dimget before a start");
ptseq_check_equal(_ptseq_faurefbaseget(), -1, "baseget before a start");
ptseq_check_error("ptseq_result = _ptseq_faurefnext(0, 1, 0)", 999, ..
    library_error + "faure - FAURE - Error!\n  Startup is not done.\n", "next before a start");

// The library chooses the base: the smallest prime not below the dimension.
ptseq_check_equal(_ptseq_faurefstart(2), 2, "start result is the dimension");
ptseq_check_equal(_ptseq_faurefbaseget(), 2, "default base for dimension 2");
ptseq_check_equal(_ptseq_faurefdimget(), 2, "dimget");
ptseq_check_equal(_ptseq_faurefisstart(), 1, "isstart after a start");
first = [0 0; 1/2 1/2; 1/4 3/4; 3/4 1/4; 1/8 5/8; 5/8 1/8; 3/8 3/8; 7/8 7/8; 1/16 15/16];
draws = list( ..
    list(0, 9, 0, 1:9), ..
    list(0, 3, 2, [1 4 7]), ..
    list(2, 4, -3, 3:6));
for d = draws
    label = msprintf("next(%d, %d, %d)", d(1), d(2), d(3));
    ptseq_check_equal(_ptseq_faurefnext(d(1), d(2), d(3)), first(d(4), :), label);
end
ptseq_check_error("ptseq_result = _ptseq_faurefstart(2)", 999, ..
    library_error + "faure - faure_startup - Error!\n  Startup is already done.\n", "start while started");
ptseq_check_equal(_ptseq_faurefstop(), 0, "stop result");
ptseq_check_equal(_ptseq_faurefisstart(), 0, "isstart after a stop");
ptseq_check_error("ptseq_result = _ptseq_faurefstop()", 999, ..
    library_error + "faure - faure_stop - Error!\n  Shutdown is already done.\n", "second stop");

ptseq_check_equal(_ptseq_faurefstart(3), 3, "start with dimension 3");
ptseq_check_equal(_ptseq_faurefbaseget(), 3, "default base for dimension 3");
ptseq_check_close(_ptseq_faurefnext(3, 1, 0), [1/9 4/9 7/9], "seed 3");
ptseq_check_close(_ptseq_faurefnext(9, 1, 0), [1/27 16/27 13/27], "seed 9");
_ptseq_faurefstop();

ptseq_check_equal(_ptseq_faurefstart(3, 5), 3, "start with a given base");
ptseq_check_equal(_ptseq_faurefbaseget(), 5, "given base passed on");
_ptseq_faurefstop();
ptseq_check_error("ptseq_result = _ptseq_faurefstart(3, -2)", 999, ..
    library_error + "faure - faure_baseset - Error!\n  New base -2 is negative.\n", "negative base");
_ptseq_faurefstop();

checks = list( ..
    list("_ptseq_faurefstart()", 77, "_ptseq_faurefstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_faurefstart(2, 3, 5)", 77, "_ptseq_faurefstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_faurefstart(2, ""5"")", 204, "_ptseq_faurefstart: Wrong type for input argument #2: Matrix expected.\n"), ..
    list("_ptseq_faurefstart(2, 0.5)", 999, "_ptseq_faurefstart: Wrong integer in argument #2: found 5.000000e-01 which is different from the closest integer ..."), ..
    list("_ptseq_faurefnext(0, 1, %inf)", 999, "_ptseq_faurefnext: Too large integer value in argument #3: found inf while maximum value is 2147483647.\n"), ..
    list("_ptseq_faurefnext(0, [1; 2], 0)", 999, "_ptseq_faurefnext: Wrong number of columns in argument #2: found 2 rows but 1 rows expected.\n"), ..
    list("_ptseq_faurefbaseget(1)", 77, "_ptseq_faurefbaseget: Wrong number of input argument(s)..."), ..
    list("_ptseq_faurefdimget(1)", 77, "_ptseq_faurefdimget: Wrong number of input argument(s)..."), ..
    list("_ptseq_faurefisstart(1)", 77, "_ptseq_faurefisstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_faurefstop(1)", 77, "_ptseq_faurefstop: Wrong number of input argument(s)..."));
for c = checks
    ptseq_check_error("ptseq_result = " + c(1), c(2), c(3), c(1));
    ptseq_check_equal(_ptseq_faurefisstart(), 0, c(1) + " starts nothing");
end
