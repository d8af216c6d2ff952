// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Niederreiter host functions: life cycle, table files, points, getters
// and argument checks.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
library_error = "Ptseq: Error at the library level:\n";
arithmetic = fullfile(TMPDIR, "ptseq_gfarit.txt");
polynomials = fullfile(TMPDIR, "ptseq_gfplys.txt");
deletefile(arithmetic);
deletefile(polynomials);

function ptseq_result = nied_start(dim, base, skip, regenerate)
    ptseq_result = _ptseq_niedfstart(dim, base, skip, arithmetic, polynomials, regenerate);
endfunction

ptseq_check_equal(_ptseq_niedfisstart(), 0, "isstart before a start");
ptseq_check_equal(_ptseq_niedfdimget(), 0, "dimget before a start");
ptseq_check_equal(_ptseq_niedfbaseget(), 0, "baseget before a start");
ptseq_check_equal(_ptseq_niedfskipget(), 0, "skipget before a start");
ptseq_check_error("ptseq_result = _ptseq_niedfnext(1, 0)", 999, ..
    library_error + "niederreiter - niederreiter - Error!\n  Startup is not done.\n", "next before a start");

// Regenerating writes both table files.
ptseq_check_equal(nied_start(2, 2, 0, 1), 0, "start result");
ptseq_check(isfile(arithmetic) & isfile(polynomials), "regenerate writes both table files");
ptseq_check_equal(_ptseq_niedfisstart(), 1, "isstart after a start");
ptseq_check_equal(_ptseq_niedfdimget(), 2, "dimget");
ptseq_check_equal(_ptseq_niedfbaseget(), 2, "baseget");
ptseq_check_equal(_ptseq_niedfskipget(), 0, "skipget");

// The generator keeps its own position: every call continues the sequence.
first = [0 0; 0.5 0.5; 0.25 0.75; 0.75 0.25; 0.125 0.625; 0.625 0.125; 0.375 0.375; 0.875 0.875; 0.0625 0.9375];
ptseq_check_equal(_ptseq_niedfnext(3, 2), first([1 4 7], :), "n 3, leap 2: points 1, 4 and 7");
ptseq_check_equal(_ptseq_niedfnext(0, 0), zeros(0, 2), "n = 0 does not move the generator");
_ptseq_niedfstop();
nied_start(2, 2, 0, 1);
ptseq_check_equal(_ptseq_niedfnext(4, 0), first(1:4, :), "a new start begins again: first four points");
ptseq_check_equal(_ptseq_niedfnext(5, -1), first(5:9, :), "the next call continues; a negative leap drops nothing");
ptseq_check_error("ptseq_result = nied_start(2, 2, 0, 1)", 999, ..
    library_error + "niederreiter - niederreiter_start - Error!\n  Startup is already done.\n", "start while started");
ptseq_check_equal(_ptseq_niedfstop(), 0, "stop result");
ptseq_check_equal(_ptseq_niedfisstart(), 0, "isstart after a stop");
ptseq_check_error("ptseq_result = _ptseq_niedfstop()", 999, ..
    library_error + "niederreiter - niederreiter_stop - Error!\n  Startup is not done.\n", "second stop");

// Skip, and tables read back from the files (regenerate other than 1).
nied_start(2, 2, 5, 0);
ptseq_check_equal(_ptseq_niedfskipget(), 5, "skipget");
ptseq_check_equal(_ptseq_niedfnext(2, 0), first(6:7, :), "skip 5 starts at the point of index 5");
_ptseq_niedfstop();
nied_start(3, 3, 0, 2);
ptseq_check_close(_ptseq_niedfnext(6, 0), [0 0 0; 1/3 1/3 1/3; 2/3 2/3 2/3; 1/9 7/9 4/9; 4/9 1/9 7/9; 7/9 4/9 1/9], "base 3");
_ptseq_niedfstop();
nied_start(4, 4, 0, 0);
x = _ptseq_niedfnext(6, 0);
ptseq_check_equal(x(1:4, :), [0; 0.25; 0.5; 0.75] * ones(1, 4), "base 4: equal coordinates first");
ptseq_check_equal(x(5:6, :), [0.0625 0.3125 0.5625 0.8125; 0.3125 0.0625 0.8125 0.5625], "base 4: points 4 and 5");
_ptseq_niedfstop();

// A regenerate value other than 1 reads the existing files and writes none.
deletefile(arithmetic);
ptseq_check_error("ptseq_result = nied_start(2, 4, 0, 2)", 999, ..
    library_error + "niederreiter - SETFLD - Error!\n  Could not open the input file: """ + arithmetic + """\n", ..
    "regenerate 2 does not write the tables");
ptseq_check(~isfile(arithmetic), "no table file written");
_ptseq_niedfstop();
ptseq_check_error("ptseq_result = nied_start(51, 2, 0, 1)", 999, ..
    library_error + "niederreiter - INLO - Error!\n  Bad spatial dimension.\n", "dimension 51");
_ptseq_niedfstop();

checks = list( ..
    list("_ptseq_niedfstart(2, 2, 0, [arithmetic; arithmetic], polynomials, 1)", 999, "_ptseq_niedfstart: Wrong number of columns in argument #4: found 2 rows but 1 rows expected.\n"), ..
    list("_ptseq_niedfstart(2, 2, 0, [arithmetic, arithmetic], polynomials, 1)", 999, "_ptseq_niedfstart: Wrong number of columns in argument #4: found 2 columns but 1 columns expected.\n"), ..
    list("_ptseq_niedfstart(2, 2, 0, arithmetic, 5, 1)", 204, "_ptseq_niedfstart: Wrong type for input argument #5: String expected.\n"), ..
    list("_ptseq_niedfstart(2, 2, 0, arithmetic, polynomials, ""1"")", 204, "_ptseq_niedfstart: Wrong type for input argument #6: Matrix expected.\n"), ..
    list("_ptseq_niedfstart(2, 2, 0.5, arithmetic, polynomials, 1)", 999, "_ptseq_niedfstart: Wrong integer in argument #3: found 5.000000e-01 which is different from the closest integer ..."), ..
    list("_ptseq_niedfstart(2, 2, 0, arithmetic, polynomials)", 77, "_ptseq_niedfstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_niedfnext(1)", 77, "_ptseq_niedfnext: Wrong number of input argument(s)..."), ..
    list("_ptseq_niedfnext(""1"", 0)", 204, "_ptseq_niedfnext: Wrong type for input argument #1: Matrix expected.\n"), ..
    list("_ptseq_niedfbaseget(1)", 77, "_ptseq_niedfbaseget: Wrong number of input argument(s)..."), ..
    list("_ptseq_niedfdimget(1)", 77, "_ptseq_niedfdimget: Wrong number of input argument(s)..."), ..
    list("_ptseq_niedfskipget(1)", 77, "_ptseq_niedfskipget: Wrong number of input argument(s)..."), ..
    list("_ptseq_niedfisstart(1)", 77, "_ptseq_niedfisstart: Wrong number of input argument(s)..."), ..
    list("_ptseq_niedfstop(1)", 77, "_ptseq_niedfstop: Wrong number of input argument(s)..."));
for c = checks
    ptseq_check_error("ptseq_result = " + c(1), c(2), c(3), c(1));
    ptseq_check_equal(_ptseq_niedfisstart(), 0, c(1) + " starts nothing");
end
deletefile(arithmetic);
deletefile(polynomials);
