// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The user-level functions on the generator objects: points as the
// process-wide generators give them, parameters by name and read back, the
// end of the range, independence, seek, free, display and the refusal of
// bad input. Every process-wide generator started here is stopped again.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);

// The same points as the process-wide generators: each object against the
// module started with the same parameters.
g = ptseq_new("halton", 3, "bases", [2 3 5], "offsets", [0 4 9]);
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
// The same points from the table files the module wrote, which are read back
// by name.
f = ptseq_new("niederreiter", 3, "base", 7, "arithmetic_file", arithmetic, "polynomial_file", polynomials);
ptseq_seek(g, 0);
ptseq_check_equal(ptseq_next(f, 60), ptseq_next(g, 60), "niederreiter from the table files");
ptseq_check_equal(ptseq_get(f, "arithmetic_file"), arithmetic, "arithmetic_file read back");
ptseq_check_equal(ptseq_get(f, "parameters"), ["base" "arithmetic_file" "polynomial_file"], "parameters in use");
ptseq_free(f);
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
ptseq_check_equal(ptseq_get(t, "table"), 2003, "table reported");
ptseq_free(t);
t = ptseq_new("sobol", 3, "table", 2008);
ptseq_check_equal(ptseq_next(t, 16), ptseq_points("sobol", 16, 3, "table", "2008"), "a table as a number or a string");
ptseq_free(t);

// Parameters read back by name, as given or as the defaults resolve.
g = ptseq_new("halton", 2, "bases", [3 5], "offsets", [0 4], "steps", [1 2], "index", 6, "seed", 2^53);
read = list("kind", "halton", "dim", 2, "parameters", ["bases" "offsets" "steps"], "bases", [3 5], ..
    "offsets", [0 4], "steps", [1 2], "index", 6, "scrambled", %t, "seed", 2^53);
for k = 1:2:size(read)
    ptseq_check_equal(ptseq_get(g, read(k)), read(k + 1), "halton reads back " + read(k));
end
ptseq_free(g);
defaults = [
    "sobol", "table", "2003"
    "sobol", "bits", "30"
    "halton", "bases", "2 3 5"
    "halton", "offsets", "0 0 0"
    "halton", "steps", "1 1 1"
    "revhalton", "bases", "2 3 5"
    "faure", "base", "3"
    "niederreiter", "base", "2"
];
for k = 1:size(defaults, 1)
    g = ptseq_new(defaults(k, 1), 3);
    ptseq_check_equal(ptseq_get(g, defaults(k, 2)), evstr("[" + defaults(k, 3) + "]"), ..
        defaults(k, 1) + ": default " + defaults(k, 2));
    ptseq_check_equal(ptseq_get(g, "scrambled"), %f, defaults(k, 1) + ": not scrambled");
    ptseq_free(g);
end

// Generators side by side are independent: interleaved draws give each its
// own sequence.
a = ptseq_new("halton", 2);
b = ptseq_new("halton", 2);
reference = ptseq_points("halton", 9, 2);
xa = [ptseq_next(a, 2); ptseq_next(b, 7)(1:0, :); ptseq_next(a, 3)];
xb = [ptseq_next(b, 2)];
ptseq_check_equal(xa, reference(1:5, :), "first generator unaffected by the second");
ptseq_check_equal(xb, reference(8:9, :), "second generator continues its own sequence");

// seek, the index at making, and the leap of a draw.
ptseq_seek(a, 3);
ptseq_check_equal(ptseq_next(a, 2), reference(4:5, :), "seek to index 3");
c = ptseq_new("halton", 2, "index", 6);
ptseq_check_equal(ptseq_next(c, 3), reference(7:9, :), "index option");
n = ptseq_points("niederreiter", 12, 2, "base", 3);
ptseq_check_equal(ptseq_points("niederreiter", 4, 2, "base", 3, "index", 8), n(9:12, :), "niederreiter index");
ptseq_check_equal(ptseq_points("niederreiter", 4, 2, "base", 3, "index", "8"), n(9:12, :), "an index as text");
ptseq_seek(a, "3");
ptseq_check_equal(ptseq_next(a, 2), reference(4:5, :), "seek to an index given as text");
ptseq_seek(a, 1);
ptseq_check_equal(ptseq_next(a, 3, 2), reference([2 5 8], :), "leap 2: two points left out between two");
ptseq_check_equal(ptseq_get(a, "index"), 10, "index after a draw with a leap");
ptseq_check_equal(ptseq_points("halton", 0, 2), zeros(0, 2), "no points");
ptseq_free(a);
ptseq_free(b);
ptseq_free(c);

