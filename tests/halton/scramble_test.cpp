// Scrambled Halton and reverse Halton objects: the points against their
// definition computed here from the documented permutations, reproducibility
// through every interface, uniformity over seeds, and the error of
// randomized estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "core/counter_random_internal.h"
#include "halton/halton.hpp"
#include "halton/halton_handle.h"
#include "halton/reversehalton.hpp"

namespace {

// The scrambled coordinate by its definition: every digit position a 64-bit
// number has in base b, digit a_k (0 above the number's digits), mirrored
// for reverse Halton, through permutation k, weighted, summed from the last
// position down; a sum that rounds to 1 is the largest double below 1.
class scrambled_reference {
 public:
  scrambled_reference(std::uint64_t seed, const std::vector<int> &bases, bool mirror) : mirror_(mirror) {
    for (std::size_t d = 0; d < bases.size(); d++) {
      const int b = bases[d];
      int positions = 0;
      for (uint64_t rest = UINT64_MAX; rest != 0; rest /= static_cast<uint64_t>(b)) positions++;
      std::vector<std::vector<int>> dimension;
      for (int k = 0; k < positions; k++) {
        ptseq::counter_random random(seed, 64 * d + static_cast<std::uint64_t>(k));
        std::vector<int> p(static_cast<std::size_t>(b));
        std::iota(p.begin(), p.end(), 0);
        for (int i = b - 1; i >= 1; i--) std::swap(p[i], p[random.below(static_cast<std::uint64_t>(i) + 1)]);
        dimension.push_back(p);
      }
      permutations_.push_back(dimension);
      bases_.push_back(b);
    }
  }

  // The digit that permutation k of dimension d maps to value.
  int digit_mapped_to(std::size_t d, std::size_t k, int value) const {
    const std::vector<int> &p = permutations_[d][k];
    return static_cast<int>(std::find(p.begin(), p.end(), value) - p.begin());
  }
  std::size_t positions(std::size_t d) const { return permutations_[d].size(); }

  // The sum before it is bounded below 1.
  double sum(std::size_t d, uint64_t n) const {
    const int b = bases_[d];
    const std::vector<std::vector<int>> &p = permutations_[d];
    std::vector<double> weights;
    double x = 1.0 / b;
    for (std::size_t k = 0; k < p.size(); k++, x = x / b) weights.push_back(x);
    std::vector<int> digits;
    for (std::size_t k = 0; k < p.size(); k++, n /= static_cast<uint64_t>(b)) {
      const int a = static_cast<int>(n % static_cast<uint64_t>(b));
      digits.push_back(mirror_ && a != 0 ? b - a : a);
    }
    double r = 0.0;
    for (std::size_t k = p.size(); k-- > 0;) r = static_cast<double>(p[k][digits[k]]) * weights[k] + r;
    return r;
  }

  double coordinate(std::size_t d, uint64_t n) const {
    const double r = sum(d, n);
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
  }

