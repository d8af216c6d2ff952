// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// Brownian paths from the next points of a generator: each construction is
// a linear map W = A z of the normal variates z = ptseq_normal(u) of the
// same points (drawn here from a twin generator), with A A' = min(t_i, t_j)
// and the shape of its own construction, computed here by its formulas;
// the generator moves on by n; bad arguments are refused, each named once,
// and leave the generator where it was.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);

// Uneven times, S = 7 (not a power of two), and more paths than times so
// that A is determined by the paths.
t = [0.1 0.25 0.5 0.6 1 1.3 2];
S = size(t, "*");
n = 40;
C = min(t' * ones(1, S), ones(S, 1) * t);
kinds = ["sobol" "halton" "niederreiter"];
constructions = ["standard" "bridge" "pca"];

// A the map of the paths w from the variates z (w = z * A'), exact for n > S.
function A = path_map(z, w)
    A = (z \ w)';
endfunction

// The bridge by its formulas: W(t_S) = sqrt(t_S) z_1, then, gap after gap
// from the left, the point halfway by index between two fixed ones.
function w = bridge_paths(z, t)
    s = size(t, "*");
    tt = [0 t];
    w = zeros(size(z, 1), s + 1);
    w(:, s + 1) = sqrt(t(s)) * z(:, 1);
    fixed = [%t zeros(1, s - 1) == 1 %t];
    v = 2;
    while v <= s
        j = 1;
        while j <= s
            while j <= s && fixed(j + 1)
                j = j + 1;
            end
            if j > s then
                break
            end
            k = j;
            while ~fixed(k + 1)
                k = k + 1;
            end
            l = j + floor((k - 1 - j) / 2);
            a = tt(j);
            b = tt(k + 1);
            c = tt(l + 1);
            w(:, l + 1) = (b - c) / (b - a) * w(:, j) + (c - a) / (b - a) * w(:, k + 1) + ..
                sqrt((c - a) * (b - c) / (b - a)) * z(:, v);
            fixed(l + 1) = %t;
            v = v + 1;
            j = k + 1;
        end
    end
    w = w(:, 2:$);
endfunction

for kind = kinds
    for how = constructions
        label = kind + ", " + how;
        g = ptseq_new(kind, S, "seed", 11);
        twin = ptseq_new(kind, S, "seed", 11);
        w = ptseq_brownian(g, n, t, how);
        z = ptseq_normal(ptseq_next(twin, n));
        ptseq_check_equal(size(w), [n S], label + ": n x S");
        A = path_map(z, w);
        ptseq_check(norm(A * A' - C) <= 1e-12, label + ": covariance min(t_i, t_j)");
        select how
        case "standard" then
            expected = cumsum(z .* (ones(n, 1) * sqrt(diff([0 t]))), "c");
        case "bridge" then
            expected = bridge_paths(z, t);
        case "pca" then
            // Orthogonal columns, their squared norms the eigenvalues,
            // largest first (those of the positive definite C are its
            // singular values, which svd gives largest first).
            lambda = svd(C);
            ptseq_check(norm(A' * A - diag(lambda)) <= 1e-12, label + ": principal components, largest first");
            expected = z * A';
        end
        ptseq_check(and(abs(w - expected) <= 1e-13 * max(1, abs(expected))), label + ": by the formulas");
        // The generator moved on by n: its next point is the twin's.
        ptseq_check_equal(ptseq_next(g, 1), ptseq_next(twin, 1), label + ": g moved on by n");
        ptseq_free(g);
        ptseq_free(twin);
    end
end

// The default is the standard construction; no path is no point.
g = ptseq_new("sobol", S, "seed", 3);
twin = ptseq_new("sobol", S, "seed", 3);
ptseq_check_equal(ptseq_brownian(g, 16, t), ptseq_brownian(twin, 16, t, "standard"), "standard is the default");
ptseq_check_equal(ptseq_brownian(g, 0, t, "bridge"), [], "no path");
ptseq_check_equal(ptseq_get(g, "index"), 16, "no path moves nothing");
// Two calls in a row continue the sequence: 8 + 8 paths are the first 16.
ptseq_free(twin);
twin = ptseq_new("sobol", S, "seed", 3);
first = ptseq_brownian(twin, 8, t, "bridge");
second = ptseq_brownian(twin, 8, t, "bridge");
ptseq_seek(g, 0);
ptseq_check_equal([first; second], ptseq_brownian(g, 16, t, "bridge"), "8 + 8 paths are the first 16");
ptseq_free(twin);

// Refusals: the shapes and types named here, the values by the library,
// each shown once; none draws a point.
ptseq_seek(g, 5);
freed = ptseq_new("sobol", S);
ptseq_free(freed);
last = ptseq_new("sobol", S, "index", ptseq_get(g, "index_max"));
bad = [
    "ptseq_brownian(g, 4)", "ptseq_brownian: Wrong number of input arguments: 3 to 4 expected."
    "ptseq_brownian(1, 4, t)", "ptseq_brownian: Wrong type for input argument #1: A ptseq generator expected."
    "ptseq_brownian(g, 1.5, t)", "ptseq_brownian: Wrong value for input argument #2: An integer in [0, 2147483647] expected."
    "ptseq_brownian(g, -1, t)", "ptseq_brownian: Wrong value for input argument #2: An integer in [0, 2147483647] expected."
    "ptseq_brownian(g, [1 2], t)", "ptseq_brownian: Wrong size for input argument #2: A real scalar expected."
    "ptseq_brownian(g, ""4"", t)", "ptseq_brownian: Wrong type for input argument #2: A real scalar expected."
    "ptseq_brownian(g, 4, ""t"")", "ptseq_brownian: Wrong type for input argument #3: A real row expected."
    "ptseq_brownian(g, 4, t + %i)", "ptseq_brownian: Wrong type for input argument #3: A real row expected."
    "ptseq_brownian(g, 4, t(1:6))", "ptseq_brownian: Wrong size for input argument #3: A 1 x 7 row expected."
    "ptseq_brownian(g, 4, t'')", "ptseq_brownian: Wrong size for input argument #3: A 1 x 7 row expected."
    "ptseq_brownian(g, 4, t, 1)", "ptseq_brownian: Wrong type for input argument #4: A single string expected."
    "ptseq_brownian(g, 4, t, [""bridge"" ""pca""])", "ptseq_brownian: Wrong type for input argument #4: A single string expected."
    "ptseq_brownian(g, 4, t, ""Bridge"")", "ptseq_brownian: Wrong value for input argument #4: Must be in the set {""standard"", ""bridge"", ""pca""}."
    "ptseq_brownian(g, 4, [0 t(2:$)])", "ptseq_brownian: Wrong value for input argument #3 (""times""): times must be finite, positive and strictly increasing (times[0] is not)."
    "ptseq_brownian(g, 4, [t(1:3) t(3) t(5:$)], ""bridge"")", "ptseq_brownian: Wrong value for input argument #3 (""times""): times must be finite, positive and strictly increasing (times[3] is not)."
    "ptseq_brownian(g, 4, [t(1:6) %inf], ""pca"")", "ptseq_brownian: Wrong value for input argument #3 (""times""): times must be finite, positive and strictly increasing (times[6] is not)."
    "ptseq_brownian(g, 4, [t(1:6) %nan])", "ptseq_brownian: Wrong value for input argument #3 (""times""): times must be finite, positive and strictly increasing (times[6] is not)."
    "ptseq_brownian(freed, 4, t)", "ptseq_brownian: Wrong value for input argument #1: A live ptseq generator expected (this one is freed or unknown)."
    "ptseq_brownian(last, 2, t)", "ptseq_brownian: ..."
];
for k = 1:size(bad, 1)
    expected = bad(k, 2);
    number = 999;
    if grep(expected, "Wrong number of input") <> [] then
        number = 77;
    end
    instruction = "ptseq_result = " + bad(k, 1);
    ptseq_check_error(instruction, number, expected, bad(k, 1));
    ierr = execstr(instruction, "errcatch");
    message = lasterror(%t);
    ptseq_check(grep(message(2:$), "/^_?ptseq_[a-z]+:/", "r") == [], bad(k, 1) + " shown once");
    ptseq_check_equal(ptseq_get(g, "index"), 5, bad(k, 1) + ": g stayed");
end
ptseq_check_equal(ptseq_get(last, "index"), ptseq_get(last, "index_max"), "a draw past the end drew nothing");
ptseq_check_equal(size(ptseq_brownian(last, 1, t)), [1 S], "the last point still draws");
ptseq_free(last);
ptseq_free(g);