// The 2008 table reaches 21201 dimensions: the first point is 0 and the
// second 1/2 in every coordinate, as for every Sobol table.
x = ptseq_points("sobol", 2, 21201, "table", "2008");
ptseq_check_equal(x, [zeros(1, 21201); 0.5 * ones(1, 21201)], "2008 table in 21201 dimensions");

// For every kind, the same scrambling seed gives the same points; another
// seed others.
for kind = ["sobol" "halton" "revhalton" "faure" "niederreiter" "lattice"]
    s1 = ptseq_points(kind, 64, 3, "seed", 11);
    s2 = ptseq_points(kind, 64, 3, "seed", 11);
    s3 = ptseq_points(kind, 64, 3, "seed", 12);
    ptseq_check_equal(s1, s2, kind + ": same seed, same points");
    ptseq_check(or(s1 <> s3) & and(s1 >= 0 & s1 < 1), kind + ": another seed, other points in [0, 1)");
    ptseq_check(or(s1 <> ptseq_points(kind, 64, 3)), kind + ": scrambled points differ from the plain ones");
end
g = ptseq_new("halton", 2, "seed", 2^53);
[ierr, console] = ptseq_console("disp(g)");
ptseq_check(grep(strcat(console, "|"), "seed: 9007199254740992") <> [], "display of the scrambling seed");
ptseq_free(g);

// The display names kind, dimension, parameters and next index.
g = ptseq_new("halton", 2, "bases", [3 5], "steps", [1 2]);
ptseq_next(g, 3);
[ierr, console] = ptseq_console("disp(g)");
text = strcat(console, "|");
ptseq_check(ierr == 0 & grep(text, "halton in 2 dimension") <> [] & grep(text, "bases: 3 5") <> [] ..
    & grep(text, "steps: 1 2") <> [] & grep(text, "seed: none") <> [] & grep(text, "index: 3") <> [], ..
    "display: " + text);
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
    forged = mlist(["ptseq", "id"], [id g.id(2)]);
    ptseq_check_error("ptseq_result = ptseq_next(forged, 1)", 999, ..
        "ptseq_next: Wrong value for input argument #1: " + live, "forged generator " + string(id));
end

