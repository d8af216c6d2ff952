// The user-level functions on the generator objects: points as the
// process-wide generators give them, independence, seek, free, display and
// the refusal of bad input. Every process-wide generator started here is
// stopped again.

// The same points as the process-wide generators: each object against the
// module started with the same parameters.
g = ptseq_new("halton", 3, "bases", [2 3 5], "seeds", [0 4 9]);
_ptseq_haltonfstart(3, [2 3 5], [0 4 9]);
ptseq_check_equal(ptseq_next(g, 20), _ptseq_haltonfnext(0, 20, 0), "halton object and module");
_ptseq_haltonfstop();
ptseq_free(g);

g = ptseq_new("revhalton", 2, "bases", [3 7]);
_ptseq_revhaltfstart(2, [3 7]);
ptseq_check_equal(ptseq_next(g, 20), _ptseq_revhaltfnext(0, 20, 0), "reverse halton object and module");
_ptseq_revhaltfstop();
ptseq_free(g);

g = ptseq_new("faure", 3, "base", 5, "index", 1);
_ptseq_faurefstart(3, 5);
ptseq_check_equal(ptseq_next(g, 20), _ptseq_faurefnext(1, 20, 0), "faure object and module");
_ptseq_faurefstop();
ptseq_free(g);

arithmetic = fullfile(TMPDIR, "ptseq_objects_gfarit.txt");
polynomials = fullfile(TMPDIR, "ptseq_objects_gfplys.txt");
g = ptseq_new("niederreiter", 3, "base", 7);
_ptseq_niedfstart(3, 7, 0, arithmetic, polynomials, 1);
// Within a few units in the last place: in base 7 the object keeps 18 digits
// (7^18 <= 2^53) and the module 11 (7^11 < 2^31), so a coordinate is the
// same fraction scaled by another rounded power of 1/7.
ptseq_check_close(ptseq_next(g, 60), _ptseq_niedfnext(60, 0), "niederreiter object and module, base 7");
_ptseq_niedfstop();
ptseq_free(g);
deletefile(arithmetic);
deletefile(polynomials);

// Sobol objects give the 30-bit values, which the module rounds to single
// precision.
g = ptseq_new("sobol", 4, "index", 2^29 + 12345);
x = ptseq_next(g, 1000);
_ptseq_sobolfstart(4);
y = _ptseq_sobolfnext(2^29 + 12345, 1000, 0);
_ptseq_sobolfstop();
ptseq_check(and(abs(x - y) <= 2^-24 * max(x, 2^-30)), "sobol object and module agree to single precision");
ptseq_check(and(x * 2^30 == floor(x * 2^30)) & or(x <> y), "sobol object gives the 30-bit values");
ptseq_free(g);
ptseq_check_equal(ptseq_points("sobol", 4, 2), [0 0; 0.5 0.5; 0.75 0.25; 0.25 0.75], "first sobol points");

// Without a base, Niederreiter works in base 2.
ptseq_check_equal(ptseq_points("niederreiter", 4, 2), [0 0; 0.5 0.5; 0.25 0.75; 0.75 0.25], "niederreiter default base 2");

// The 2003 table is the default.
t = ptseq_new("sobol", 3, "table", "2003");
ptseq_check_equal(ptseq_next(t, 16), ptseq_points("sobol", 16, 3), "table 2003 is the default");
ptseq_check_equal(_ptseq_objget(t.id, "table"), 2003, "table reported");
ptseq_free(t);

// Generators side by side are independent: interleaved draws give each its
// own sequence.
a = ptseq_new("halton", 2);
b = ptseq_new("halton", 2);
reference = ptseq_points("halton", 9, 2);
xa = [ptseq_next(a, 2); ptseq_next(b, 7)(1:0, :); ptseq_next(a, 3)];
xb = [ptseq_next(b, 2)];
ptseq_check_equal(xa, reference(1:5, :), "first generator unaffected by the second");
ptseq_check_equal(xb, reference(8:9, :), "second generator continues its own sequence");

// seek, and index and skip at making.
ptseq_seek(a, 3);
ptseq_check_equal(ptseq_next(a, 2), reference(4:5, :), "seek to index 3");
c = ptseq_new("halton", 2, "index", 6);
ptseq_check_equal(ptseq_next(c, 3), reference(7:9, :), "index option");
n = ptseq_points("niederreiter", 12, 2, "base", 3);
ptseq_check_equal(ptseq_points("niederreiter", 4, 2, "base", 3, "skip", 8), n(9:12, :), "skip option");
ptseq_check_equal(ptseq_points("halton", 0, 2), zeros(0, 2), "no points");
ptseq_free(a);
ptseq_free(b);
ptseq_free(c);

