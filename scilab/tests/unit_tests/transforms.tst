// <-- CLI SHELL MODE -->
// <-- NO CHECK REF -->
// The transforms of points, one point per row as ptseq_next gives them:
// scaling to a box, the normal quantile and the multivariate normal, and
// the discrepancies, against values known or computed here by their
// formulas; the edges of the cube; the refusal of bad arguments, each named
// once.
exec(fullfile(string(ptseqlib)(1), "..", "tests", "ptseq_checks.sce"), -1);

// 5 points in 3 dimensions (n <> d, so a transposed layout cannot pass).
x = [0 0 0; 0.5 0.25 0.75; 0.125 0.875 0.375; 0.9 0.1 0.6; 1 0.3 0.05];
[n, d] = size(x);

// Scaling is lower + x * (upper - lower), coordinate by coordinate; these
// bounds make every product exact.
lower = [-1 0 10];
upper = [1 0.5 1034];
ptseq_check_equal(ptseq_scale(x, lower, upper), ones(n, 1) * lower + x .* (ones(n, 1) * (upper - lower)), ..
    "scale to the box");
ptseq_check_equal(ptseq_scale(x, [0 0 0], [1 1 1]), x, "scale to the unit cube keeps the points");

// The quantile: known values, and Scilab's own cdfnor on a grid.
z = ptseq_normal([0.5 0.975 0.025 0.8413447460685429]);
ptseq_check_equal(z(1), 0, "ndtri(0.5)");
ptseq_check_close(z(2:4), [1.959963984540054 -1.959963984540054 1], "ndtri at 0.975, 0.025 and Phi(1)");
p = (1:999)' / 1000;
q = cdfnor("X", zeros(p), ones(p), p, 1 - p);
ptseq_check(and(abs(ptseq_normal(p) - q) <= 1e-13 * max(1, abs(q))), "ndtri on a grid against cdfnor");
// 0 and 1 move half a cell inside (2^-31) and stay finite.
edges = ptseq_normal([0 1]);
ptseq_check_equal(edges, ptseq_normal([2^-31 1 - 2^-31]), "0 and 1 are taken as 2^-31 and 1 - 2^-31");
ptseq_check(and(edges(1) < -6 & edges(1) > -7 & edges(2) == -edges(1)), "the edges are finite and symmetric");
// The first Sobol point is the origin: its variates are finite too.
ptseq_check(and(abs(ptseq_normal(ptseq_points("sobol", 16, 4))) < 7), "normal of Sobol points, the origin included");

// The multivariate normal is mean + L z with cov = L L' (L the lower
// Cholesky factor).
mean = [1 -2 0.5];
cov = [2 0.3 -0.4; 0.3 1 0.2; -0.4 0.2 0.5];
L = chol(cov)';
u = x(2:$, :);
expected = ones(n - 1, 1) * mean + ptseq_normal(u) * L';
ptseq_check_close(ptseq_normal(u, mean, cov), expected, "normal with a mean and a covariance");
ptseq_check_equal(ptseq_normal(u, [0 0 0], eye(3, 3)), ptseq_normal(u), "the identity covariance is the quantile");
// A semi-definite covariance: the third variable is the sum of the others.
y = ptseq_normal(u, [0 0 0], [1 0.5 1.5; 0.5 1 1.5; 1.5 1.5 3]);
ptseq_check(and(abs(y(:, 3) - y(:, 1) - y(:, 2)) <= 8 * %eps * max(1, abs(y(:, 3)))), "a rank-2 covariance");

// Every discrepancy by its formula, as SciPy's qmc.discrepancy computes it:
// the centered, wrap-around and symmetric (Hickernell 1998), mixture (Zhou,
// Fang and Ning 2013) and L2-star (Warnock 1972) ones, squared but for the
// L2-star.
c = abs(x - 0.5);
single = [(13 / 12)^d - 2 / n * sum(prod(1 + c / 2 - c.^2 / 2, "c"))
          -(4 / 3)^d
          (19 / 12)^d - 2 / n * sum(prod(5 / 3 - c / 4 - c.^2 / 4, "c"))
          (4 / 3)^d - 2 / n * sum(prod(1 + 2 * x - 2 * x.^2, "c"))
          3^(-d) - 2^(1 - d) / n * sum(prod(1 - x.^2, "c"))];
