// Halton and reverse Halton objects in many dimensions: default primes past
// the module's table of 1600, tables shared between dimensions of one base
// and made on the first bulk draw giving the plain formula's bits, the
// words offsets, steps and seed, and the last index drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/reversehalton.hpp"
#include "tests/support/channel_capture.h"

namespace {

// The digit loop on a 64-bit number, digits least significant first, each
// added as digit * x + r (plain) or r + (b - a) * x for a nonzero a
// (mirrored), with x = 1 / b, then x / b; a sum that rounds to 1 or more is
// the largest double below 1.
double plain_inverse(std::uint64_t n, int base) {
  const std::uint64_t b = static_cast<std::uint64_t>(base);
  double x = 1.0 / base, r = 0.0;
  for (; n != 0; n /= b, x = x / base) r = static_cast<double>(n % b) * x + r;
  return std::min(r, std::nextafter(1.0, 0.0));
}

double mirrored_inverse(std::uint64_t n, int base) {
  const std::uint64_t b = static_cast<std::uint64_t>(base);
  double x = 1.0 / base, s = 0.0;
  for (; n != 0; n /= b, x = x / base) {
    if (n % b != 0) s = s + static_cast<double>(b - n % b) * x;
  }
  return std::min(s, std::nextafter(1.0, 0.0));
}

// The first count primes by trial division.
std::vector<int> primes_by_trial_division(std::size_t count) {
  std::vector<int> primes;
  for (int n = 2; primes.size() < count; n++) {
    bool prime = true;
    for (int p : primes) {
      if (p * p > n) break;
      if (n % p == 0) {
        prime = false;
        break;
      }
    }
    if (prime) primes.push_back(n);
  }
  return primes;
}

TEST(HaltonDefaults, BasesAreTheFirstPrimesInAnyDimension) {
  const std::vector<int> primes = primes_by_trial_division(20000);
  const struct {
    const char *name;
    std::vector<int> bases;
  } cases[] = {
      {"halton 1700", ptseq::halton(1700).bases()},
      {"halton 20000", ptseq::halton(20000).bases()},
      {"reverse halton 1700", ptseq::reverse_halton(1700).bases()},
      {"halton 1700 again (the shared sieve)", ptseq::halton(1700).bases()},
  };
  for (const auto &c : cases) {
    ASSERT_FALSE(c.bases.empty()) << c.name;
    EXPECT_EQ(c.bases, std::vector<int>(primes.begin(), primes.begin() + c.bases.size())) << c.name;
  }
  // A zero base takes the (d + 1)-th prime at any d; the others stay.
  std::vector<int> given(1700, 7);
  given[0] = given[1600] = given[1699] = 0;
  const ptseq::halton g(1700, given);
  EXPECT_EQ(g.bases()[0], 2);
  EXPECT_EQ(g.bases()[1], 7);
  EXPECT_EQ(g.bases()[1600], primes[1600]);
  EXPECT_EQ(g.bases()[1699], primes[1699]);
}

// Many dimensions over few bases (each base's tables shared) and the first
// bulk draw after construction (which makes the low-digit tables): every
// coordinate is the plain formula's, in both layouts, from two objects
// drawn in turns so that they read the same shared tables.
TEST(HaltonDefaults, SharedTablesGiveThePlainFormula) {
  const int dim = 300;
  std::vector<int> bases(dim);
  std::vector<std::uint64_t> offsets(dim), steps(dim);
  const int few[] = {2, 3, 64, 65, 13499};
  for (int d = 0; d < dim; d++) {
    bases[d] = few[d % 5];
    offsets[d] = static_cast<std::uint64_t>(d) * 977;
    steps[d] = 1 + static_cast<std::uint64_t>(d % 3);
  }
  ptseq::halton a(dim, bases, offsets, steps);
  ptseq::reverse_halton r(dim, bases);
  const std::uint64_t n = 700, starts[] = {0, 4095, (std::uint64_t{1} << 40) - 100};
  for (std::uint64_t start : starts) {
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      a.seek(start);
      r.seek(start);
      std::vector<double> x(n * dim), y(n * dim);
      a.draw(n, x.data(), order, 1);
      r.draw(n, y.data(), order, 1);
      for (std::uint64_t k = 0; k < n; k++) {
        for (int d = 0; d < dim; d++) {
          const std::size_t at = order == ptseq::layout::rows ? k * dim + d : d * n + k;
          const std::uint64_t index = start + 2 * k;
          ASSERT_EQ(x[at], plain_inverse(offsets[d] + index * steps[d], bases[d]))
              << "start " << start << " point " << k << " dimension " << d;
          ASSERT_EQ(y[at], mirrored_inverse(index, bases[d]))
              << "start " << start << " point " << k << " dimension " << d;
        }
      }
    }
  }
}

