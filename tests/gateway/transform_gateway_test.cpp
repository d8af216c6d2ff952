// The transforms' host functions: a point per row of the host's
// column-major matrices, the library's own bytes (its C++ functions, called
// here on the same points point after point, are the oracle), its refusals
// once as error 999 with its sentence, and the shapes of the results.
#include <functional>
#include <string>
#include <vector>

#include "tests/gateway/gateway_harness.h"
#include "transform/transform.hpp"

namespace {

using namespace gw;

// Runs the scaling, normal and discrepancy host functions on a fixed set of points and compares
// the outcome with direct library calls. The points are built row after row, as the library takes
// them, and rearranged column after column for the host. The function numbers start seven past
// niedfisstart because the six generator object functions lie between. For refusals, the sentence
// of the library's own exception is caught and must reappear inside the host's message. The last
// tests fix the messages for arguments of the wrong type or shape and the empty result for no
// point.
enum transform_fn : int { scale = niedfisstart + 7, normal, discrepancy };

// point_rows writes to point 6 and the refusal test to point 4, so fewer than seven points would
// put a write past the end.
constexpr int N = 7;
// Tied to the data below: the bounds and the mean have three entries each and the covariances
// nine.
constexpr int D = 3;

// N points of D coordinates, point after point; n != d, so a transposed
// layout cannot pass. Point 0 is the origin and point 6 has a 1: the edges.
std::vector<double> point_rows() {
  std::vector<double> x(N * D);
  // The multipliers 3, 5 and 7 are odd, so points 1 to 6 get six different nonzero eighths in each
  // column. For i = 3 and j = 1, 3 * 5 % 8 is 7, giving 7 / 8 + 0.01 = 0.885. The largest possible
  // value is 0.895, so all stay below 1.
  for (int i = 0; i < N; i++)
    for (int j = 0; j < D; j++) x[i * D + j] = i == 0 ? 0.0 : (i * (2 * j + 3) % 8) / 8.0 + 0.01 * j;
  // Replaces 0.76, the value the formula gives for the second coordinate of point 6.
  x[6 * D + 1] = 1.0;
  return x;
}

// A rows x columns host matrix from values given row after row.
mh::variable host_matrix(int rows, int columns, const std::vector<double> &by_rows) {
  std::vector<double> by_columns(by_rows.size());
  // Element (i, j) moves from i * columns + j to j * rows + i. In a 7 x 3 matrix, element (1, 2)
  // goes from position 5 to position 15.
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < columns; j++) by_columns[j * rows + i] = by_rows[i * columns + j];
  return mh::matrix(rows, columns, by_columns);
}

// Holds the same values as point_rows, so a test can give this to the host and that to the library
// and compare the results.
mh::variable points() { return host_matrix(N, D, point_rows()); }

// Every element of an N x D result equals the library's, bit for bit.
void expect_points(const mh::call_result &r, const std::vector<double> &expected, const std::string &label) {
  // The shape comes first, since the loop reads all N x D elements of the result.
  expect_matrix(r, N, D, label);
  for (int i = 0; i < N; i++)
    for (int j = 0; j < D; j++)
      EXPECT_EQ(at(r.value, i, j), expected[i * D + j]) << label << " (" << i << ", " << j << ")";
}

// The widths are 2, 0.5 and 990, so applying the bounds of one coordinate to another changes the
// result visibly.
const std::vector<double> LOWER = {-1.0, 0.0, 10.0}, UPPER = {1.0, 0.5, 1e3};
const std::vector<double> MEAN = {1.0, -2.0, 0.5};
// Positive definite, and one of rank 2 (the third variable is the sum of the
// first two), which the library factors with a zero column.
const std::vector<double> COV = {2.0, 0.3, -0.4, 0.3, 1.0, 0.2, -0.4, 0.2, 0.5};
// Row three is the sum of rows one and two: 1 + 0.5, 0.5 + 1 and 1.5 + 1.5.
const std::vector<double> COV_RANK2 = {1.0, 0.5, 1.5, 0.5, 1.0, 1.5, 1.5, 1.5, 3.0};

TEST_F(gateway_test, point_transforms_give_the_library_values_a_point_per_row) {
  struct row {
    const char *label;
    int fn;
    std::vector<mh::variable> inputs;
    // Overwrites the points it is given with their transformed values.
    std::function<void(double *)> library;
  };
  // The normal function appears in both its forms: points alone give standard normal values,
  // points with mean and cov the general ones. The standard form maps each coordinate by itself,
  // so the library call takes a flat list of N * D values.
  const row table[] = {
      {"scale",
       scale,
       {points(), mh::row(LOWER), mh::row(UPPER)},
       [](double *x) { ptseq::scale(x, N, D, LOWER.data(), UPPER.data()); }},
      {"standard normal", normal, {points()}, [](double *x) { ptseq::to_normal(x, N * D); }},
      {"normal with mean and cov",
       normal,
       {points(), mh::row(MEAN), host_matrix(D, D, COV)},
       [](double *x) { ptseq::normal_map(MEAN, COV).apply(x, N); }},
      {"normal with a semi-definite cov",
       normal,
       {points(), mh::row(MEAN), host_matrix(D, D, COV_RANK2)},
       [](double *x) { ptseq::normal_map(MEAN, COV_RANK2).apply(x, N); }},
  };
  for (const row &t : table) {
    // The library works in place, so expected starts as the untransformed points and is built
    // afresh for each row.
    std::vector<double> expected = point_rows();
    t.library(expected.data());
    expect_points(run(t.fn, t.inputs), expected, t.label);
  }
}

