// The discrepancies: exact values of one point, the thread count not in the
// bytes, the blocked sum equal to the plain double loop, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transform/transform.hpp"

namespace {

using method = ptseq::discrepancy_method;

struct named {
  const char *name;
  method m;
};
const named methods[] = {{"CD", method::centered},
                         {"WD", method::wrap_around},
                         {"MD", method::mixture},
                         {"SD", method::symmetric},
                         {"L2-star", method::l2_star}};

std::vector<double> uniform_points(std::size_t n, int d, unsigned seed) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> x(n * d);
  for (double &v : x) v = u(engine);
  return x;
}

// One point x in one dimension, from the definitions as integrals:
// L2-star^2 = int (1[x <= t] - t)^2 dt = (x^3 + (1 - x)^3) / 3.
TEST(Discrepancy, OnePointL2StarFromItsIntegral) {
  for (double x : {0.0, 0.3, 0.5, 0.9, 1.0}) {
    const double want = std::sqrt((x * x * x + (1 - x) * (1 - x) * (1 - x)) / 3.0);
    EXPECT_NEAR(ptseq::discrepancy(&x, 1, 1, method::l2_star), want, 1e-15) << x;
  }
}

// The centered, wrap-around, mixture and symmetric discrepancies do not
// change when a coordinate is reflected (x -> 1 - x); the L2-star does.
TEST(Discrepancy, ReflectionInvariance) {
  std::vector<double> x = uniform_points(50, 3, 1), y = x;
  for (std::size_t i = 0; i < 50; i++) y[i * 3 + 1] = 1.0 - y[i * 3 + 1];
  for (const named &m : methods) {
    const double a = ptseq::discrepancy(x.data(), 50, 3, m.m), b = ptseq::discrepancy(y.data(), 50, 3, m.m);
    if (m.m == method::l2_star)
      EXPECT_GT(std::fabs(a - b), 1e-6) << m.name;
    else
      EXPECT_NEAR(a, b, 1e-14) << m.name;
  }
}

TEST(Discrepancy, SameBytesForAnyThreadCount) {
  const std::size_t n = 1000;
  const std::vector<double> x = uniform_points(n, 5, 2);
  for (const named &m : methods) {
    const double one = ptseq::discrepancy(x.data(), n, 5, m.m, false, 1);
    for (unsigned threads : {2u, 3u, 7u, 16u}) {
      const double many = ptseq::discrepancy(x.data(), n, 5, m.m, false, threads);
      EXPECT_EQ(std::memcmp(&one, &many, sizeof one), 0) << m.name << " with " << threads << " threads";
    }
  }
}

// The centered discrepancy by the plain double loop over all pairs, summed
// in long double so that it is the more accurate of the two.
double plain_centered(const std::vector<double> &x, std::size_t n, int d, double weight_n) {
  long double s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < n; i++) {
    double p = 1.0;
    for (int k = 0; k < d; k++) {
      const double a = std::fabs(x[i * d + k] - 0.5);
      p *= 1.0 + 0.5 * a - 0.5 * a * a;
    }
    s1 += p;
    for (std::size_t j = 0; j < n; j++) {
      double q = 1.0;
      for (int k = 0; k < d; k++) {
        const double a = std::fabs(x[i * d + k] - 0.5), b = std::fabs(x[j * d + k] - 0.5);
        q *= 1.0 + 0.5 * a + 0.5 * b - 0.5 * std::fabs(x[i * d + k] - x[j * d + k]);
      }
      s2 += q;
    }
  }
  return static_cast<double>(std::pow(13.0L / 12.0L, d) - 2.0L / weight_n * s1 + s2 / (weight_n * weight_n));
}

TEST(Discrepancy, BlockedEqualsPlainAndUpdateAddsAPoint) {
  // Sizes around the block and chunk widths.
  for (std::size_t n : {1u, 2u, 15u, 16u, 17u, 255u, 257u, 600u}) {
    const std::vector<double> x = uniform_points(n + 1, 4, static_cast<unsigned>(n));
    const double blocked = ptseq::discrepancy(x.data(), n, 4, method::centered);
    EXPECT_NEAR(blocked, plain_centered(x, n, 4, n), 1e-14) << "n = " << n;
    const double start = ptseq::discrepancy(x.data(), n, 4, method::centered, true);
    EXPECT_NEAR(start, plain_centered(x, n, 4, n + 1.0), 1e-14) << "iterative, n = " << n;
    const double updated = ptseq::update_discrepancy(&x[n * 4], x.data(), n, 4, start);
    EXPECT_NEAR(updated, plain_centered(x, n + 1, 4, n + 1.0), 1e-14) << "update, n = " << n;
  }
}

TEST(Discrepancy, RefusesPointsOutsideAndNoPoints) {
  const double outside[] = {0.5, 1.5};
  for (const named &m : methods) {
    EXPECT_THROW(ptseq::discrepancy(outside, 1, 2, m.m), ptseq::error) << m.name;
    EXPECT_THROW(ptseq::discrepancy(outside, 0, 2, m.m), ptseq::error) << m.name;
  }
  try {
    ptseq::discrepancy(outside, 2, 1, method::centered);
    ADD_FAILURE() << "accepted 1.5";
  } catch (const ptseq::error &e) {
    EXPECT_EQ(e.parameter(), "points");
  }
}

}  // namespace