// The module's start in many dimensions of one base gives the same points
// as before it shared its tables: the plain formula on 32-bit numbers.
TEST(HaltonDefaults, ModuleInManyDimensionsOfOneBase) {
  ptseq_test::channel_capture channel;
  const int dim = 20000;
  const std::vector<int> twos(dim, 2), zeros(dim, 0), ones(dim, 1);
  halton_start(dim, twos.data(), zeros.data(), ones.data());
  ASSERT_TRUE(halton_isstart()) << channel.last_error();
  std::vector<double> point(dim), column(static_cast<std::size_t>(dim) * 40);
  halton(123456, point.data());
  halton_columns(1000, 40, 2, column.data());
  halton_stop();
  for (int d = 0; d < dim; d += 997) {
    EXPECT_EQ(point[d], plain_inverse(123456, 2)) << d;
    for (int k = 0; k < 40; k++)
      EXPECT_EQ(column[static_cast<std::size_t>(d) * 40 + k], plain_inverse(1000 + 3 * k, 2))
          << d << " " << k;
  }
}

// offsets and steps are the per-dimension parameters (step 1 consecutive),
// the draw's leap the points left out, seed the scrambling's seed.
TEST(HaltonDefaults, OffsetsStepsLeapAndSeed) {
  ptseq::halton g(2, {2, 3}, {5, 7}, {1, 4});
  EXPECT_EQ(g.offsets(), (std::vector<std::uint64_t>{5, 7}));
  EXPECT_EQ(g.steps(), (std::vector<std::uint64_t>{1, 4}));
  const ptseq::halton defaults(3);
  EXPECT_EQ(defaults.offsets(), std::vector<std::uint64_t>(3, 0));
  EXPECT_EQ(defaults.steps(), std::vector<std::uint64_t>(3, 1));
  g.seek(10);
  std::vector<double> out(4);
  g.draw(2, out.data(), ptseq::layout::rows, 2);  // indices 10 and 13
  EXPECT_EQ(out[2], plain_inverse(5 + 13, 2));
  EXPECT_EQ(out[3], plain_inverse(7 + 13 * 4, 3));
  EXPECT_EQ(g.index(), 16u);
  EXPECT_EQ(g.seed(), 0u);
  g.scramble(41);
  EXPECT_EQ(g.seed(), 41u);
  ptseq::reverse_halton r(2);
  r.scramble(43);
  EXPECT_EQ(r.seed(), 43u);
}

// The last index is drawable, also where the number offset + k * step is
// 2^64 - 1, and the draw that ends there leaves the object at the end.
TEST(HaltonDefaults, LastIndexIsDrawable) {
  const struct {
    const char *name;
    std::vector<std::uint64_t> offsets, steps;
    std::uint64_t index_max;
  } cases[] = {
      {"defaults", {0, 0}, {1, 1}, UINT64_MAX - 1},
      {"offset 2^64 - 1", {UINT64_MAX, 0}, {1, 1}, 0},
      {"step 3 from 1", {1, 0}, {3, 1}, (UINT64_MAX - 1) / 3},
  };
  for (const auto &c : cases) {
    ptseq::halton g(2, {2, 5}, c.offsets, c.steps);
    ASSERT_EQ(g.index_max(), c.index_max) << c.name;
    EXPECT_EQ(g.limits().index_max, c.index_max) << c.name;
    g.seek(c.index_max);
    std::vector<double> out(2, -1.0);
    g.draw(1, out.data());
    EXPECT_EQ(out[0], plain_inverse(c.offsets[0] + c.index_max * c.steps[0], 2)) << c.name;
    EXPECT_EQ(out[1], plain_inverse(c.offsets[1] + c.index_max * c.steps[1], 5)) << c.name;
    EXPECT_EQ(g.index(), c.index_max + 1) << c.name;
    EXPECT_THROW(g.draw(1, out.data()), ptseq::error) << c.name;
  }
}

}  // namespace