TEST_F(gateway_test, edges_move_half_a_cell_inside_and_stay_finite) {
  // Four values in one row are one point of four dimensions, hence the 1 x 4 result.
  mh::call_result r = run(normal, {mh::row({0.0, 0.5, 1.0, 0.975})});
  expect_matrix(r, 1, 4, "normal of 0, 0.5, 1, 0.975");
  // The normal quantile of 0 is minus infinity, so a finite result depends on moving the 0 to
  // edge_shift first. The 1 is expected to give exactly the opposite value.
  EXPECT_EQ(at(r.value, 0, 0), ptseq::ndtri(ptseq::edge_shift));
  EXPECT_EQ(at(r.value, 0, 1), 0.0);
  EXPECT_EQ(at(r.value, 0, 2), -ptseq::ndtri(ptseq::edge_shift));
  // Compared with a written constant rather than the library, so a small tolerance is allowed:
  // about 18 steps between neighbouring doubles of this size.
  EXPECT_NEAR(at(r.value, 0, 3), 1.959963984540054, 4e-15);
}

TEST_F(gateway_test, discrepancy_gives_the_library_value_for_each_method) {
  // Pairs each method name the host accepts with the library's own constant for it.
  const std::pair<const char *, ptseq::discrepancy_method> table[] = {
      {"CD", ptseq::discrepancy_method::centered},
      {"WD", ptseq::discrepancy_method::wrap_around},
      {"MD", ptseq::discrepancy_method::mixture},
      {"SD", ptseq::discrepancy_method::symmetric},
      {"L2-star", ptseq::discrepancy_method::l2_star}};
  const std::vector<double> x = point_rows();
  // Gives the first method a value to differ from.
  double previous = -1.0;
  for (const auto &t : table) {
    const double expected = ptseq::discrepancy(x.data(), N, D, t.second, false, 1);
    expect_scalar(run(discrepancy, {points(), mh::string(t.first)}), expected, t.first);
    // If two neighbouring methods gave the same value on these points, the check above could not
    // tell them apart. Each method is compared only with the one before it.
    EXPECT_NE(expected, previous) << t.first << " is a method of its own";
    previous = expected;
  }
}

// The sentence the library refuses with.
std::string refusal(const std::function<void()> &call) {
  // Only ptseq::error counts as a refusal; another exception passes through and fails the test.
  try {
    call();
  } catch (const ptseq::error &e) {
    return e.what();
  }
  // This text ends up in the expected message, so a call the library accepts shows as a mismatch
  // that explains itself.
  return "(the library accepted it)";
}

