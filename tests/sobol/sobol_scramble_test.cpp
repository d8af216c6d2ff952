// Scrambled Sobol objects: the net structure of the unscrambled points is
// kept, each coordinate is uniform over seeds, randomized estimates come
// with an honest and small error, and the same seed gives the same points
// through every entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "sobol/sobol.hpp"
#include "sobol/sobol_handle.h"

namespace {

constexpr int BITS = 30;

// The 30-bit numerators of the first 2^m points of g (coordinates picked).
std::vector<std::vector<std::uint32_t>> numerators(ptseq::sobol g, int m, const std::vector<int> &picked) {
  const std::uint64_t n = std::uint64_t{1} << m;
  std::vector<double> x(n * g.dim());
  g.reset();
  g.draw(n, x.data());
  std::vector<std::vector<std::uint32_t>> points(n);
  for (std::uint64_t k = 0; k < n; k++) {
    for (int i : picked) points[k].push_back(static_cast<std::uint32_t>(x[k * g.dim() + i] * 1073741824.0));
  }
  return points;
}

// Calls f with every way of splitting total digits over s coordinates.
void splits(int s, int total, std::vector<int> &d, const std::function<void()> &f) {
  if (static_cast<int>(d.size()) == s - 1) {
    d.push_back(total);
    f();
    d.pop_back();
    return;
  }
  for (int a = 0; a <= total; a++) {
    d.push_back(a);
    splits(s, total - a, d, f);
    d.pop_back();
  }
}

// Whether the points (2^m of them) form a (t, m, s)-net in base 2: every
// elementary box of volume 2^(t - m), d_i leading digits in coordinate i
// with d_1 + ... + d_s = m - t, holds exactly 2^t points.
bool is_net(const std::vector<std::vector<std::uint32_t>> &points, int t, int m) {
  const int s = static_cast<int>(points[0].size());
  std::vector<int> d;
  bool ok = true;
  splits(s, m - t, d, [&] {
    std::vector<int> count(std::size_t{1} << (m - t), 0);
    for (const auto &p : points) {
      std::uint64_t box = 0;
      for (int i = 0; i < s; i++) box = (box << d[i]) | (p[i] >> (BITS - d[i]));
      count[box]++;
    }
    for (int c : count) ok = ok && c == (1 << t);
  });
  return ok;
}

// The smallest t for which the points are a (t, m, s)-net.
int t_value(const std::vector<std::vector<std::uint32_t>> &points, int m) {
  int t = 0;
  while (!is_net(points, t, m)) t++;
  return t;
}

}  // namespace

TEST(SobolScramble, KeepsTheNetStructure) {
  struct {
    int dim;
    std::vector<int> picked;  // 0-based coordinates
  } cases[] = {{2, {0, 1}}, {5, {0, 1, 2}}, {40, {3, 17, 39}}, {8, {0, 1, 2, 3}}};
  for (const auto &c : cases) {
    ptseq::sobol plain(c.dim);
    for (std::uint64_t seed : {std::uint64_t{1}, std::uint64_t{987654321}}) {
      ptseq::sobol scrambled(c.dim);
      scrambled.scramble(seed);
      for (int m = 1; m <= 10; m++) {
        const int t = t_value(numerators(plain, m, c.picked), m);
        const auto points = numerators(scrambled, m, c.picked);
        EXPECT_TRUE(is_net(points, t, m)) << "dim " << c.dim << " seed " << seed << " m " << m << " t " << t;
        // Not the plain points in disguise: the first point is shifted.
        if (m == 1) {
          EXPECT_NE(points[0], std::vector<std::uint32_t>(c.picked.size(), 0u));
        }
      }
    }
  }
}

// Over 400 seeds, the coordinates of a fixed point fall evenly into 16
// bins of their leading digits and 16 bins of four digits far down, which
// a scrambling that left low digits alone would miss. Chi-squared with 15
// degrees of freedom, at significance 0.001: 37.70.
TEST(SobolScramble, CoordinatesAreUniformOverSeeds) {
  const int seeds = 400, bins = 16, dim = 40;
  const double critical = 37.70;
  for (std::uint64_t index :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{1000}, std::uint64_t{1} << 29}) {
    std::vector<std::vector<int>> high(dim, std::vector<int>(bins)), low(dim, std::vector<int>(bins));
    for (int s = 0; s < seeds; s++) {
      ptseq::sobol g(dim);
      g.scramble(static_cast<std::uint64_t>(s) * 7919 + 11);
      g.seek(index);
      std::vector<double> x(dim);
      g.draw(1, x.data());
      for (int i = 0; i < dim; i++) {
        const std::uint32_t v = static_cast<std::uint32_t>(x[i] * 1073741824.0);
        high[i][v >> (BITS - 4)]++;
        low[i][(v >> 6) & 15u]++;
      }
    }
    for (int i = 0; i < dim; i++) {
      for (const auto *counts : {&high[i], &low[i]}) {
        double chi2 = 0;
        const double expected = static_cast<double>(seeds) / bins;
        for (int c : *counts) chi2 += (c - expected) * (c - expected) / expected;
        EXPECT_LT(chi2, critical) << "index " << index << " coordinate " << i
                                  << (counts == &high[i] ? " leading" : " low") << " digits";
      }
    }
  }
}

