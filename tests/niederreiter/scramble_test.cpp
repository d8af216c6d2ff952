// Scrambled Niederreiter points: the nets of the unscrambled points stay
// nets, each coordinate is uniform over the seeds, the same seed gives the
// same points through every path, and replicates give error bars that plain
// Monte Carlo cannot match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "niederreiter/niederreiter.hpp"
#include "niederreiter/niederreiter_engine_internal.h"
#include "niederreiter/niederreiter_handle.h"

namespace {

std::uint64_t power(std::uint64_t q, int k) {
  std::uint64_t p = 1;
  for (int i = 0; i < k; ++i) p *= q;
  return p;
}

}  // namespace

// The first q^m points of the sequence over polynomials of degrees e_i form
// a (t, m, s)-net, t = sum of (e_i - 1): every box of the first d_i digits
// in dimension i, d_1 + ... + d_s = m - t, holds exactly q^t points. Linear
// matrix scrambling and a digital shift keep that, for every seed.
TEST(NiederreiterScramble, ScrambledPointsKeepTheNetsOfTheUnscrambledOnes) {
  const struct {
    int base, dim, t, m;
  } cases[] = {
      // Degrees in order: base 2: 1 1 2 3; base 3: 1 1 1 2 2; base 4: 1 1 1 1 2 2; base 7: 1 1 1 1.
      {2, 4, 3, 11},
      {3, 5, 2, 7},
      {4, 6, 2, 6},
      {7, 4, 0, 4},
  };
  for (const auto &c : cases) {
    for (std::uint64_t seed : {1u, 2026u}) {
      ptseq::niederreiter g(c.dim, c.base);
      g.scramble(seed);
      ASSERT_TRUE(g.scrambled());
      const int digits = g.digit_count();
      const std::uint64_t count = power(c.base, c.m);
      // The leading m - t digits of each coordinate of each point.
      std::vector<std::vector<std::uint64_t>> top(count, std::vector<std::uint64_t>(c.dim));
      for (std::uint64_t n = 0; n < count; ++n) {
        g.seek(n);
        for (int i = 0; i < c.dim; ++i) top[n][i] = g.numerator(i) / power(c.base, digits - (c.m - c.t));
      }
      std::vector<int> d(c.dim, 0);
      d[0] = c.m - c.t;
      while (true) {
        std::vector<int> per_box(power(c.base, c.m - c.t), 0);
        for (const auto &point : top) {
          std::uint64_t box = 0;
          for (int i = 0; i < c.dim; ++i)
            box = box * power(c.base, d[i]) + point[i] / power(c.base, c.m - c.t - d[i]);
          ++per_box[box];
        }
        for (std::size_t b = 0; b < per_box.size(); ++b) {
          ASSERT_EQ(per_box[b], static_cast<int>(power(c.base, c.t)))
              << "base " << c.base << ", seed " << seed << ", box " << b << " of split "
              << ::testing::PrintToString(d);
        }
        // Next composition of m - t into dim parts.
        const int last = c.dim - 1;
        if (d[last] == c.m - c.t) break;
        int i = last - 1;
        while (d[i] == 0) --i;
        --d[i];
        d[i + 1] = d[last] + 1;
        if (i + 1 != last) d[last] = 0;
      }
    }
  }
}

// Over seeds 0 ... 999, coordinate i of point n falls into each of 10 equal
// bins about equally often: the chi-squared statistic (9 degrees of
// freedom) stays below 33.72, its 0.01 % critical value (small, as 24 cases
// are checked). The seeds are fixed, so the test is deterministic.
TEST(NiederreiterScramble, EachCoordinateIsUniformOverTheSeeds) {
  const int seeds = 1000, bins = 10, dim = 3;
  for (int base : {2, 3, 4, 7}) {
    for (std::uint64_t n : {5u, 1000u}) {
      std::vector<std::vector<int>> hits(dim, std::vector<int>(bins, 0));
      for (int seed = 0; seed < seeds; ++seed) {
        ptseq::niederreiter g(dim, base);
        g.seek(n);
        g.scramble(static_cast<std::uint64_t>(seed));
        std::vector<double> x(dim);
        g.draw(1, x.data());
        for (int i = 0; i < dim; ++i) ++hits[i][static_cast<int>(x[i] * bins)];
      }
      const double expected = static_cast<double>(seeds) / bins;
      for (int i = 0; i < dim; ++i) {
        double chi2 = 0;
        for (int h : hits[i]) chi2 += (h - expected) * (h - expected) / expected;
        EXPECT_LT(chi2, 33.72) << "base " << base << ", point " << n << ", dimension " << i;
      }
    }
  }
}