// Bad input: each instruction, the start of the message it gives. The
// macros check the shape of their arguments; the library the kind, the
// dimension and every value, in one sentence after the function's name.
g = ptseq_new("sobol", 2);
bad = [
    "ptseq_new(""sobel"", 2)", "ptseq_new: Wrong value for input argument #1: Must be in the set {""sobol"", ""halton"", ""revhalton"", ""faure"", ""niederreiter"", ""lattice""}."
    "ptseq_new(1, 2)", "ptseq_new: Wrong type for input argument #1: A string expected."
    "ptseq_new([""sobol"" ""halton""], 2)", "ptseq_new: Wrong size for input argument #1: A single string expected."
    "ptseq_new(""sobol"", cat(3, 2, 99))", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", 2 + %i)", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", int8(2))", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", %t)", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", ""2"")", "ptseq_new: Wrong type for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", [2 3])", "ptseq_new: Wrong size for input argument #2: A real scalar expected."
    "ptseq_new(""sobol"", 2.5)", "ptseq_new: Wrong value for input argument #2: An integer in [-2147483648, 2147483647] expected."
    "ptseq_new(""sobol"", 2, ""table"")", "ptseq_new: Wrong number of input arguments: the parameters come in name, value pairs."
    "ptseq_new(""sobol"", 2, 3, 4)", "ptseq_new: Wrong type for input argument #3: A parameter name expected."
    "ptseq_new(""sobol"", 2, ""table"", %t)", "ptseq_new: Wrong type for input argument #4: A string or a real row vector expected."
    "ptseq_new(""sobol"", 2, ""table"", int16(2008))", "ptseq_new: Wrong type for input argument #4: A string or a real row vector expected."
    "ptseq_new(""halton"", 2, ""bases"", [2; 3])", "ptseq_new: Wrong size for input argument #4: A string or a real row vector expected."
    "ptseq_new(""halton"", 2, ""bases"", matrix([2 3], 1, 1, 2))", "ptseq_new: Wrong type for input argument #4: A string or a real row vector expected."
    "ptseq_new(""sobol"", 2, ""bases"", [2 3])", "ptseq_new: sobol has no parameter ''bases'' (its parameters are table, bits, directions, order, index, seed)"
    "ptseq_new(""halton"", 2, ""seeds"", [0 0])", "ptseq_new: halton has no parameter ''seeds'' (its parameters are bases, offsets, steps, index, seed)"
    "ptseq_new(""halton"", 2, ""leaps"", [1 1])", "ptseq_new: halton has no parameter ''leaps'' (its parameters are bases, offsets, steps, index, seed)"
    "ptseq_new(""niederreiter"", 2, ""skip"", 8)", "ptseq_new: niederreiter has no parameter ''skip'' (its parameters are base, arithmetic_file, polynomial_file, index, seed)"
    "ptseq_new(""faure"", 2, ""scramble"", 1)", "ptseq_new: faure has no parameter ''scramble'' (its parameters are base, index, seed)"
    "ptseq_new(""sobol"", 2, ""index"", 1, ""index"", 2)", "ptseq_new: index is given twice"
    "ptseq_new(""sobol"", 2, ""index"", -1)", "ptseq_new: Wrong value for input argument #4 (""index""): index must be a nonnegative integer up to 18446744073709551615 (got ''-1'')"
    "ptseq_new(""faure"", 2, ""seed"", 1.5)", "ptseq_new: Wrong value for input argument #4 (""seed""): seed must be a nonnegative integer up to 18446744073709551615 (got ''1.5'')"
    "ptseq_new(""sobol"", 2, ""table"", 2.5)", "ptseq_new: Wrong value for input argument #4 (""table""): table must be an integer (got ''2.5'')"
    "ptseq_new(""sobol"", 0)", "ptseq_new: ..."
    "ptseq_new(""halton"", 0)", "ptseq_new: ..."
    "ptseq_new(""revhalton"", 0)", "ptseq_new: ..."
    "ptseq_new(""faure"", 0)", "ptseq_new: ..."
    "ptseq_new(""niederreiter"", 0)", "ptseq_new: ..."
    "ptseq_new(""sobol"", 1112)", "ptseq_new: ..."
    "ptseq_new(""niederreiter"", 51)", "ptseq_new: ..."
    "ptseq_new(""halton"", 2, ""bases"", [2 1])", "ptseq_new: ..."
    "ptseq_new(""faure"", 2, ""base"", 1)", "ptseq_new: ..."
    "ptseq_new(""niederreiter"", 2, ""base"", 6)", "ptseq_new: ..."
    "ptseq_new(""sobol"", 2, ""table"", ""1999"")", "ptseq_new: ..."
    "ptseq_next(g, -1)", "ptseq_next: Wrong value for input argument #2: An integer in [0, 2147483647] expected."
    "ptseq_next(g, int32(1))", "ptseq_next: Wrong type for input argument #2: A real scalar expected."
    "ptseq_next(g, 1, -1)", "ptseq_next: Wrong value for input argument #3: An integer in [0, 9007199254740992] expected."
    "ptseq_next(1, 1)", "ptseq_next: Wrong type for input argument #1: A ptseq generator expected."
    "ptseq_next(g)", "ptseq_next: Wrong number of input arguments: 2 to 3 expected."
    "ptseq_seek(g, 2^54)", "ptseq_seek: Wrong value for input argument #2: An integer in [0, 9007199254740992] expected."
    "ptseq_seek(g, ""12a"")", "ptseq_seek: Wrong value for input argument #2: A nonnegative integer up to 18446744073709551615 in decimal digits expected."
    "ptseq_seek(g, 2^40)", "ptseq_seek: ..."
    "ptseq_get(g, ""skip"")", "ptseq_get: Wrong value for input argument #2: No field ""skip"" for a sobol generator."
    "ptseq_get(g, 1)", "ptseq_get: Wrong type for input argument #2: A string expected."
    "ptseq_points(""sobol"", -1, 2)", "ptseq_points: Wrong value for input argument #2: An integer in [0, 2147483647] expected."
    "ptseq_points(""sobol"", 2, %t)", "ptseq_points: Wrong type for input argument #3: A real scalar expected."
    "ptseq_points(""sobol"", 2, 2, ""base"", %t)", "ptseq_points: Wrong type for input argument #5: A string or a real row vector expected."
    "ptseq_points(""sobol"", 2, 2, ""base"", 3)", "ptseq_points: sobol has no parameter ''base'' (its parameters are table, bits, directions, order, index, seed)"
];
for k = 1:size(bad, 1)
    expected = bad(k, 2);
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
    // Shown once: no line after the first names a function again.
    ierr = execstr(instruction, "errcatch");
    message = lasterror(%t);
    ptseq_check(grep(message(2:$), "/^_?ptseq_[a-z]+:/", "r") == [], bad(k, 1) + " shown once");
