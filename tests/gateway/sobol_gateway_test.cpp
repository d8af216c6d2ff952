// The Sobol host functions through the host.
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

}  // namespace