 private:
  bool mirror_;
  std::vector<int> bases_;
  std::vector<std::vector<std::vector<int>>> permutations_;
};

template <typename Object>
std::vector<double> draw(Object &g, uint64_t n, ptseq::layout order = ptseq::layout::rows,
                         uint64_t leap = 0) {
  std::vector<double> out(n * g.dim(), -99.0);
  g.draw(n, out.data(), order, leap);
  return out;
}

// Bit for bit, at small and far numbers, with leaps, in both classes and
// in bases with and without tables of low terms.
TEST(Scrambled, PointsFollowTheirDefinition) {
  const std::vector<int> bases = {2, 3, 5, 7, 11, 13, 64, 67, 4099, 65536};
  const int dim = static_cast<int>(bases.size());
  struct {
    uint64_t seed, start, count, leap, point_leap;
  } cases[] = {
      {0, 0, 300, 0, 1},
      {12345, 1000, 200, 3, 1},
      {7, (uint64_t{1} << 40) + 77, 100, 0, 5},
      {UINT64_MAX, UINT64_MAX / 5 * 4, 50, 1000003, 1},
  };
  for (const auto &c : cases) {
    ptseq::halton g(dim, bases, std::vector<uint64_t>(dim, 0), std::vector<uint64_t>(dim, c.point_leap));
    ptseq::reverse_halton r(dim, bases);
    g.scramble(c.seed);
    r.scramble(c.seed);
    g.seek(c.start);
    r.seek(c.start);
    const std::vector<double> points = draw(g, c.count, ptseq::layout::rows, c.leap);
    const std::vector<double> mirrored = draw(r, c.count, ptseq::layout::columns, c.leap);
    const scrambled_reference plain(c.seed, bases, false), mirror(c.seed, bases, true);
    for (uint64_t k = 0; k < c.count; k++) {
      const uint64_t index = c.start + k * (1 + c.leap);
      for (int d = 0; d < dim; d++) {
        const double x = points[k * dim + d];
        ASSERT_EQ(x, plain.coordinate(d, index * c.point_leap))
            << "seed " << c.seed << " index " << index << " base " << bases[d];
        ASSERT_EQ(mirrored[k + d * c.count], mirror.coordinate(d, index))
            << "seed " << c.seed << " index " << index << " base " << bases[d];
        ASSERT_TRUE(x >= 0.0 && x < 1.0) << x;
      }
    }
  }
}

// A number whose every digit is permuted to b - 1 has the sum 1 - b^-K,
// which rounds to 1: its coordinate is the largest double below 1. Base 3
// (K = 41), with the first seed whose top permuted digit keeps the number
// within 64 bits.
TEST(Scrambled, CoordinatesStayBelowOne) {
  const std::vector<int> bases = {3};
  for (uint64_t seed = 0; seed < 100; seed++) {
    const scrambled_reference reference(seed, bases, false);
    unsigned __int128 n = 0, power = 1;
    for (std::size_t k = 0; k < reference.positions(0); k++, power *= 3)
      n += reference.digit_mapped_to(0, k, 2) * power;
    if (n > UINT64_MAX) continue;
    const uint64_t number = static_cast<uint64_t>(n);
    ASSERT_EQ(reference.sum(0, number), 1.0) << "seed " << seed;
    ptseq::halton g(1, bases);
    g.scramble(seed);
    g.seek(number);
    double x = 0;
    g.draw(1, &x);
    EXPECT_EQ(x, std::nextafter(1.0, 0.0)) << "seed " << seed;
    ptseq::halton bulk(1, bases);
    bulk.scramble(seed);
    bulk.seek(number - 5);
    const std::vector<double> run = draw(bulk, 6);
    EXPECT_EQ(run[5], x) << "seed " << seed;
    return;
  }
  FAIL() << "no seed below 100 keeps the number within 64 bits";
}

// The same seed gives the same points through a copy, a fresh object and
// the C handle; the index is kept, another seed gives other points.
TEST(Scrambled, ReproducibleEverywhere) {
  ptseq::halton g(5);
  g.seek(40);
  g.scramble(99);
  EXPECT_TRUE(g.scrambled());
  EXPECT_EQ(g.seed(), 99u);
  EXPECT_EQ(g.index(), 40u);
  const std::vector<double> first = draw(g, 64);

  ptseq::halton fresh(5);
  fresh.scramble(99);
  fresh.seek(40);
  EXPECT_EQ(draw(fresh, 64), first);

  ptseq_halton_t *h = nullptr;
  char err[200] = "";
  ASSERT_EQ(ptseq_halton_new(&h, 5, nullptr, nullptr, nullptr, err, sizeof err), PTSEQ_OK) << err;
  ASSERT_EQ(ptseq_halton_scramble(h, 99, err, sizeof err), PTSEQ_OK) << err;
  ASSERT_EQ(ptseq_halton_seek(h, 40, err, sizeof err), PTSEQ_OK) << err;
  std::vector<double> from_c(64 * 5);
  ASSERT_EQ(ptseq_halton_next(h, 64, from_c.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK) << err;
  EXPECT_EQ(from_c, first);
  ptseq_halton_free(h);

  ptseq::reverse_halton r(5), r_again(5);
  r.scramble(99);
  r_again.scramble(99);
  ptseq_reverse_halton_t *rh = nullptr;
  ASSERT_EQ(ptseq_reverse_halton_new(&rh, 5, nullptr, err, sizeof err), PTSEQ_OK) << err;
  ASSERT_EQ(ptseq_reverse_halton_scramble(rh, 99, err, sizeof err), PTSEQ_OK) << err;
  const std::vector<double> mirrored = draw(r, 64);
  ASSERT_EQ(ptseq_reverse_halton_next(rh, 64, from_c.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK)
      << err;
  EXPECT_EQ(from_c, mirrored);
  EXPECT_EQ(draw(r_again, 64), mirrored);
  ptseq_reverse_halton_free(rh);

  ptseq::halton other(5);
  other.scramble(100);
  other.seek(40);
  EXPECT_NE(draw(other, 64), first);
}

// A base above 65536 is refused, and the object stays as it was.
TEST(Scrambled, RefusedBaseLeavesTheObjectUnscrambled) {
  ptseq::halton g(2, {3, 65537});
  ptseq::halton plain = g;
  std::string text;
  try {
    g.scramble(1);
  } catch (const ptseq::error &e) {
    text = e.what();
  }
  EXPECT_EQ(
      text,
      "scrambling takes bases up to 65536, whose digit permutations fit in memory (got bases[1] = 65537)");
  EXPECT_FALSE(g.scrambled());
  EXPECT_EQ(draw(g, 20), draw(plain, 20));

  ptseq_reverse_halton_t *rh = nullptr;
  const int bases[] = {2147483647};
  char err[200] = "";
  ASSERT_EQ(ptseq_reverse_halton_new(&rh, 1, bases, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_reverse_halton_scramble(rh, 1, err, sizeof err), PTSEQ_NO_MEMORY);
  EXPECT_EQ(std::string(err),
            "scrambling takes bases up to 65536, whose digit permutations fit in memory (got bases[0] = "
            "2147483647)");
  ptseq_reverse_halton_free(rh);
}

// Over many seeds, a coordinate of a fixed point is uniform on [0, 1): a
// chi-squared test over 20 cells of 2000 seeds each, for several points and
// dimensions, at significance 0.001 (critical value 43.82 for 19 degrees of
// freedom). The seeds are fixed, so the test is deterministic.
TEST(Scrambled, CoordinatesAreUniformOverSeeds) {
  const int cells = 20, seeds = 2000, dim = 6;
  const double critical = 43.82;
  const uint64_t indices[] = {0, 1, 17, 1000, (uint64_t{1} << 40) + 3};
  for (int family = 0; family < 2; family++) {
    std::vector<std::vector<std::vector<int>>> counts(
        std::size(indices), std::vector<std::vector<int>>(dim, std::vector<int>(cells)));
    const ptseq::halton plain(dim);
    const ptseq::reverse_halton mirrored(dim);
    for (int s = 0; s < seeds; s++) {
      ptseq::halton g = plain;
      ptseq::reverse_halton r = mirrored;
      g.scramble(1000 + static_cast<uint64_t>(s));
      r.scramble(1000 + static_cast<uint64_t>(s));
      for (std::size_t i = 0; i < std::size(indices); i++) {
        std::vector<double> x(dim);
        if (family == 0) {
          g.seek(indices[i]);
          g.draw(1, x.data());
        } else {
          r.seek(indices[i]);
          r.draw(1, x.data());
        }
        for (int d = 0; d < dim; d++) counts[i][d][static_cast<int>(x[d] * cells)]++;
      }
    }
    for (std::size_t i = 0; i < std::size(indices); i++) {
      for (int d = 0; d < dim; d++) {
        const double expected = static_cast<double>(seeds) / cells;
        double chi2 = 0;
        for (int c : counts[i][d]) chi2 += (c - expected) * (c - expected) / expected;
        EXPECT_LT(chi2, critical) << (family == 0 ? "halton" : "reverse halton") << " index " << indices[i]
                                  << " dimension " << d;
      }
    }
  }
}

// Randomized quasi-Monte Carlo with error bars: 32 replicates of 4096 points
// in 8 dimensions. The mean is within 4 standard errors of the exact 1, and
// the standard error beats plain Monte Carlo on the same 32 * 4096 points,
// whose standard error is sigma / sqrt(32 * 4096) with sigma^2 known exactly.
TEST(Scrambled, EstimatesCarryHonestErrorBars) {
  const int replicates = 32, points = 4096, dim = 8;
  struct {
    const char *name;
    double (*f)(const double *x);
    double variance;  // of f(U) for U uniform on [0, 1)^8
    double gain;      // the least ratio of Monte Carlo's to our standard error
  } cases[] = {
      {"smooth product",
       [](const double *x) {
         double p = 1;
         for (int i = 0; i < 8; i++) p *= 1 + (x[i] - 0.5) / ((i + 1.0) * (i + 1.0));
         return p;
       },
       [] {
         double m = 1;
         for (int i = 1; i <= 8; i++) m *= 1 + 1.0 / (12.0 * std::pow(i, 4));
         return m - 1;
       }(),
       20.0},
      {"product of |4x - 2|",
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
      ptseq::halton g(dim);
      g.scramble(20240 + static_cast<uint64_t>(r));
      const std::vector<double> x = draw(g, points);
      double sum = 0;
      for (int k = 0; k < points; k++) sum += c.f(&x[static_cast<std::size_t>(k) * dim]);
      means.push_back(sum / points);
    }
    const double mean = std::accumulate(means.begin(), means.end(), 0.0) / replicates;
    double spread = 0;
    for (double m : means) spread += (m - mean) * (m - mean);
    const double standard_error = std::sqrt(spread / (replicates - 1) / replicates);
    const double monte_carlo = std::sqrt(c.variance / (static_cast<double>(replicates) * points));
    EXPECT_LT(std::fabs(mean - 1.0), 4 * standard_error) << c.name << ": mean " << mean;
    EXPECT_GT(monte_carlo / standard_error, c.gain) << c.name << ": standard error " << standard_error;
    std::printf("%s: mean %.6f, standard error %.3g, %.1f x smaller than Monte Carlo\n", c.name, mean,
                standard_error, monte_carlo / standard_error);
  }
}

}  // namespace