// The 2008 table reaches 21201 dimensions: the first point is 0 and the
// second 1/2 in every coordinate, as for every Sobol table.
x = ptseq_points("sobol", 2, 21201, "table", "2008");
ptseq_check_equal(x, [zeros(1, 21201); 0.5 * ones(1, 21201)], "2008 table in 21201 dimensions");

// For every kind, the same scramble seed gives the same points; another
// seed others.
for kind = ["sobol" "halton" "revhalton" "faure" "niederreiter"]
    s1 = ptseq_points(kind, 64, 3, "scramble", 11);
    s2 = ptseq_points(kind, 64, 3, "scramble", 11);
    s3 = ptseq_points(kind, 64, 3, "scramble", 12);
    ptseq_check_equal(s1, s2, kind + ": same scramble seed, same points");
    ptseq_check(or(s1 <> s3) & and(s1 >= 0 & s1 < 1), kind + ": another seed, other points in [0, 1)");
    ptseq_check(or(s1 <> ptseq_points(kind, 64, 3)), kind + ": scrambled points differ from the plain ones");
end
g = ptseq_new("halton", 2, "scramble", 2^53);
[ierr, console] = ptseq_console("disp(g)");
ptseq_check(grep(strcat(console, "|"), "scramble: seed 9007199254740992") <> [], "display of the scramble seed");
ptseq_free(g);

// The display names kind, dimension, parameters and next index.
g = ptseq_new("halton", 2, "bases", [3 5], "leaps", [1 2]);
ptseq_next(g, 3);
[ierr, console] = ptseq_console("disp(g)");
text = strcat(console, "|");
ptseq_check(ierr == 0 & grep(text, "halton in 2 dimension") <> [] & grep(text, "bases: 3 5") <> [] ..
    & grep(text, "leaps: 1 2") <> [] & grep(text, "next index: 3") <> [], "display: " + text);
ptseq_free(g);
[ierr, console] = ptseq_console("disp(g)");
ptseq_check(ierr == 0 & grep(strcat(console, "|"), "(freed)") <> [], "display of a freed generator");

// A freed, unknown or forged generator is an error, never a crash.
live = "A live ptseq generator expected (this one is freed or unknown).";
ptseq_check_error("ptseq_result = ptseq_next(g, 1)", 999, ..
    "ptseq_next: Wrong value for input argument #1: " + live, "next on a freed generator");
ptseq_check_error("ptseq_free(g)", 999, "ptseq_free: Wrong value for input argument #1: " + live, "free twice");
ptseq_check_error("ptseq_seek(g, 0)", 999, "ptseq_seek: Wrong value for input argument #1: " + live, "seek freed");
for id = [0 -1 0.5 1e6 2^60 %nan %inf]
    forged = mlist(["ptseq", "id"], id);
    ptseq_check_error("ptseq_result = ptseq_next(forged, 1)", 999, ..
        "ptseq_next: Wrong value for input argument #1: " + live, "forged generator " + string(id));
end

