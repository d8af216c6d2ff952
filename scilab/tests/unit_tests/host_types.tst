// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The Scilab 6 host layer refuses what a Scilab 5 gateway never saw as a
// plain matrix: a hypermatrix is a wrong type (error 204), not its first two
// dimensions with the rest of its data dropped. And the objects' host
// functions meet wrong input of every kind with an error, never a crash.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);
hyper = cat(3, 2, 99);
strings3 = matrix(["a" "b"], 1, 1, 2);
cases = [
    "_ptseq_sobolfstart(hyper)", "_ptseq_sobolfstart: Wrong type for input argument #1: Matrix expected.\n"
    "_ptseq_haltonfstart(2, matrix([2 3], 1, 1, 2), [0 0])", "_ptseq_haltonfstart: Wrong type for input argument #2: Matrix expected.\n"
    "_ptseq_haltonfnext(0, hyper, 0)", "_ptseq_haltonfnext: Wrong type for input argument #2: Matrix expected.\n"
    "_ptseq_niedfstart(2, 2, 0, strings3, ""b"", 1)", "_ptseq_niedfstart: Wrong type for input argument #4: String expected.\n"
    "_ptseq_niedfstart(2, 2, 0, ""a"", strings3, 1)", "_ptseq_niedfstart: Wrong type for input argument #5: String expected.\n"
    "_ptseq_objnext(hyper, 1)", "_ptseq_objnext: Wrong type for input argument #1: Matrix expected.\n"
    "_ptseq_objget(g.id, strings3)", "_ptseq_objget: Wrong type for input argument #2: String expected.\n"
];
g = ptseq_new("sobol", 1);
for k = 1:size(cases, 1)
    ptseq_check_error("ptseq_result = " + cases(k, 1), 204, cases(k, 2), cases(k, 1));
end
ptseq_free(g);
ptseq_check_equal(_ptseq_haltonfisstart(), 0, "no start from a hypermatrix");
ptseq_check_equal(_ptseq_niedfisstart(), 0, "no start from a string hypermatrix");

// A 2-D matrix with one page is a plain matrix.
ptseq_check_equal(_ptseq_sobolfstart(zeros(1, 1, 1) + 2), 0, "a one-page array is a matrix");
_ptseq_sobolfstop();

names = ["_ptseq_objnew" "_ptseq_objnext" "_ptseq_objseek" "_ptseq_objfree" "_ptseq_objget"];
wrong = ["""a""" "%t" "int8(1)" "list(1)" "1 + %i" "%nan" "-%inf" "[1 2; 3 4]" "sparse(1)" "hyper" ..
    "%s" "[]" "1, 2" "%nan, 1" "1, ""dim""" "0.5, 1" """sobol"", 2, 3, 4" """sobol"", 2, 3, 4, 5" ..
    """sobol"", %nan, [], []" """halton"", 2, ""bases"", [2 3 5]" """sobol"", 2, ""index"", ""-1""" ..
    """sobol"", 2, ""seed"", ""2^60""" """sobol"", 2, [""table"" ""bits""], ""2008""" ..
    """sobol"", 2, [""table""; ""bits""], [""2008""; ""30""]" """sobol"", 2, ""table"", %t"];
for name = names
    for arguments = wrong
        call = "ptseq_result = " + name + "(" + arguments + ")";
        ierr = execstr(call, "errcatch");
        lasterror(%t);
        ptseq_check(or(ierr == [77 204 999 112]) & ~exists("ptseq_result", "l"), call);
    end
end