// Each names the input argument of the refused parameter, the points
// (argument 1) by the name x.
TEST_F(gateway_test, library_refusals_come_once_as_error_999_with_its_sentence) {
  // Only the second coordinate is wrong: its lower bound 1 lies above the upper bound 0.5.
  const std::vector<double> inverted = {LOWER[0], 1.0, LOWER[2]};
  // The upper left 2 x 2 block has determinant 1 - 4 = -3, so one eigenvalue is negative although
  // the matrix is symmetric.
  const std::vector<double> not_psd = {1.0, 2.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  // Element (0, 1) is 0.5 while element (1, 0) is 0.
  const std::vector<double> not_symmetric = {1.0, 0.5, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  std::vector<double> outside = point_rows();
  // Moves the third coordinate of point 4 from 0.52 to 1.5, outside the unit cube, and leaves the
  // other points alone.
  outside[4 * D + 2] = 1.5;
  const double *none = nullptr;
  struct row {
    const char *label;
    int fn;
    std::vector<mh::variable> inputs;
    std::function<void()> library;
    const char *argument;  // the input argument the refusal names
  };
  // The lambdas hold the local vectors by reference and run in the loop below, while those vectors
  // still exist. The sentence is therefore produced from the same bad values the host receives.
  const row table[] = {
      {"scale with upper below lower",
       scale,
       {points(), mh::row(inverted), mh::row(UPPER)},
       [&] { ptseq::scale(outside.data(), N, D, inverted.data(), UPPER.data()); },
       "#3 (\"upper\")"},
      {"cov not positive semi-definite",
       normal,
       {points(), mh::row(MEAN), host_matrix(D, D, not_psd)},
       [&] { ptseq::normal_map(MEAN, not_psd); },
       "#3 (\"cov\")"},
      {"cov not symmetric",
       normal,
       {points(), mh::row(MEAN), host_matrix(D, D, not_symmetric)},
       [&] { ptseq::normal_map(MEAN, not_symmetric); },
       "#3 (\"cov\")"},
      {"normal of a point outside the cube",
       normal,
       {host_matrix(N, D, outside)},
       [&] { ptseq::to_normal(outside.data(), N * D); },
       "#1 (\"x\")"},
      {"discrepancy of a point outside the cube",
       discrepancy,
       {host_matrix(N, D, outside), mh::string("CD")},
       [&] { ptseq::discrepancy(outside.data(), N, D, ptseq::discrepancy_method::centered); },
       "#1 (\"x\")"},
      {"discrepancy of no point",
       discrepancy,
       {mh::empty(), mh::string("WD")},
       [&] { ptseq::discrepancy(none, 0, 0, ptseq::discrepancy_method::wrap_around); },
       "#1 (\"x\")"},
      {"scale in no dimension",
       scale,
       {mh::empty(), mh::empty(), mh::empty()},
       [&] { ptseq::scale(nullptr, 0, 0, none, none); },
       "#1 (\"x\")"},
  };
  for (const row &t : table) {
    // Any number other than scale and normal is taken for discrepancy, so a row for a further
    // function needs its own branch here.
    const std::string name = t.fn == scale    ? "_ptseq_scale"
                             : t.fn == normal ? "_ptseq_normal"
                                              : "_ptseq_discrepancy";
    // The host adds the function name and the argument in front; the rest must be the library's
    // sentence unchanged.
    expect_error(run(t.fn, t.inputs), 999,
                 name + ": Wrong value for input argument " + t.argument + ": " + refusal(t.library) + "\n",
                 t.label);
  }
}

TEST_F(gateway_test, arguments_of_the_wrong_type_or_shape_are_refused) {
  // Row mismatches open with these words too: lower given as a column is reported as 3 rows where
  // 1 is expected.
  const std::string columns = "Wrong number of columns in argument #";
  struct row {
    const char *label;
    int fn;
    std::vector<mh::variable> inputs;
    int number;
    std::string text;
  };
  // The dimension is taken from the bounds, not the points: with two-entry bounds it is argument 1
  // that has the wrong width, 3 instead of 2. Method names are case-sensitive, so "cd" is unknown.
  // Two inputs to normal pass the count check of 1 to 3, so the function itself has to refuse a
  // mean without cov.
  const row table[] = {
      {"points as a string",
       discrepancy,
       {mh::string("x"), mh::string("CD")},
       204,
       "_ptseq_discrepancy: Wrong type for input argument #1: Matrix expected.\n"},
      {"unknown method",
       discrepancy,
       {points(), mh::string("cd")},
       999,
       "_ptseq_discrepancy: method must be \"CD\", \"WD\", \"MD\", \"SD\" or \"L2-star\" (got \"cd\")\n"},
      {"upper shorter than lower",
       scale,
       {points(), mh::row(LOWER), mh::row({1.0, 2.0})},
       999,
       "_ptseq_scale: " + columns + "3: found 2 columns but 3 columns expected.\n"},
      {"bounds of another dimension",
       scale,
       {points(), mh::row({0.0, 0.0}), mh::row({1.0, 1.0})},
       999,
       "_ptseq_scale: " + columns + "1: found 3 columns but 2 columns expected.\n"},
      {"lower as a column",
       scale,
       {points(), mh::matrix(3, 1, LOWER), mh::row(UPPER)},
       999,
       "_ptseq_scale: " + columns + "2: found 3 rows but 1 rows expected.\n"},
      {"cov not square",
       normal,
       {points(), mh::row(MEAN), mh::matrix(3, 2, {1, 0, 0, 0, 1, 0})},
       999,
       "_ptseq_normal: " + columns + "3: found 2 columns but 3 columns expected.\n"},
      {"mean without cov",
       normal,
       {points(), mh::row(MEAN)},
       999,
       "_ptseq_normal: mean and cov go together: give both or neither\n"},
  };
  for (const row &t : table) expect_error(run(t.fn, t.inputs), t.number, t.text, t.label);
}

TEST_F(gateway_test, no_point_gives_no_point) {
  // An empty matrix of points is accepted when the bounds have a dimension, and the result is 0 x
  // 0, not 0 x 3. With empty bounds as well, the same function refuses the call.
  expect_matrix(run(scale, {mh::empty(), mh::row(LOWER), mh::row(UPPER)}), 0, 0, "scale of []");
  expect_matrix(run(normal, {mh::empty()}), 0, 0, "normal of []");
  expect_matrix(run(normal, {mh::empty(), mh::row(MEAN), host_matrix(D, D, COV)}), 0, 0,
                "normal of [] with cov");
}

}  // namespace