// 32 replicates of 4096 points in 8 dimensions: the mean is within 4
// standard errors of the exact 1, and the standard error is much smaller
// than plain Monte Carlo's with as many points, sigma / sqrt(32 * 4096),
// sigma^2 computed exactly: prod (1 + 1 / (12 i^4)) - 1 for the smooth
// product, (4/3)^8 - 1 for the kinked one.
TEST(SobolScramble, RandomizedEstimates) {
  const int dim = 8, replicates = 32, points = 4096;
  struct {
    const char *name;
    std::function<double(const double *)> f;
    double variance;
    double gain;  // the least ratio of the Monte Carlo to our standard error
  } cases[] = {
      {"smooth product",
       [](const double *x) {
         double p = 1;
         for (int i = 1; i <= 8; i++) p *= 1 + (x[i - 1] - 0.5) / (i * i);
         return p;
       },
       [] {
         double v = 1;
         for (int i = 1; i <= 8; i++) v *= 1 + 1.0 / (12.0 * i * i * i * i);
         return v - 1;
       }(),
       20},
      {"kinked product",
       [](const double *x) {
         double p = 1;
         for (int i = 0; i < 8; i++) p *= std::fabs(4 * x[i] - 2);
         return p;
       },
       std::pow(4.0 / 3.0, 8) - 1, 1.5},
  };
  for (const auto &c : cases) {
    std::vector<double> means;
    for (int r = 0; r < replicates; r++) {
      ptseq::sobol g(dim);
      g.scramble(2024 + static_cast<std::uint64_t>(r));
      std::vector<double> x(static_cast<std::size_t>(points) * dim);
      g.draw(points, x.data());
      double sum = 0;
      for (int k = 0; k < points; k++) sum += c.f(x.data() + k * dim);
      means.push_back(sum / points);
    }
    double mean = 0, spread = 0;
    for (double m : means) mean += m / replicates;
    for (double m : means) spread += (m - mean) * (m - mean) / (replicates - 1);
    const double se = std::sqrt(spread / replicates);
    const double monte_carlo = std::sqrt(c.variance / (static_cast<double>(replicates) * points));
    EXPECT_LT(std::fabs(mean - 1), 4 * se) << c.name << ": mean " << mean << " standard error " << se;
    EXPECT_GT(monte_carlo / se, c.gain)
        << c.name << ": standard error " << se << ", Monte Carlo's " << monte_carlo;
  }
}

TEST(SobolScramble, SameSeedSamePointsEverywhere) {
  const int dim = 12;
  ptseq::sobol a(dim), b(dim);
  a.scramble(77);
  b.scramble(5);
  b.scramble(77);  // a second scrambling replaces the first
  EXPECT_TRUE(a.scrambled());
  a.seek(1000);
  b.seek(1000);
  std::vector<double> x(dim * 50), y(dim * 50), z(dim * 50);
  a.draw(50, x.data());
  b.draw(50, y.data(), ptseq::layout::rows);
  EXPECT_EQ(x, y);

  // The index is kept by the scrambling, and the C handle gives the same.
  ptseq_sobol_t *h = nullptr;
  char err[128];
  ASSERT_EQ(ptseq_sobol_new(&h, dim, 0, err, sizeof err), PTSEQ_OK);
  ASSERT_EQ(ptseq_sobol_seek(h, 1000, err, sizeof err), PTSEQ_OK);
  ASSERT_EQ(ptseq_sobol_scramble(h, 77, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_sobol_index(h), 1000u);
  ASSERT_EQ(ptseq_sobol_next(h, 50, z.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(z, x);
  ptseq_sobol_free(h);
  EXPECT_EQ(ptseq_sobol_scramble(nullptr, 1, err, sizeof err), PTSEQ_ERROR);

  // Floats are the scrambled doubles rounded; another seed differs.
  std::vector<float> f(dim * 50);
  a.seek(1000);
  a.draw(50, f.data());
  for (std::size_t k = 0; k < f.size(); k++) ASSERT_EQ(f[k], static_cast<float>(x[k])) << k;
  ptseq::sobol c(dim);
  c.scramble(78);
  c.seek(1000);
  c.draw(50, z.data());
  EXPECT_NE(z, x);
}

// The 62-bit object: every scrambled coordinate stays in [0, 1), far out
// too, and the leading digits of its first points keep the net structure.
TEST(SobolScramble, SixtyFourBitObject) {
  const int dim = 3;
  ptseq::sobol g(dim, ptseq::sobol_table::joe_kuo_2003, 62);
  g.scramble(31337);
  EXPECT_TRUE(g.scrambled());
  for (std::uint64_t first : {std::uint64_t{0}, std::uint64_t{1} << 45, g.index_max() - 99}) {
    g.seek(first);
    std::vector<double> x(100 * dim);
    g.draw(100, x.data());
    for (double v : x) ASSERT_TRUE(v >= 0.0 && v < 1.0) << v << " from " << first;
  }
  const int m = 8;
  g.reset();
  std::vector<double> x((1 << m) * dim);
  g.draw(1 << m, x.data());
  std::vector<std::vector<std::uint32_t>> points(1 << m);
  for (int k = 0; k < (1 << m); k++) {
    for (int i = 0; i < dim; i++)
      points[k].push_back(static_cast<std::uint32_t>(x[k * dim + i] * 1073741824.0));
  }
  ptseq::sobol plain(dim);
  EXPECT_TRUE(is_net(points, t_value(numerators(plain, m, {0, 1, 2}), m), m));
}
