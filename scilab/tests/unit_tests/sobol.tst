// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Sobol host functions: life cycle, points, getters and argument checks.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
library_error = "Ptseq: Error at the library level:\n";

ptseq_check_equal(_ptseq_sobolfisstart(), 0, "isstart before a start");
ptseq_check_equal(_ptseq_sobolfdimget(), 0, "dimget before a start");
ptseq_check_error("ptseq_result = _ptseq_sobolfnext(0, 1, 0)", 999, ..
    library_error + "sobol - i4_sobol - Fatal error!\n  startup is not done.\n", "next before a start");
ptseq_check_error("ptseq_result = _ptseq_sobolfstop()", 999, ..
    library_error + "sobol - i4_sobol_stop - Fatal error!\n  startup is not done.\n", "stop before a start");

ptseq_check_equal(_ptseq_sobolfstart(3), 0, "start result");
ptseq_check_equal(_ptseq_sobolfisstart(), 1, "isstart after a start");
ptseq_check_equal(_ptseq_sobolfdimget(), 3, "dimget");

// The first nine points of the three-dimensional sequence.
first = [0 0 0; 0.5 0.5 0.5; 0.75 0.25 0.75; 0.25 0.75 0.25; 0.375 0.375 0.625; ..
         0.875 0.875 0.125; 0.625 0.125 0.375; 0.125 0.625 0.875; 0.1875 0.3125 0.3125];
draws = list( ..
    list(0, 9, 0, 1:9), ..
    list(0, 5, 1, [1 3 5 7 9]), ..
    list(1, 3, 2, [2 5 8]), ..
    list(4, 3, -1, 5:7), ..
    list(8, 1, 0, 9));
for d = draws
    label = msprintf("next(%d, %d, %d)", d(1), d(2), d(3));
    ptseq_check_equal(_ptseq_sobolfnext(d(1), d(2), d(3)), first(d(4), :), label);
end
ptseq_check_equal(size(_ptseq_sobolfnext(0, 0, 0), "*"), 0, "n = 0 gives an empty result");

// Coordinates are single-precision values: at most 24 significant bits.
x = _ptseq_sobolfnext(1000, 200, 3);
[f, e] = frexp(x);
ptseq_check_equal(f * 2^24, round(f * 2^24), "single-precision coordinates");
ptseq_check(and(x >= 0 & x <= 1), "coordinates in [0, 1]");

ptseq_check_error("ptseq_result = _ptseq_sobolfnext(1073741823, 1, 0)", 999, ..
    library_error + "sobol - i4_sobol - Error\n  The value of SEED seems to be too large\n  SEED =   1073741823\n  MAXCOL = 30\n", ..
    "seed too large");
ptseq_check_error("ptseq_result = _ptseq_sobolfstart(2)", 999, ..
    library_error + "sobol - i4_sobol_start - Fatal error!\n  startup is already done.\n", "start while started");
ptseq_check_equal(_ptseq_sobolfstop(), 0, "stop result");
ptseq_check_equal(_ptseq_sobolfisstart(), 0, "isstart after a stop");
ptseq_check_equal(_ptseq_sobolfdimget(), 3, "dimget after a stop keeps the dimension");

ptseq_check_error("ptseq_result = _ptseq_sobolfstart(1112)", 999, ..
    library_error + "sobol - i4_sobol_start - Fatal Error\n  The spatial dimension DIM_NUM should satisfy\n    1 <= DIM_NUM <= 1111\n  But this input value is DIM_NUM = 1112\n", ..
    "dimension 1112");
ptseq_check_equal(_ptseq_sobolfisstart(), 1, "a refused dimension leaves the generator started");
_ptseq_sobolfstop();

checks = list( ..
    list("_ptseq_sobolfstart(""3"")", 204, "_ptseq_sobolfstart: Wrong type for input argument #1: Matrix expected.\n"), ..
    list("_ptseq_sobolfstart(2.5)", 999, "_ptseq_sobolfstart: Wrong integer in argument #1: found 2.500000e+00 which is different from the closest integer ..."), ..
    list("_ptseq_sobolfstart(%nan)", 999, "_ptseq_sobolfstart: Wrong integer in argument #1: found ..."), ..
    list("_ptseq_sobolfstart([2 3])", 999, "_ptseq_sobolfstart: Wrong number of columns in argument #1: found 2 columns but 1 columns expected.\n"), ..
    list("_ptseq_sobolfstart()", 77, "_ptseq_sobolfstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_sobolfnext(0, 1)", 77, "_ptseq_sobolfnext: Wrong number of input argument(s)..."), ..
    list("_ptseq_sobolfnext(0, ""1"", 0)", 204, "_ptseq_sobolfnext: Wrong type for input argument #2: Matrix expected.\n"), ..
    list("_ptseq_sobolfnext(0, 1, [])", 999, "_ptseq_sobolfnext: Wrong number of columns in argument #3: found 0 rows but 1 rows expected.\n"), ..
    list("_ptseq_sobolfdimget(1)", 77, "_ptseq_sobolfdimget: Wrong number of input argument(s)..."), ..
    list("_ptseq_sobolfisstart(1)", 77, "_ptseq_sobolfisstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_sobolfstop(1)", 77, "_ptseq_sobolfstop: Wrong number of input argument(s)..."));
for c = checks
    ptseq_check_error("ptseq_result = " + c(1), c(2), c(3), c(1));
    ptseq_check_equal(_ptseq_sobolfisstart(), 0, c(1) + " starts nothing");
end
