// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The library's refusal of a value names the input argument that holds it,
// in Scilab's words: "f: Wrong value for input argument #k ("name"): " and
// then the library's sentence. Each function numbers its own arguments:
// ptseq_new the value of the k-th name, value pair as 2 + 2 k, ptseq_points
// one more (n comes before dim), the gateway's _ptseq_objnew the row of
// values as 4. Each message is shown once.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);

arg = "Wrong value for input argument ";
g = ptseq_new("sobol", 2);
ptseq_seek(g, 2^30 - 2);
x = [0.5 0.5; 0.25 0.75];
bad = [
    // The dimension, argument 2 of ptseq_new, 3 of ptseq_points.
    "ptseq_new(""sobol"", 0)", "ptseq_new: " + arg + "#2 (""dim""): dim must be between 1 and 1111 with the 2003 table (got 0); the 2008 table has up to 21201"
    "ptseq_new(""niederreiter"", 51, ""base"", 3)", "ptseq_new: " + arg + "#2 (""dim""): dim must be between 1 and 50 (got 51)"
    "ptseq_points(""niederreiter"", 4, 51)", "ptseq_points: " + arg + "#3 (""dim""): dim must be between 1 and 50 (got 51)"
    // A value, by the place of its pair.
    "ptseq_new(""niederreiter"", 2, ""base"", 6)", "ptseq_new: " + arg + "#4 (""base""): ..."
    "ptseq_new(""halton"", 2, ""bases"", [2 3], ""offsets"", [0 -2])", "ptseq_new: " + arg + "#6 (""offsets""): offsets entries must be nonnegative (got -2 at position 2)"
    "ptseq_new(""sobol"", 2, ""index"", 3, ""seed"", 1, ""bits"", 31)", "ptseq_new: " + arg + "#8 (""bits""): bits must be 30 or 62 (got 31)"
    "ptseq_new(""sobol"", 2, ""bits"", 30, ""index"", ""x1"")", "ptseq_new: " + arg + "#6 (""index""): index must be a nonnegative integer up to 18446744073709551615 (got ''x1'')"
    "ptseq_new(""sobol"", 2, ""seed"", 4, ""index"", 2^40)", "ptseq_new: " + arg + "#6 (""index""): ..."
    "ptseq_points(""halton"", 4, 2, ""steps"", [1 1], ""bases"", [2 1])", "ptseq_points: " + arg + "#7 (""bases""): ..."
    // The gateway's own numbering: the values are argument 4.
    "_ptseq_objnew(""faure"", 2, [""index"" ""base""], [""0"" ""4""])", "_ptseq_objnew: " + arg + "#4 (""base""): ..."
    "_ptseq_objnew(""sobol"", -1, [], [])", "_ptseq_objnew: " + arg + "#2 (""dim""): ..."
    // Draws past the last index name the point count, seeks the index.
    "ptseq_next(g, 3)", "ptseq_next: " + arg + "#2 (""n""): the draw would pass the last index 1073741823 (index 1073741822, n 3); use bits=62 for longer runs"
    "ptseq_next(g, 2, 5)", "ptseq_next: " + arg + "#2 (""n""): the draw would pass the last index 1073741823 (index 1073741822, n 2, leap 5); use bits=62 for longer runs"
    "ptseq_seek(g, 2^30 + 1)", "ptseq_seek: " + arg + "#2 (""index""): ..."
    "_ptseq_objnext(g.id, 3)", "_ptseq_objnext: " + arg + "#2 (""n""): ..."
    // The transforms: the points are x, argument 1.
    "ptseq_scale(x, [0 1], [1 0])", "ptseq_scale: " + arg + "#3 (""upper""): upper[1] must be at least lower[1]."
    "ptseq_scale(x, [%inf 0], [1 1])", "ptseq_scale: " + arg + "#2 (""lower""): lower[0] must be finite."
    "ptseq_normal(x, [0 0], [1 2; 2 1])", "ptseq_normal: " + arg + "#3 (""cov""): cov is not positive semi-definite."
    "ptseq_normal(x, [0 %nan], eye(2, 2))", "ptseq_normal: " + arg + "#2 (""mean""): mean must hold finite numbers only."
    "ptseq_normal(-x)", "ptseq_normal: " + arg + "#1 (""x""): Point coordinate 0 is outside [0, 1]; normal variates need points in the unit cube."
    "ptseq_discrepancy(2 * x, ""WD"")", "ptseq_discrepancy: " + arg + "#1 (""x""): Point 1 has a coordinate outside [0, 1]."
    "_ptseq_scale(x, [0 1], [1 0])", "_ptseq_scale: " + arg + "#3 (""upper""): upper[1] must be at least lower[1]."
];
for k = 1:size(bad, 1)
    instruction = bad(k, 1);
    if part(instruction, 1:10) <> "ptseq_seek" then
        instruction = "ptseq_result = " + instruction;
    end
    ptseq_check_error(instruction, 999, bad(k, 2), bad(k, 1));
    ierr = execstr(instruction, "errcatch");
    message = lasterror(%t);
    ptseq_check(grep(message(2:$), "/^_?ptseq_[a-z]+:/", "r") == [], bad(k, 1) + " shown once");
end
// A refused value changes nothing: g is still at its index and draws.
ptseq_check_equal(ptseq_get(g, "index"), 2^30 - 2, "index after the refusals");
ptseq_check_equal(size(ptseq_next(g, 2)), [2 2], "the last two points");

// Refusals that name no value keep the library's sentence alone: a name the
// kind lacks, and a parameter the library asks for that was not given.
ptseq_check_error("ptseq_result = ptseq_new(""faure"", 2, ""bases"", 3)", 999, ..
    "ptseq_new: faure has no parameter ''bases'' (its parameters are base, index, seed)", "unknown name");
ptseq_check_error("ptseq_result = ptseq_new(""niederreiter"", 2, ""arithmetic_file"", ""a.txt"")", 999, ..
    "ptseq_new: arithmetic_file and polynomial_file go together: give both table files or neither", ..
    "one table file of two");
ptseq_free(g);
