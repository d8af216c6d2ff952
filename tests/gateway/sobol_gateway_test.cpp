// The Sobol host functions through the host.
#include <cmath>

#include "sobol/sobol.h"
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// The library's own points of the given seeds, one draw each.
std::vector<std::vector<float>> library_points(int dim, const std::vector<int> &seeds) {
  std::vector<std::vector<float>> points;
  for (int seed : seeds) {
    std::vector<float> point(static_cast<size_t>(dim));
    int s = seed;
    i4_sobol(&s, point.data());
    points.push_back(point);
  }
  return points;
}

TEST_F(gateway_test, sobol_first_points_are_the_known_ones) {
  expect_scalar(run(sobolfstart, {num(2)}), 0, "start dim 2");
  expect_scalar(run(sobolfdimget), 2, "dimget");
  mh::call_result r = run(sobolfnext, {num(0), num(5), num(0)});
  expect_matrix(r, 5, 2, "seeds 0 to 4");
  // Gray-code order: the first five two-dimensional Sobol points.
  const double expected[5][2] = {{0, 0}, {0.5, 0.5}, {0.75, 0.25}, {0.25, 0.75}, {0.375, 0.375}};
  for (int i = 0; i < 5; i++) {
    for (int j = 0; j < 2; j++)
      EXPECT_EQ(at(r.value, i, j), expected[i][j]) << "row " << i << " column " << j;
  }
}

TEST_F(gateway_test, sobol_rows_follow_seed_and_leap_in_single_precision) {
  const int dim = 3;
  ASSERT_TRUE(run(sobolfstart, {num(dim)}).errors.empty());
  struct draw {
    int seed, n, leap;
    std::vector<int> seeds;
  };
  const draw cases[] = {
      {0, 4, 0, {0, 1, 2, 3}},  {10, 3, -4, {10, 11, 12}},
      {3, 4, 2, {3, 6, 9, 12}}, {-5, 3, 1, {0, 2, 4}},  // a negative seed is drawn as 0
      {100, 0, 0, {}},
  };
  for (const draw &c : cases) {
    std::string label =
        "seed " + std::to_string(c.seed) + " n " + std::to_string(c.n) + " leap " + std::to_string(c.leap);
    mh::call_result r = run(sobolfnext, {num(c.seed), num(c.n), num(c.leap)});
    expect_matrix(r, c.n, dim, label);
    std::vector<std::vector<float>> points = library_points(dim, c.seeds);
    for (int i = 0; i < c.n; i++) {
      for (int j = 0; j < dim; j++) {
        double v = at(r.value, i, j);
        EXPECT_EQ(v, static_cast<double>(static_cast<float>(v))) << label << ": not single precision";
        EXPECT_EQ(v, static_cast<double>(points[i][j])) << label << " row " << i << " column " << j;
      }
    }
  }
}

TEST_F(gateway_test, sobol_life_cycle_and_library_errors) {
  expect_scalar(run(sobolfisstart), 0, "before start");
  ASSERT_TRUE(run(sobolfstart, {num(1)}).errors.empty());
  expect_scalar(run(sobolfisstart), 1, "after start");
  expect_scalar(run(sobolfstop), 0, "stop");
  expect_scalar(run(sobolfisstart), 0, "after stop");
  // Stopped: the draw of two points is reported once; no value.
  mh::call_result r = run(sobolfnext, {num(0), num(2), num(0)});
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.errors.size(), 1u);
  for (const mh::error_record &e : r.errors) EXPECT_EQ(e.number, 999);
  EXPECT_EQ(r.console, std::string(BANNER));
  // A dimension the library refuses.
  r = run(sobolfstart, {num(0)});
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.error(), 999);
  EXPECT_EQ(r.error_text().rfind("Ptseq: Error at the library level:\n", 0), 0u) << r.error_text();
}

// Numerators of 2^30 - 32 or more round to 1 in single precision; the host
// function gives the largest float below 1 there (coordinate 37 of the point
// of seed 537040992, 2^30 - 13 over 2^30), and the single-precision values of
// the library's points elsewhere.
TEST_F(gateway_test, sobol_points_stay_below_one) {
  const int dim = 37, seed = 537040992;
  ASSERT_TRUE(run(sobolfstart, {num(dim)}).errors.empty());
  mh::call_result r = run(sobolfnext, {num(seed - 1), num(3), num(0)});
  expect_matrix(r, 3, dim, "three points around the edge");
  std::vector<std::vector<float>> points = library_points(dim, {seed - 1, seed, seed + 1});
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < dim; j++) {
      EXPECT_LT(at(r.value, i, j), 1.0) << "row " << i << " column " << j;
      EXPECT_EQ(at(r.value, i, j), static_cast<double>(points[i][j])) << "row " << i << " column " << j;
    }
  }
  EXPECT_EQ(at(r.value, 1, dim - 1), static_cast<double>(std::nextafter(1.0f, 0.0f)));
}

}  // namespace
