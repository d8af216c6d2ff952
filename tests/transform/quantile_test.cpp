// Scaling to a box and the normal quantile.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "transform/transform.hpp"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Error in units of the gap between |want| and the next double above it.
double ulps(double got, double want) {
  return std::fabs(got - want) / (std::nextafter(std::fabs(want), inf) - std::fabs(want));
}

TEST(Quantile, PublishedValues) {
  // Abramowitz and Stegun 26.2 and the usual statistical tables (20 digits).
  struct row {
    double p, x;
  } table[] = {
      {0.5, 0.0},
      {0.975, 1.9599639845400542355},
      {0.95, 1.6448536269514727148},
      {0.99, 2.3263478740408411009},
      {0.025, -1.9599639845400542355},
      {0.001, -3.0902323061678135415},
      {1e-10, -6.3613409024040557},
  };
  for (const row &r : table) {
    const double got = ptseq::ndtri(r.p);
    // At 0 that gap is the smallest subnormal, which would turn the slightest error into a huge
    // count, so zero is required exactly.
    if (r.x == 0.0)
      EXPECT_EQ(got, 0.0) << "p = " << r.p;
    else
      EXPECT_LE(ulps(got, r.x), 2.0) << "p = " << r.p << ": " << got;
  }
}

TEST(Quantile, EdgesAndOutside) {
  EXPECT_EQ(ptseq::ndtri(0.0), -inf);
  EXPECT_EQ(ptseq::ndtri(1.0), inf);
  // The first value is -1e-300, just below 0, and the second rounds to a double just above 1, so
  // neither edge has any tolerance.
  for (double p : {-0.0 - 1e-300, 1.0 + 1e-15, std::nan(""), inf, -inf})
    EXPECT_TRUE(std::isnan(ptseq::ndtri(p))) << p;
  EXPECT_TRUE(std::isfinite(ptseq::ndtri(1e-300)));
  EXPECT_TRUE(std::isfinite(ptseq::ndtri(std::numeric_limits<double>::denorm_min())));
  // This argument is the largest double below 1.
  EXPECT_GT(ptseq::ndtri(1.0 - 0x1p-53), 8.0);
}

// The quantile inverts the distribution function: Phi(ndtri(p)) = p to a
// few ulp in the lower tail (where erfc is accurate relative to p), and
// ndtri is odd about 1/2 where 1 - p is exact.
TEST(Quantile, InvertsPhiAndIsOdd) {
  // Steps by a factor, not a difference, so that about 2200 values cover all the magnitudes from
  // 1e-300 to 0.5.
  for (double p = 1e-300; p < 0.5; p *= 1.37) {
    const double x = ptseq::ndtri(p);
    const double back = 0.5 * std::erfc(-x / std::sqrt(2.0));
    // Far in the tail a relative error in x grows by about x * x in p, so the allowance grows with
    // it: at p = 1e-300, x is near -37 and about 1.4e-12 is allowed.
    EXPECT_LE(std::fabs(back - p) / p, 1e-15 * std::max(1.0, x * x)) << "p = " << p;
  }
  for (int k = 1; k < 1024; k++) {
    // Dividing by 1024 is exact, and so is 1 - p. At k = 512 both sides take p = 0.5, and 0.0
    // equals -0.0.
    const double p = k / 1024.0;
    EXPECT_EQ(ptseq::ndtri(1.0 - p), -ptseq::ndtri(p)) << "p = " << p;
  }
}

TEST(Quantile, ToNormalMovesEdgesHalfACell) {
  std::vector<double> v = {0.0, 1.0, 0.5, 0.25};
  ptseq::to_normal(v.data(), v.size());
  EXPECT_EQ(v[0], ptseq::ndtri(ptseq::edge_shift));
  EXPECT_EQ(v[1], ptseq::ndtri(1.0 - ptseq::edge_shift));
  // These limits hold only while edge_shift lies between about 2.8e-10 and 9.9e-10; changing it
  // beyond that means changing them.
  EXPECT_TRUE(std::isfinite(v[0]) && v[0] < -6.0 && v[0] > -6.2) << v[0];
  EXPECT_EQ(v[2], 0.0);
  EXPECT_EQ(v[3], ptseq::ndtri(0.25));
}

TEST(Quantile, ToNormalRefusesOutsideAndKeepsTheBuffer) {
  for (double bad : {-1e-17, 1.5, std::nan("")}) {
    // The good value comes first, so a conversion that checked each value only on reaching it
    // would already have overwritten v[0].
    std::vector<double> v = {0.25, bad};
    try {
      ptseq::to_normal(v.data(), v.size());
      ADD_FAILURE() << bad << " accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter);
      EXPECT_EQ(e.parameter(), "points");
    }
    EXPECT_EQ(v[0], 0.25) << "changed before the refusal";
  }
}

TEST(Scale, RowsAndColumns) {
  // The second coordinate has equal bounds, a box of no width: it is accepted and sends every
  // value to 10. The first maps u to -1 + 2 * u.
  const double lower[] = {-1.0, 10.0}, upper[] = {1.0, 10.0};
  // Two points (0, 0.5) and (1, 0.25).
  std::vector<double> rows = {0.0, 0.5, 1.0, 0.25}, columns = {0.0, 1.0, 0.5, 0.25};
  ptseq::scale(rows.data(), 2, 2, lower, upper);
  ptseq::scale(columns.data(), 2, 2, lower, upper, ptseq::layout::columns);
  EXPECT_EQ(rows, (std::vector<double>{-1.0, 10.0, 1.0, 10.0}));
  EXPECT_EQ(columns, (std::vector<double>{-1.0, 1.0, 10.0, 10.0}));
}

TEST(Scale, RefusesBadBounds) {
  struct row {
    double lower, upper;
    const char *parameter;
  } table[] = {{1.0, 0.0, "upper"}, {-inf, 0.0, "lower"}, {0.0, std::nan(""), "upper"}};
  for (const row &r : table) {
    double x = 0.5;
    try {
      // One point in one dimension, so the addresses of single doubles serve as the arrays.
      ptseq::scale(&x, 1, 1, &r.lower, &r.upper);
      ADD_FAILURE() << r.lower << ", " << r.upper << " accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.parameter(), r.parameter);
    }
    EXPECT_EQ(x, 0.5);
  }
}

}  // namespace
