// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Halton host functions: life cycle, points, getters and argument checks.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);

// Reference: coordinate of index i in base b, the base-b digits of i
// mirrored behind the radix point.
function r = radical_inverse(i, b)
    r = 0;
    f = 1 / b;
    while i > 0
        r = r + modulo(i, b) * f;
        i = floor(i / b);
        f = f / b;
    end
endfunction

function x = halton_reference(indices, bases, seeds)
    x = zeros(size(indices, "*"), size(bases, "*"));
    for i = 1:size(indices, "*")
        for j = 1:size(bases, "*")
            x(i, j) = radical_inverse(seeds(j) + indices(i), bases(j));
        end
    end
endfunction

library_error = "Ptseq: Error at the library level:\n";

// Before the first start.
ptseq_check_equal(_ptseq_haltonfisstart(), 0, "isstart before a start");
ptseq_check_equal(_ptseq_haltonfdimget(), -1, "dimget before a start");
ptseq_check_error("ptseq_result = _ptseq_haltonfnext(0, 3, 0)", 112, "_ptseq_haltonfnext: No more memory.\n", "next before a start");
ptseq_check_equal(size(_ptseq_haltonfbaseget(), "*"), 0, "baseget before a start is empty");

// The typical request.
ptseq_check_equal(_ptseq_haltonfstart(2, [2 3], [0 0]), 0, "start result");
x = _ptseq_haltonfnext(0, 3, 0);
ptseq_check_close(x, [0 0; 0.5 1/3; 0.25 2/3], "first three points");
ptseq_check_equal(_ptseq_haltonfisstart(), 1, "isstart after a start");
ptseq_check_equal(_ptseq_haltonfdimget(), 2, "dimget");
ptseq_check_equal(_ptseq_haltonfbaseget(), [2 3], "baseget");
ptseq_check_equal(_ptseq_haltonfseedget(), [0 0], "seedget");
ptseq_check_equal(_ptseq_haltonfleapget(), [1 1], "leapget: always ones");

// Draws: index, n, leap and the indices of the rows.
draws = list( ..
    list(0, 3, 1, [0 2 4]), ..
    list(5, 4, 0, 5:8), ..
    list(3, 3, -2, 3:5), ..
    list(1, 4, 2, [1 4 7 10]), ..
    list(100, 2, 0, [100 101]));
for d = draws
    label = msprintf("next(%d, %d, %d)", d(1), d(2), d(3));
    ptseq_check_close(_ptseq_haltonfnext(d(1), d(2), d(3)), halton_reference(d(4), [2 3], [0 0]), label);
end
ptseq_check_equal(size(_ptseq_haltonfnext(0, 0, 0), "*"), 0, "n = 0 gives an empty result");
ptseq_check_equal(size(_ptseq_haltonfnext(2147483647, 0, 0), "*"), 0, "largest index accepted");
ptseq_check_equal(size(_ptseq_haltonfnext(-2147483648, 0, 0), "*"), 0, "smallest index accepted");

// A second start is refused by the library; the generator keeps its state.
ptseq_check_error("ptseq_result = _ptseq_haltonfstart(1, 5, 0)", 999, ..
    library_error + "halton - halton_start - Error!\n  Startup is already done.\n", "start while started");
ptseq_check_equal(_ptseq_haltonfbaseget(), [2 3], "bases kept after a refused start");

ptseq_check_equal(_ptseq_haltonfstop(), 0, "stop result");
ptseq_check_equal(_ptseq_haltonfisstart(), 0, "isstart after a stop");
ptseq_check_error("ptseq_result = _ptseq_haltonfstop()", 999, ..
    library_error + "halton - halton_stop - Error!\n  Startup is not done.\n", "second stop");

// A draw on a stopped generator reports once, however many points are
// requested, and the banner reaches the console once.
[ierr, console] = ptseq_console("ptseq_result = _ptseq_haltonfnext(0, 2, 0)");
ptseq_check_equal(ierr, 999, "next after a stop");
ptseq_check_equal(strcat(console, ""), "Ptseq Module Error !", "banner once per call");
ptseq_check_error("ptseq_result = _ptseq_haltonfnext(0, 1, 0)", 999, ..
    library_error + "halton - halton - Error!\n  Startup is not done.\n", "next after a stop: message");

// Zero bases become primes; seeds shift the index.
_ptseq_haltonfstart(4, [0 0 0 7], [0 1 2 3]);
ptseq_check_equal(_ptseq_haltonfbaseget(), [2 3 5 7], "zero bases replaced by primes");
ptseq_check_equal(_ptseq_haltonfseedget(), [0 1 2 3], "seeds kept");
ptseq_check_close(_ptseq_haltonfnext(0, 5, 0), halton_reference(0:4, [2 3 5 7], [0 1 2 3]), "points with seeds");
_ptseq_haltonfstop();

// Library refusals leave the generator started, as the library defines.
ptseq_check_error("ptseq_result = _ptseq_haltonfstart(2, [2 1], [0 0])", 999, ..
    library_error + "halton - halton_start - Error!\n  Bases must be greater than 1.\n  base[1] = 1\n", "base 1");
