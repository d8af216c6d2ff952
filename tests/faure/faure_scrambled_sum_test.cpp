// The side-by-side sums of scrambled Faure runs: every kernel this processor
// runs gives, lane by lane, the double of the one-coordinate sum in the
// point-by-point order (one point, or two consecutive ones with their
// digits stepped modulo q), and runs of consecutive points that use them
// give the bytes of points drawn one at a time, in bases with one-byte and
// with four-byte digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "faure/faure.hpp"
#include "faure/faure_engine_internal.h"
#include "faure/faure_engine_runs_internal.h"

namespace {

using ptseq::detail::faure_runs::scrambled_values;
using ptseq::detail::faure_runs::sum_kernel;
using ptseq::detail::faure_runs::sum_kernel_available;
using ptseq::detail::faure_runs::SUM_LANES;

constexpr double BELOW_ONE = 1.0 - 1.0 / 9007199254740992.0;

// q^-(j + 1) by repeated division, as the draws form the weights.
std::vector<double> weights_for(int q, int k) {
  std::vector<double> w(k);
  double x = 1.0 / static_cast<double>(q);
  for (int j = 0; j < k; j++) {
    w[j] = x;
    x = x / static_cast<double>(q);
  }
  return w;
}

// Coordinate i's value: digit 0 times its weight, then each further digit's
// product added to the sum, kept below 1.
double one_sum(const std::vector<std::int32_t> &z, std::size_t stride, std::size_t i,
               const std::vector<double> &w) {
  double r = static_cast<double>(z[i]) * w[0];
  for (std::size_t j = 1; j < w.size(); j++) r = static_cast<double>(z[j * stride + i]) * w[j] + r;
  return r < 1.0 ? r : BELOW_ONE;
}

template <typename Digit>
std::vector<double> kernel_values(sum_kernel kernel, const std::vector<std::int32_t> &z, std::size_t stride,
                                  std::size_t count, const std::vector<double> &w) {
  const std::vector<Digit> digits(z.begin(), z.end());
  // One value past count, which the kernel must leave alone.
  std::vector<double> out(count + 1, -1.0);
  scrambled_values(kernel, digits.data(), stride, count, w.data(), static_cast<int>(w.size()), out.data());
  return out;
}

TEST(FaureScrambledSum, EveryKernelGivesTheOneCoordinateSumInEveryLane) {
  struct {
    int q;
    bool narrow;  // digits fit in a byte
  } bases[] = {{2, true}, {3, true}, {11, true}, {41, true}, {127, true}, {131, false}, {1009, false}};
  const std::size_t counts[] = {1, 2, 3, 4, 5, 7, 9, 10, 15, 16, 17, 31, 32, 33, 40, 63, 100};
  std::mt19937_64 random(20260101);
  for (sum_kernel kernel : {sum_kernel::baseline, sum_kernel::avx2}) {
    if (!sum_kernel_available(kernel)) continue;
    for (const auto &b : bases) {
      const int k = ptseq::detail::faure_scramble_digits(b.q);
      const std::vector<double> w = weights_for(b.q, k);
      for (std::size_t count : counts) {
        const std::size_t stride = (count + SUM_LANES - 1) / SUM_LANES * SUM_LANES;
        // Random digits, except that coordinate 0 holds q - 1 in every digit,
        // whose sum rounds to 1 in small bases and so is kept below it.
        std::vector<std::int32_t> z(static_cast<std::size_t>(k) * stride);
        for (std::size_t t = 0; t < z.size(); t++)
          z[t] = t % stride == 0 ? b.q - 1
                                 : static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(b.q));
        const std::vector<double> got = b.narrow ? kernel_values<std::uint8_t>(kernel, z, stride, count, w)
                                                 : kernel_values<std::int32_t>(kernel, z, stride, count, w);
        const std::string name = std::string(kernel == sum_kernel::avx2 ? "avx2" : "baseline") + " q " +
                                 std::to_string(b.q) + " count " + std::to_string(count);
        for (std::size_t i = 0; i < count; i++)
          ASSERT_EQ(got[i], one_sum(z, stride, i, w)) << name << " lane " << i;
        EXPECT_LT(got[0], 1.0) << name;
        EXPECT_EQ(got[count], -1.0) << name << ": written past the last coordinate";
      }
    }
  }
}