end
ptseq_free(g);

// The 2003 table stops at 1111 dimensions; the message names the 2008 table.
ierr = execstr("ptseq_new(""sobol"", 1112)", "errcatch");
ptseq_check(ierr <> 0 & grep(strcat(lasterror(%t), " "), "2008") <> [], "1112 dimensions name the 2008 table");

// The end of the range, for every kind whose last index a double holds: the
// last point is drawn, a draw past it is refused and changes nothing, n = 0
// is no draw, a leap across the end is refused and a good draw follows.
covered = [];
for kind = ["sobol" "halton" "revhalton" "faure" "niederreiter"]
    g = ptseq_new(kind, 2);
    last = ptseq_get(g, "index_max");
    if last + 1 > 2^53 then
        ptseq_free(g);
        continue
    end
    covered = [covered kind];
    r = ptseq_new(kind, 2, "index", last - 11);
    reference = ptseq_next(r, 12);
    ptseq_free(r);
    ptseq_seek(g, last);
    ptseq_check_equal(ptseq_next(g, 1), reference(12, :), kind + ": the last point");
    ptseq_check_equal(ptseq_get(g, "index"), last + 1, kind + ": at the end");
    ptseq_check_error("ptseq_result = ptseq_next(g, 1)", 999, "ptseq_next: ...", kind + ": one past the last");
    ptseq_check_equal(ptseq_get(g, "index"), last + 1, kind + ": index kept after a refused draw");
    ptseq_check_equal(ptseq_next(g, 0), zeros(0, 2), kind + ": n = 0 at the end");
    // (Only where a double holds the index past the end.)
    if last + 1 < 2^53 then
        ptseq_check_error("ptseq_seek(g, last + 2)", 999, "ptseq_seek: ...", kind + ": seek past the end");
        ptseq_check_equal(ptseq_get(g, "index"), last + 1, kind + ": index kept after a refused seek");
    end
    ptseq_seek(g, last - 11);
    ptseq_check_error("ptseq_result = ptseq_next(g, 2, 11)", 999, "ptseq_next: ...", kind + ": a leap across the end");
    ptseq_check_equal(ptseq_next(g, 2, 5), reference([1 7], :), kind + ": a good draw after a refused one");
    ptseq_free(g);
end
ptseq_check(or(covered == "sobol") & or(covered == "niederreiter"), "end of the range: " + strcat(covered, " "));
