// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Reverse Halton host functions: life cycle, points, getters and argument checks.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
library_error = "Ptseq: Error at the library level:\n";

ptseq_check_equal(_ptseq_revhaltfisstart(), 0, "isstart before a start");
ptseq_check_equal(_ptseq_revhaltfdimget(), 0, "dimget before a start");
ptseq_check_equal(size(_ptseq_revhaltfbaseget(), "*"), 0, "baseget before a start is empty");
ptseq_check_error("ptseq_result = _ptseq_revhaltfnext(1, 1, 0)", 999, ..
    library_error + "reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n", "next before a start");

// The start yields no value, also on success.
clear ans;
_ptseq_revhaltfstart(3, [2 3 5]);
ptseq_check(~exists("ans", "l"), "start yields no value");
ptseq_check_equal(_ptseq_revhaltfisstart(), 1, "isstart after a start");
ptseq_check_equal(_ptseq_revhaltfdimget(), 3, "dimget");
ptseq_check_equal(_ptseq_revhaltfbaseget(), [2 3 5], "baseget");

points = [1/2 2/3 4/5; 1/4 1/3 3/5; 3/4 2/9 2/5];
ptseq_check_close(_ptseq_revhaltfnext(1, 3, 0), points, "indices 1 to 3");
ptseq_check_close(_ptseq_revhaltfnext(1, 2, 1), points([1 3], :), "leap 1: indices 1 and 3");
ptseq_check_close(_ptseq_revhaltfnext(6, 1, 0), [3/8 1/9 24/25], "index 6");
ptseq_check_equal(_ptseq_revhaltfnext(-3, 4, 0), zeros(4, 3), "index 0 and negative indices give zeros");

ptseq_check_error("_ptseq_revhaltfstart(3, [2 3 5])", 999, ..
    library_error + "reversehalton - reversehalton_start - Error!\n  revhal_startup is already done.\n", "start while started");
ptseq_check_equal(_ptseq_revhaltfstop(), 0, "stop result");
ptseq_check_equal(_ptseq_revhaltfisstart(), 0, "isstart after a stop");
ptseq_check_error("ptseq_result = _ptseq_revhaltfstop()", 999, ..
    library_error + "reversehalton - reversehalton_shutdown - Error!\n  Shutdown is already done.\n", "second stop");

ptseq_check_error("_ptseq_revhaltfstart(3, [2 3 0])", 999, ..
    library_error + "reversehalton - revhal_baseset - Error!\n  Negative prime base at index idim=2, newbase[i] = 0\n", "base 0");
_ptseq_revhaltfstop();

checks = list( ..
    list("_ptseq_revhaltfstart(2, [2 3 5])", 999, "_ptseq_revhaltfstart: Wrong number of columns in argument #2: found 3 columns but 2 columns expected.\n"), ..
    list("_ptseq_revhaltfstart(2, [2 3.5])", 999, "_ptseq_revhaltfstart: Wrong integer in argument #2: found 3.500000e+00 which is different from the closest integer ..."), ..
    list("_ptseq_revhaltfstart(2, ""23"")", 204, "_ptseq_revhaltfstart: Wrong type for input argument #2: Matrix expected.\n"), ..
    list("_ptseq_revhaltfstart(2)", 77, "_ptseq_revhaltfstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_revhaltfnext(0, 1, 0, 0)", 77, "_ptseq_revhaltfnext: Wrong number of input argument(s)..."), ..
    list("_ptseq_revhaltfnext(0, 1.5, 0)", 999, "_ptseq_revhaltfnext: Wrong integer in argument #2: found 1.500000e+00 which is different from the closest integer ..."), ..
    list("_ptseq_revhaltfbaseget(1)", 77, "_ptseq_revhaltfbaseget: Wrong number of input argument(s)..."), ..
    list("_ptseq_revhaltfdimget(1)", 77, "_ptseq_revhaltfdimget: Wrong number of input argument(s)..."), ..
    list("_ptseq_revhaltfisstart(1)", 77, "_ptseq_revhaltfisstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_revhaltfstop(1)", 77, "_ptseq_revhaltfstop: Wrong number of input argument(s)..."));
for c = checks
    ptseq_check_error(c(1), c(2), c(3), c(1));
    ptseq_check_equal(_ptseq_revhaltfisstart(), 0, c(1) + " starts nothing");
end