TEST(FaureScrambledSum, EveryKernelGivesTwoConsecutivePointsAndStepsTheirDigits) {
  const int bases[] = {3, 11, 41, 101, 127};
  const std::size_t counts[] = {1, 3, 4, 6, 10, 16, 17, 25, 40};
  std::mt19937_64 random(424242);
  for (sum_kernel kernel : {sum_kernel::baseline, sum_kernel::avx2}) {
    if (!sum_kernel_available(kernel)) continue;
    for (int q : bases) {
      const int k = ptseq::detail::faure_scramble_digits(q);
      const std::vector<double> w = weights_for(q, k);
      for (std::size_t count : counts) {
        const std::size_t stride = (count + SUM_LANES - 1) / SUM_LANES * SUM_LANES;
        const std::size_t size = static_cast<std::size_t>(k) * stride;
        // Digits q - 1 added to q - 1 in lane 0 reach the largest sum the
        // bytes must hold; the others are random.
        std::vector<std::int32_t> z(size), u1(size), u2(size);
        for (std::size_t t = 0; t < size; t++) {
          const bool edge = t % stride == 0;
          z[t] = edge ? q - 1 : static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(q));
          u1[t] = edge ? q - 1 : static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(q));
          u2[t] = static_cast<std::int32_t>(random() % static_cast<std::uint64_t>(q));
        }
        std::vector<std::int32_t> next(size), after(size);
        for (std::size_t t = 0; t < size; t++) {
          next[t] = (z[t] + u1[t]) % q;
          after[t] = (next[t] + u2[t]) % q;
        }
        std::vector<std::uint8_t> digits(z.begin(), z.end());
        const std::vector<std::uint8_t> d1(u1.begin(), u1.end()), d2(u2.begin(), u2.end());
        std::vector<double> first(count + 1, -1.0), second(count + 1, -1.0);
        std::vector<std::uint8_t> spare(size);
        ptseq::detail::faure_runs::scrambled_pair_values(kernel, digits.data(), d1.data(), d2.data(), stride,
                                                         count, w.data(), k, q, first.data(), second.data(),
                                                         spare.data());
        const std::string name = std::string(kernel == sum_kernel::avx2 ? "avx2" : "baseline") + " q " +
                                 std::to_string(q) + " count " + std::to_string(count);
        for (std::size_t i = 0; i < count; i++) {
          ASSERT_EQ(first[i], one_sum(z, stride, i, w)) << name << " first point, lane " << i;
          ASSERT_EQ(second[i], one_sum(next, stride, i, w)) << name << " second point, lane " << i;
        }
        EXPECT_EQ(first[count], -1.0) << name << ": written past the last coordinate";
        EXPECT_EQ(second[count], -1.0) << name << ": written past the last coordinate";
        EXPECT_EQ(std::vector<std::int32_t>(digits.begin(), digits.end()), after) << name;
      }
    }
  }
}

TEST(FaureScrambledSum, RunsGiveThePointsDrawnOneAtATime) {
  // Dimensions in whole and part groups of lanes, bases with byte digits
  // and with wider ones (131, 1009); each run crosses carries over several
  // digits.
  struct {
    int dim, base;
    std::uint64_t first;
  } cases[] = {
      {2, 2, 1021},
      {9, 11, 11 * 11 - 7},
      {10, 11, 1331 - 40},
      {16, 17, 17 * 17 * 17 - 9},
      {33, 37, 37 - 3},
      {40, 41, 41 * 41 - 20},
      {100, 101, 0},
      {101, 101, 101 * 101 - 30},
      {130, 131, 5000},
      {13, 1009, 1009 - 2},
      {10, 11, ~std::uint64_t{0}},
      {40, 41, ~std::uint64_t{0}},
  };
  // Runs of two and three points, and of 61: pairs and a last single
  // point, in rows and through column tiles; runs that end at the last
  // index a draw reaches (2^64 - 2), whose digits must not step past it.
  const std::uint64_t lengths[] = {2, 3, 61};
  const std::uint64_t last = ~std::uint64_t{0} - 1;
  for (const auto &c : cases) {
    for (std::uint64_t n : lengths) {
      const std::uint64_t first = c.first == ~std::uint64_t{0} ? last - (n - 1) : c.first;
      for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
        const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base) + " n " +
                                 std::to_string(n) + (order == ptseq::layout::rows ? " rows" : " columns");
        ptseq::faure g(c.dim, c.base);
        g.scramble(31);
        g.seek(first);
        std::vector<double> run(n * c.dim);
        g.draw(n, run.data(), order);
        g.seek(first);
        for (std::uint64_t p = 0; p < n; p++) {
          std::vector<double> one(c.dim);
          g.draw(1, one.data());
          for (int i = 0; i < c.dim; i++) {
            const double got = order == ptseq::layout::rows ? run[p * c.dim + i] : run[i * n + p];
            ASSERT_EQ(got, one[i]) << name << " point " << p << " coord " << i;
          }
        }
      }
    }
  }
}

}  // namespace