// Bad input: each instruction, the start of the message it gives.
g = ptseq_new("sobol", 2);
bad = [
    "ptseq_new(""sobel"", 2)", "ptseq_new: Wrong value for input argument #1: Must be in the set {""sobol"", ..."
    "ptseq_new(1, 2)", "ptseq_new: Wrong type for input argument #1: A string expected."
    "ptseq_new([""sobol"" ""halton""], 2)", "ptseq_new: Wrong size for input argument #1: A single string expected."
    "ptseq_new(""sobol"", cat(3, 2, 99))", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", 2 + %i)", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", int8(2))", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", %t)", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", ""2"")", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", [2 3])", "ptseq_new: Wrong size for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", 0)", "ptseq_new: Wrong value for input argument #2: An integer in [1, 2147483647] expected."
    "ptseq_new(""sobol"", 2.5)", "ptseq_new: Wrong value for input argument #2: An integer in [1, 2147483647] expected."
    "ptseq_new(""sobol"", 2, ""table"")", "ptseq_new: Wrong number of input arguments: the options come in name, value pairs."
    "ptseq_new(""sobol"", 2, ""bases"", [2 3])", "ptseq_new: Wrong value for input argument #3: sobol generators take the options {""index"", ""table"", ""scramble""}."
    "ptseq_new(""sobol"", 2, 3, 4)", "ptseq_new: Wrong type for input argument #3: An option name expected."
    "ptseq_new(""sobol"", 2, ""index"", 1, ""index"", 2)", "ptseq_new: Wrong value for input argument #5: The option ""index"" is given twice."
    "ptseq_new(""sobol"", 2, ""table"", ""1999"")", "ptseq_new: Wrong value for input argument #4: Must be in the set {""2003"", ""2008""}."
    "ptseq_new(""sobol"", 2, ""index"", -1)", "ptseq_new: Wrong value for input argument #4: An integer in [0, 9007199254740992] expected."
    "ptseq_new(""halton"", 2, ""bases"", [2 3 5])", "ptseq_new: Wrong size for input argument #4: A 1 x 2 row vector expected."
    "ptseq_new(""halton"", 2, ""bases"", matrix([2 3], 1, 1, 2))", "ptseq_new: Wrong type for input argument #4: A real row vector expected."
    "ptseq_new(""halton"", 2, ""seeds"", [0 -1])", "ptseq_new: Wrong value for input argument #4: Integers in [0, 9007199254740992] expected."
    "ptseq_new(""halton"", 2, ""bases"", [2 1])", "ptseq_new: bases[1] must be at least 2 (got 1)..."
    "ptseq_new(""sobol"", 1112)", "ptseq_new: dim must be between 1 and 1111 ..."
    "ptseq_new(""faure"", 2, ""scramble"", 1.5)", "ptseq_new: Wrong value for input argument #4: An integer in [0, 9007199254740992] expected."
    "ptseq_next(g, -1)", "ptseq_next: Wrong value for input argument #2: An integer in [0, 2147483647] expected."
    "ptseq_next(g, int32(1))", "ptseq_next: Wrong type for input argument #2: A real scalar expected."
    "ptseq_next(1, 1)", "ptseq_next: Wrong type for input argument #1: A ptseq generator expected."
    "ptseq_next(g)", "ptseq_next: Wrong number of input arguments: 2 expected."
    "ptseq_seek(g, 2^54)", "ptseq_seek: Wrong value for input argument #2: An integer in [0, 9007199254740992] expected."
    "ptseq_seek(g, 2^40)", "ptseq_seek: index must be at most ..."
    "ptseq_points(""sobol"", -1, 2)", "ptseq_points: Wrong value for input argument #2: An integer in [0, 2147483647] expected."
    "ptseq_points(""sobol"", 2, %t)", "ptseq_points: Wrong type for input argument #3: A real scalar expected."
    "ptseq_points(""sobol"", 2, 2, ""base"", 3)", "ptseq_points: Wrong value for input argument #4: sobol generators take the options {""index"", ""table"", ""scramble""}."
    "ptseq_points(""halton"", 2, 2, ""bases"", [2 3 5])", "ptseq_points: Wrong size for input argument #5: A 1 x 2 row vector expected."
];
for k = 1:size(bad, 1)
    expected = bad(k, 2);
    if part(expected, length(expected) - 2:length(expected)) <> "..." then
        expected = expected + "...";
    end
    number = 999;
    if grep(expected, "Wrong number of input") <> [] then
        number = 77;
    end
    // ptseq_seek gives no value.
    instruction = bad(k, 1);
    if part(instruction, 1:10) <> "ptseq_seek" then
        instruction = "ptseq_result = " + instruction;
    end
    ptseq_check_error(instruction, number, expected, bad(k, 1));
end
// A draw past the end of the range draws nothing and leaves the index.
ptseq_seek(g, 2^30 - 2);
ptseq_check_error("ptseq_result = ptseq_next(g, 5)", 999, "ptseq_next: the draw would pass the last index ...", "draw past the range");
ptseq_check_equal(_ptseq_objget(g.id, "index"), 2^30 - 2, "index kept after a refused draw");
ptseq_free(g);

// The 2003 table stops at 1111 dimensions; the message names the 2008 table.
ierr = execstr("ptseq_new(""sobol"", 1112)", "errcatch");
ptseq_check(ierr <> 0 & grep(strcat(lasterror(%t), " "), "2008") <> [], "1112 dimensions name the 2008 table");