_ptseq_haltonfstop();
ptseq_check_error("ptseq_result = _ptseq_haltonfstart(2, [2 3], [0 -1])", 999, ..
    library_error + "halton - halton_start - Error!\n  SEED entries must be nonnegative.\n  seed[1] = -1\n", "negative seed");
_ptseq_haltonfstop();

// Argument checks: the first failing check ends the call, nothing starts.
checks = list( ..
    list("_ptseq_haltonfstart(""a"", [2 3], [0 0])", 204, "_ptseq_haltonfstart: Wrong type for input argument #1: Matrix expected.\n"), ..
    list("_ptseq_haltonfstart(2, [2 3 5], [0 0])", 999, "_ptseq_haltonfstart: Wrong number of columns in argument #2: found 3 columns but 2 columns expected.\n"), ..
    list("_ptseq_haltonfstart(2, [2; 3], [0 0])", 999, "_ptseq_haltonfstart: Wrong number of columns in argument #2: found 2 rows but 1 rows expected.\n"), ..
    list("_ptseq_haltonfstart(2, [2 3], [0 0.5])", 999, "_ptseq_haltonfstart: Wrong integer in argument #3: found 5.000000e-01 which is different from the closest integer 0.\n"), ..
    list("_ptseq_haltonfstart(2, [2 3], ""a"")", 204, "_ptseq_haltonfstart: Wrong type for input argument #3: Matrix expected.\n"), ..
    list("_ptseq_haltonfstart(0, [], [])", 999, "_ptseq_haltonfstart: Wrong number of columns in argument #2: found 0 rows but 1 rows expected.\n"), ..
    list("_ptseq_haltonfstart(2, [2 3])", 77, "_ptseq_haltonfstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfnext(2147483648, 1, 0)", 999, "_ptseq_haltonfnext: Too large integer value in argument #1: found 2.147484e+09 while maximum value is 2147483647.\n"), ..
    list("_ptseq_haltonfnext(-2147483649, 1, 0)", 999, "_ptseq_haltonfnext: Too large integer value in argument #1: found -2.147484e+09 while minimum value is -2147483648.\n"), ..
    list("_ptseq_haltonfnext(%inf, 1, 0)", 999, "_ptseq_haltonfnext: Too large integer value in argument #1: found inf while maximum value is 2147483647.\n"), ..
    list("_ptseq_haltonfnext(0, -%inf, 0)", 999, "_ptseq_haltonfnext: Too large integer value in argument #2: found -inf while minimum value is -2147483648.\n"), ..
    list("_ptseq_haltonfnext(2.7, 1, 0)", 999, "_ptseq_haltonfnext: Wrong integer in argument #1: found 2.700000e+00 which is different from the closest integer 3.\n"), ..
    list("_ptseq_haltonfnext(0, 1, -7.9)", 999, "_ptseq_haltonfnext: Wrong integer in argument #3: found -7.900000e+00 which is different from the closest integer -8.\n"), ..
    list("_ptseq_haltonfnext(%nan, 1, 0)", 999, "_ptseq_haltonfnext: Wrong integer in argument #1: found ..."), ..
    list("_ptseq_haltonfnext([], 1, 0)", 999, "_ptseq_haltonfnext: Wrong number of columns in argument #1: found 0 rows but 1 rows expected.\n"), ..
    list("_ptseq_haltonfnext(0, [1 2 3], 0)", 999, "_ptseq_haltonfnext: Wrong number of columns in argument #2: found 3 columns but 1 columns expected.\n"), ..
    list("_ptseq_haltonfnext(0, 1, ""a"")", 204, "_ptseq_haltonfnext: Wrong type for input argument #3: Matrix expected.\n"), ..
    list("_ptseq_haltonfnext(%t, 1, 0)", 204, "_ptseq_haltonfnext: Wrong type for input argument #1: Matrix expected.\n"), ..
    list("_ptseq_haltonfnext(int32(1), 1, 0)", 204, "_ptseq_haltonfnext: Wrong type for input argument #1: Matrix expected.\n"), ..
    list("_ptseq_haltonfnext(1 + %i, 1, 0)", 204, "_ptseq_haltonfnext: Wrong type for input argument #1: Matrix expected.\n"), ..
    list("_ptseq_haltonfnext(0, 1)", 77, "_ptseq_haltonfnext: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfbaseget(1)", 77, "_ptseq_haltonfbaseget: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfseedget(1)", 77, "_ptseq_haltonfseedget: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfleapget(1)", 77, "_ptseq_haltonfleapget: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfdimget(1)", 77, "_ptseq_haltonfdimget: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfisstart(1)", 77, "_ptseq_haltonfisstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_haltonfstop(1)", 77, "_ptseq_haltonfstop: Wrong number of input argument(s)..."));
for c = checks
    ptseq_check_error("ptseq_result = " + c(1), c(2), c(3), c(1));
    ptseq_check_equal(_ptseq_haltonfisstart(), 0, c(1) + " starts nothing");
end
ptseq_check_error("[a, b] = _ptseq_haltonfdimget()", 78, "_ptseq_haltonfdimget: Wrong number of output argument(s)...", "two outputs");