// The same seed gives the same points through the object and the handle,
// in bulk or one by one, before or after a seek; scrambling again with the
// same seed changes nothing, another seed changes every coordinate's points.
TEST(NiederreiterScramble, SameSeedSamePointsAnotherSeedOtherPoints) {
  for (int base : {2, 3, 7, 9, 49}) {
    const int dim = 6, n = 200;
    ptseq::niederreiter g(dim, base);
    g.seek(17);
    g.scramble(42);
    std::vector<double> bulk(n * dim);
    g.draw(n, bulk.data());

    ptseq_niederreiter_t *h = nullptr;
    char err[256];
    ASSERT_EQ(ptseq_niederreiter_new(&h, dim, base, 17, nullptr, nullptr, err, sizeof err), PTSEQ_OK);
    ASSERT_EQ(ptseq_niederreiter_scramble(h, 42, err, sizeof err), PTSEQ_OK);
    std::vector<double> handle(n * dim);
    ASSERT_EQ(ptseq_niederreiter_next(h, n, handle.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
    ptseq_niederreiter_free(h);
    EXPECT_EQ(handle, bulk) << base;

    ptseq::niederreiter one(dim, base);
    one.seek(17);
    one.scramble(7);
    one.scramble(42);
    for (int k = 0; k < n; ++k) {
      if (k % 37 == 0) one.seek(17 + k);
      std::vector<double> x(dim);
      one.draw(1, x.data());
      for (int i = 0; i < dim; ++i) ASSERT_EQ(x[i], bulk[k * dim + i]) << base << ", point " << k;
    }

    ptseq::niederreiter other(dim, base);
    other.seek(17);
    other.scramble(43);
    std::vector<double> different(n * dim);
    other.draw(n, different.data());
    for (int i = 0; i < dim; ++i) {
      int same = 0;
      for (int k = 0; k < n; ++k) same += different[k * dim + i] == bulk[k * dim + i];
      EXPECT_LT(same, n / 10) << base << ", dimension " << i;
    }
  }
}

// Randomized quasi-Monte Carlo: 32 replicates (seeds 1000 ... 1031) of 4096
// points in 8 dimensions. The mean of each replicate's estimate is within 4
// standard errors of the exact mean 1, and its standard error beats plain
// Monte Carlo's with the same 32 * 4096 points by the factor given:
// f(x) = prod (1 + (x_i - 1/2) / i^2) has variance prod (1 + 1 / (12 i^4)) - 1,
// g(x) = prod |4 x_i - 2| has variance (4/3)^8 - 1.
TEST(NiederreiterScramble, ReplicatesEstimateWithinFourStandardErrorsAndBeatMonteCarlo) {
  const int replicates = 32, points = 4096, dim = 8;
  double smooth_variance = 1.0;
  for (int i = 1; i <= dim; ++i) smooth_variance *= 1.0 + 1.0 / (12.0 * std::pow(i, 4));
  smooth_variance -= 1.0;
  const double kink_variance = std::pow(4.0 / 3.0, dim) - 1.0;
  const struct {
    const char *name;
    std::function<double(const double *)> f;
    double variance, factor;
  } integrands[] = {
      {"smooth",
       [](const double *x) {
         double p = 1;
         for (int i = 0; i < 8; ++i) p *= 1 + (x[i] - 0.5) / ((i + 1.0) * (i + 1.0));
         return p;
       },
       smooth_variance, 20.0},
      {"kink",
       [](const double *x) {
         double p = 1;
         for (int i = 0; i < 8; ++i) p *= std::fabs(4 * x[i] - 2);
         return p;
       },
       kink_variance, 1.5},
  };
  for (int base : {2, 3}) {
    for (const auto &integrand : integrands) {
      std::vector<double> estimates;
      for (int r = 0; r < replicates; ++r) {
        ptseq::niederreiter g(dim, base);
        g.scramble(1000 + static_cast<std::uint64_t>(r));
        std::vector<double> x(static_cast<std::size_t>(points) * dim);
        g.draw(points, x.data());
        double sum = 0;
        for (int k = 0; k < points; ++k) sum += integrand.f(&x[static_cast<std::size_t>(k) * dim]);
        estimates.push_back(sum / points);
      }
      double mean = 0;
      for (double e : estimates) mean += e;
      mean /= replicates;
      double spread = 0;
      for (double e : estimates) spread += (e - mean) * (e - mean);
      const double standard_error = std::sqrt(spread / (replicates - 1) / replicates);
      const double monte_carlo_error =
          std::sqrt(integrand.variance / (static_cast<double>(replicates) * points));
      EXPECT_LT(std::fabs(mean - 1.0), 4 * standard_error) << "base " << base << ", " << integrand.name;
      EXPECT_GT(monte_carlo_error / standard_error, integrand.factor)
          << "base " << base << ", " << integrand.name << ": mean " << mean << ", error " << standard_error;
    }
  }
}

// seed() is the scrambling seed only: 0 and unscrambled at first, the last
// seed given after scramble, kept by copies and by seek and reset, which
// leave the scrambling in place (the points after reset are the scrambled
// points of index 0 again).
TEST(NiederreiterScramble, SeedIsTheLastScramblingSeedAndCopiesKeepIt) {
  const struct {
    int base;
    std::vector<std::uint64_t> seeds;
  } cases[] = {{2, {}}, {3, {0}}, {9, {5, 77}}, {49, {~std::uint64_t{0}}}};
  for (const auto &c : cases) {
    ptseq::niederreiter g(3, c.base);
    for (std::uint64_t seed : c.seeds) g.scramble(seed);
    const std::uint64_t expected = c.seeds.empty() ? 0 : c.seeds.back();
    EXPECT_EQ(g.seed(), expected) << c.base;
    EXPECT_EQ(g.scrambled(), !c.seeds.empty()) << c.base;
    std::vector<double> first(3), again(3);
    g.draw(1, first.data());
    g.seek(40);
    g.reset();
    EXPECT_EQ(g.index(), 0u) << c.base;
    ptseq::niederreiter copy = g;
    copy.draw(1, again.data());
    EXPECT_EQ(copy.seed(), expected) << c.base;
    EXPECT_EQ(again, first) << c.base << ": reset keeps the scrambling";
    ptseq::niederreiter assigned(1, 2);
    assigned = g;
    EXPECT_EQ(assigned.seed(), expected) << c.base;
    EXPECT_EQ(assigned.scrambled(), g.scrambled()) << c.base;
  }
}

// Scrambled draws keep the digits of every dimension side by side in lanes
// (two to five words of them over these bases, prime and not) and step them
// by the dense columns of the scrambled matrices: from every start, in rows
// and in columns, through blocks, carries and the last index, they give the
// values seek computes digit by digit from the same matrices.
TEST(NiederreiterScramble, ScrambledBulkDrawsAreTheValuesSeekComputes) {
  struct scrambled_case {
    int base, dim;
    std::uint64_t seed;
  };
  const scrambled_case cases[] = {{3, 50, 1},  {5, 13, 20261221}, {7, 12, 7},   {7, 50, 99},
                                  {9, 21, 3},  {11, 4, 5},        {25, 50, 11}, {27, 9, 13},
                                  {31, 1, 17}, {49, 50, 2},       {49, 3, 19},  {47, 7, 23}};
  for (const scrambled_case &c : cases) {
    ptseq::niederreiter probe(c.dim, c.base);
    probe.scramble(c.seed);
    const std::uint64_t q = static_cast<std::uint64_t>(c.base);
    const double scale = 1.0 / static_cast<double>(power(q, probe.digit_count()));
    for (std::uint64_t first :
         {std::uint64_t{0}, q - 1, q * q - 2, q * q * q - q - 1, probe.index_max() - q * q}) {
      const std::uint64_t n = std::min<std::uint64_t>(2 * q * q + 3, probe.index_max() - first + 1);
      ptseq::niederreiter g(c.dim, c.base);
      g.seek(first);
      g.scramble(c.seed);
      ptseq::niederreiter h = g;
      std::vector<double> rows(n * c.dim), columns(n * c.dim);
      g.draw(n, rows.data());
      h.draw(n, columns.data(), ptseq::layout::columns);
      for (std::uint64_t k = 0; k < n; ++k) {
        probe.seek(first + k);
        for (int i = 0; i < c.dim; ++i) {
          const double expected = static_cast<double>(probe.numerator(i)) * scale;
          ASSERT_EQ(rows[k * c.dim + i], expected)
              << "base " << c.base << ", seed " << c.seed << ", index " << first + k << ", dim " << i;
          ASSERT_EQ(columns[k + i * n], expected)
              << "base " << c.base << ", seed " << c.seed << ", index " << first + k << ", dim " << i;
        }
      }
    }
  }
}

#ifdef PTSEQ_NIED_AVX2
// Where the processor has AVX2, the scrambled draws in bases 5 ... 49 whose
// digits fill at most 32 lanes keep them in slots of a vector each: the
// same bytes and the same numerators as the lane draws, through blocks and
// carries of every counter digit, single points, leaps, rows of fewer than
// four and of any count of coordinates, columns, and up to the last index.
TEST(NiederreiterScramble, SlotDrawsGiveTheBytesOfTheLaneDraws) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  const struct {
    int base, dim;
    std::uint64_t seed;
  } cases[] = {{5, 1, 3},   {5, 22, 8},  {7, 3, 5},   {7, 10, 6},  {7, 50, 7},  {9, 4, 9},
               {9, 13, 10}, {25, 5, 11}, {25, 50, 4}, {49, 2, 12}, {49, 10, 2}, {49, 50, 13}};
  for (const auto &c : cases) {
    const std::uint64_t q = static_cast<std::uint64_t>(c.base);
    for (std::uint64_t first : {std::uint64_t{0}, q * q - 3, q * q * q - 2 * q, std::uint64_t{1} << 40}) {
      std::vector<double> x[2];
      std::vector<std::uint64_t> numerators[2];
      for (int slots = 0; slots < 2; ++slots) {
        ptseq::nied_avx2_allowed = slots == 1;
        ptseq::niederreiter g(c.dim, c.base);
        g.seek(first);
        g.scramble(c.seed);
        const std::uint64_t n = 2 * q * q + 5;
        std::vector<double> out(n * c.dim);
        // The points drawn, and the numerators of the next point while there is one.
        const auto keep = [&](std::uint64_t count) {
          x[slots].insert(x[slots].end(), out.begin(),
                          out.begin() + static_cast<std::ptrdiff_t>(count * c.dim));
          if (g.index() > g.index_max()) return;
          for (int i = 0; i < c.dim; ++i) numerators[slots].push_back(g.numerator(i));
        };
        g.draw(n, out.data());
        keep(n);
        g.draw(n, out.data(), ptseq::layout::columns);
        keep(n);
        for (int k = 0; k < 3; ++k) {
          g.draw(1, out.data());
          keep(1);
        }
        g.draw(q + 2, out.data(), ptseq::layout::rows, q - 1);
        keep(q + 2);
        g.seek(g.index_max() - q * q);
        g.draw(q * q, out.data(), ptseq::layout::columns);
        keep(q * q);
        g.draw(1, out.data());
        keep(1);
      }
      ptseq::nied_avx2_allowed = true;
      ASSERT_EQ(x[0].size(), x[1].size());
      EXPECT_EQ(0, std::memcmp(x[0].data(), x[1].data(), x[0].size() * sizeof(double)))
          << "base " << c.base << ", dim " << c.dim << ", first " << first;
      EXPECT_EQ(numerators[0], numerators[1])
          << "base " << c.base << ", dim " << c.dim << ", first " << first;
    }
  }
}

// Bases 3 and 27 keep their 33rd lane apart from the slot, bases 3, 5 and 7
// draw by blocks of q^2 points, and the slots serve plain draws too: plain
// and scrambled, the same bytes and numerators as the block tables and the
// lanes, through the top lane's carries, blocks started anywhere, every
// counter digit's carry, single points, leaps, rows of any count of
// coordinates, columns and the last index.
TEST(NiederreiterScramble, SlotDrawsOfEveryBaseGiveTheBytesOfTheOtherDraws) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  const struct {
    int base, dim;
  } cases[] = {{3, 1},  {3, 2},  {3, 3},   {3, 4},   {3, 5},  {3, 6},  {3, 7}, {3, 12},
               {3, 33}, {3, 50}, {5, 3},   {5, 12},  {7, 4},  {7, 50}, {9, 6}, {25, 9},
               {27, 1}, {27, 4}, {27, 10}, {27, 50}, {49, 5}, {49, 50}};
  for (const auto &c : cases) {
    const std::uint64_t q = static_cast<std::uint64_t>(c.base);
    for (const bool scrambled : {false, true}) {
      for (std::uint64_t first :
           {std::uint64_t{0}, q * q - 3, q * q * q * q * q - 7, std::uint64_t{1} << 40}) {
        std::vector<double> x[2];
        std::vector<std::uint64_t> numerators[2];
        for (int slots = 0; slots < 2; ++slots) {
          ptseq::nied_avx2_allowed = slots == 1;
          ptseq::niederreiter g(c.dim, c.base);
          g.seek(first);
          if (scrambled) g.scramble(static_cast<std::uint64_t>(c.base * 100 + c.dim));
          // Long draws (plain ones take the slots from 64 points on) and short ones.
          const std::uint64_t n = 3 * q * q + 70, end_run = 2 * q * q + 70;
          std::vector<double> out(n * c.dim);
          const auto keep = [&](std::uint64_t count) {
            x[slots].insert(x[slots].end(), out.begin(),
                            out.begin() + static_cast<std::ptrdiff_t>(count * c.dim));
            if (g.index() > g.index_max()) return;
            for (int i = 0; i < c.dim; ++i) numerators[slots].push_back(g.numerator(i));
          };
          g.draw(n, out.data());
          keep(n);
          g.draw(n, out.data(), ptseq::layout::columns);
          keep(n);
          g.draw(2, out.data());
          keep(2);
          g.draw(q + 2, out.data(), ptseq::layout::rows, q - 1);
          keep(q + 2);
          // Into the carry of the highest counter digit, then up to the last index.
          g.seek((g.index_max() + 1) / q - q * q - 3);
          g.draw(end_run, out.data());
          keep(end_run);
          g.seek(g.index_max() - end_run + 1);
          g.draw(end_run, out.data());
          keep(end_run);
          g.seek(g.index_max() - q * q - 1);
          g.draw(q * q + 2, out.data(), ptseq::layout::columns);
          keep(q * q + 2);
        }
        ptseq::nied_avx2_allowed = true;
        ASSERT_EQ(x[0].size(), x[1].size());
        EXPECT_EQ(0, std::memcmp(x[0].data(), x[1].data(), x[0].size() * sizeof(double)))
            << "base " << c.base << ", dim " << c.dim << ", scrambled " << scrambled << ", first " << first;
        EXPECT_EQ(numerators[0], numerators[1])
            << "base " << c.base << ", dim " << c.dim << ", scrambled " << scrambled << ", first " << first;
      }
    }
  }
}
#endif
