// Brownian paths: every construction has the covariance min(t_i, t_j); the
// bridge fixes the last point first, then midpoints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "transform/transform.hpp"

namespace {

using ptseq::construction;

struct named {
  const char *name;
  construction how;
};
const named constructions[] = {
    {"standard", construction::standard}, {"bridge", construction::bridge}, {"pca", construction::pca}};

// One point, even steps and very uneven ones, with counts that are powers of two (1, 2, 8) and
// counts that are not (5, 17), where halving an index range leaves unequal parts.
const std::vector<std::vector<double>> time_sets = {
    {1.0},
    {0.5, 1.0},
    {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8},
    {0.03, 0.5, 0.51, 2.0, 7.5},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}};

TEST(Brownian, CovarianceIsMinOfTimesAndVariancesAreTheTimes) {
  for (const named &c : constructions)
    for (const std::vector<double> &t : time_sets) {
      const std::size_t s = t.size();
      // The matrix is stored by rows: entry i * s + k is the weight of variate k in point i.
      // Independent standard normal variates then give points i and j the covariance of row i
      // times row j. For times 0.5 and 1.0 the standard rows are (0.707, 0) and (0.707, 0.707),
      // whose product is 0.5, the smaller time.
      const std::vector<double> a = ptseq::brownian(t, c.how).matrix();
      for (std::size_t i = 0; i < s; i++)
        for (std::size_t j = 0; j < s; j++) {
          double cov = 0.0;
          for (std::size_t k = 0; k < s; k++) cov += a[i * s + k] * a[j * s + k];
          // The tolerance grows with the last time, which is the largest covariance: 1.7e-11 for
          // the set ending at 17.
          EXPECT_NEAR(cov, std::min(t[i], t[j]), 1e-12 * t.back())
              << c.name << " S=" << s << " " << i << "," << j;
        }
    }
}

// The bridge's first variate alone makes W(t_S), the second the midpoint.
TEST(Brownian, BridgeFixesTheLastPointFirst) {
  const std::vector<double> t = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  const std::vector<double> a = ptseq::brownian(t, construction::bridge).matrix();
  const std::size_t s = t.size();
  EXPECT_DOUBLE_EQ(a[(s - 1) * s + 0], std::sqrt(0.8));
  // Exact zeros, not near ones: no later variate may touch the last point at all.
  for (std::size_t k = 1; k < s; k++) EXPECT_EQ(a[(s - 1) * s + k], 0.0) << "variate " << k;
  // Variate 1 fixes point 3 (t = 0.4) between 0 and t = 0.8: weight 1/2 of
  // W(0.8), standard deviation sqrt(0.4 * 0.4 / 0.8).
  EXPECT_DOUBLE_EQ(a[3 * s + 0], 0.5 * std::sqrt(0.8));
  EXPECT_DOUBLE_EQ(a[3 * s + 1], std::sqrt(0.2));
  for (std::size_t k = 2; k < s; k++) EXPECT_EQ(a[3 * s + k], 0.0) << "variate " << k;
}

// The order QuantLib fills the points of 8 equal steps: 7, 3, 1, 5, 0, 2, 4, 6
// (0-based), read from which variates each point of the path needs.
TEST(Brownian, BridgeOrderOfEightSteps) {
  const std::vector<double> t = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<double> a = ptseq::brownian(t, construction::bridge).matrix();
  const int order[] = {7, 3, 1, 5, 0, 2, 4, 6};
  // The variate that fixes a point is the last one with a nonzero weight in its row. For v = 2
  // that is point 1 (t = 2), halfway between 0 and point 3, so its row may use variates 0, 1 and 2
  // but nothing after.
  for (int v = 0; v < 8; v++) {
    const int point = order[v];
    EXPECT_NE(a[point * 8 + v], 0.0) << "variate " << v << " should move point " << point;
    for (int w = v + 1; w < 8; w++) EXPECT_EQ(a[point * 8 + w], 0.0) << "point " << point << " variate " << w;
  }
}

TEST(Brownian, StandardIsTheSumOfIncrements) {
  const std::vector<double> t = {0.25, 1.0, 1.5};
  std::vector<double> z = {1.0, -2.0, 0.5};
  // The variates are overwritten by one path. The steps are 0.25, 0.75 and 0.5, each variate is
  // scaled by the root of its step, and the running sums are 0.5, about -1.232 and about -0.878.
  ptseq::brownian(t, construction::standard).apply_normal(z.data(), 1);
  EXPECT_DOUBLE_EQ(z[0], 0.5);
  EXPECT_DOUBLE_EQ(z[1], 0.5 - 2.0 * std::sqrt(0.75));
  EXPECT_DOUBLE_EQ(z[2], 0.5 - 2.0 * std::sqrt(0.75) + 0.5 * std::sqrt(0.5));
}

TEST(Brownian, PrincipalComponentsByDecreasingVariance) {
  const std::vector<double> t = {1, 2, 3, 4, 5, 6};
  const std::vector<double> a = ptseq::brownian(t, construction::pca).matrix();
  double before = INFINITY;
  for (int c = 0; c < 6; c++) {
    double variance = 0.0;
    // The squares down column c add up to the variance that component c contributes over all
    // points. The six sums together make 1 + 2 + ... + 6 = 21, and the strict comparison also
    // rejects ties.
    for (int i = 0; i < 6; i++) variance += a[i * 6 + c] * a[i * 6 + c];
    EXPECT_LT(variance, before) << "component " << c;
    before = variance;
  }
}

TEST(Brownian, PointsAtZeroGiveFinitePaths) {
  for (const named &c : constructions) {
    // Two points of four coordinates: all zeros, then one starting with 1. The normal quantile is
    // infinite at both 0 and 1, and a single infinite variate would spread through the sums of a
    // path.
    std::vector<double> points(2 * 4, 0.0);
    points[4] = 1.0;
    ptseq::brownian({1, 2, 3, 4}, c.how).apply(points.data(), 2);
    for (double w : points) EXPECT_TRUE(std::isfinite(w)) << c.name;
  }
}

TEST(Brownian, RefusesBadTimes) {
  // Each set breaks one rule: times must be present, positive, strictly increasing and finite. NAN
  // needs its own case because every ordered comparison with it is false.
  const std::vector<std::vector<double>> bad = {{},         {0.0},      {-1.0},    {1.0, 1.0},
                                                {2.0, 1.0}, {1.0, NAN}, {INFINITY}};
  for (const std::vector<double> &t : bad) {
    try {
      ptseq::brownian b(t, construction::bridge);
      ADD_FAILURE() << "accepted " << t.size() << " times";
    } catch (const ptseq::error &e) {
      // Checking the parameter name ties the refusal to the times and not to some other argument.
      EXPECT_EQ(e.parameter(), "times");
    }
  }
}

}  // namespace