pairs = zeros(5, 1);
for i = 1:n
    for j = 1:n
        a = abs(x(i, :) - x(j, :));
        pairs = pairs + [prod(1 + c(i, :) / 2 + c(j, :) / 2 - a / 2)
                         prod(3 / 2 - a .* (1 - a))
                         prod(15 / 8 - c(i, :) / 4 - c(j, :) / 4 - 3 * a / 4 + a.^2 / 2)
                         2^d * prod(1 - a)
                         prod(1 - max(x(i, :), x(j, :)))] / n^2;
    end
end
expected = single + pairs;
expected(5) = sqrt(expected(5));
methods = ["CD" "WD" "MD" "SD" "L2-star"];
for k = 1:5
    value = ptseq_discrepancy(x, methods(k));
    ptseq_check(abs(value - expected(k)) <= 1e-13 * expected(k), ..
        msprintf("the %s discrepancy: %.17g, by the formula %.17g", methods(k), value, expected(k)));
end
ptseq_check_equal(ptseq_discrepancy(x), ptseq_discrepancy(x, "CD"), "CD is the default");
// A point set of one point is exact: its CD is the formula's too.
ptseq_check(abs(ptseq_discrepancy([0.5 0.5]) - ((13 / 12)^2 - 2 + 1)) <= 1e-15, "CD of the centre point");

// Shapes: no point gives no point.
ptseq_check_equal(ptseq_scale([], lower, upper), [], "scale of no point");
ptseq_check_equal(ptseq_normal([]), [], "normal of no point");
ptseq_check_equal(size(ptseq_normal(x(2:3, :))), [2 3], "normal keeps the shape");

// Refusals: the shapes by the functions, the values by the library, each
// named once.
bad = [
    "ptseq_scale(x, lower)", "ptseq_scale: Wrong number of input arguments: 3 expected."
    "ptseq_scale(""x"", lower, upper)", "ptseq_scale: Wrong type for input argument #1: A real matrix expected."
    "ptseq_scale(x, [0 0], upper)", "ptseq_scale: Wrong size for input argument #2: A 1 x 3 row expected."
    "ptseq_scale(x, lower, upper'')", "ptseq_scale: Wrong size for input argument #3: A 1 x 3 row expected."
    "ptseq_scale(x, lower, [1 -1 1034])", "ptseq_scale: Wrong value for input argument #3 (""upper""): upper[1] must be at least lower[1]."
    "ptseq_scale(x, [0 %nan 0], upper)", "ptseq_scale: Wrong value for input argument #2 (""lower""): lower[1] must be finite."
    "ptseq_normal(x, mean)", "ptseq_normal: Wrong number of input arguments: 1 or 3 expected."
    "ptseq_normal(x + %i)", "ptseq_normal: Wrong type for input argument #1: A real matrix expected."
    "ptseq_normal(x, mean, cov(1:2, :))", "ptseq_normal: Wrong size for input argument #3: A 3 x 3 matrix expected."
    "ptseq_normal(x, [0 0], eye(2, 2))", "ptseq_normal: Wrong size for input argument #2: A 1 x 3 row expected."
    "ptseq_normal(x, mean, [1 2 0; 2 1 0; 0 0 1])", "ptseq_normal: Wrong value for input argument #3 (""cov""): cov is not positive semi-definite."
    "ptseq_normal(x, mean, [1 0.5 0; 0 1 0; 0 0 1])", "ptseq_normal: Wrong value for input argument #3 (""cov""): cov is not symmetric."
    "ptseq_normal([0.5 1.5])", "ptseq_normal: Wrong value for input argument #1 (""x""): Point coordinate 1 is outside [0, 1]; normal variates need points in the unit cube."
    "ptseq_discrepancy(x, ""cd"")", "ptseq_discrepancy: Wrong value for input argument #2: Must be in the set {""CD"", ""WD"", ""MD"", ""SD"", ""L2-star""}."
    "ptseq_discrepancy(x, 1)", "ptseq_discrepancy: Wrong type for input argument #2: A single string expected."
    "ptseq_discrepancy(x + 1)", "ptseq_discrepancy: Wrong value for input argument #1 (""x""): Point 1 has a coordinate outside [0, 1]."
    "ptseq_discrepancy([])", "ptseq_discrepancy: Wrong value for input argument #1 (""x""): The dimension must be at least 1."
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
end
