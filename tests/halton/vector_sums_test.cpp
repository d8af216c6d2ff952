// Where the processor has AVX2, the unscrambled bulk sums of three or more
// high terms go four points to a vector (with the binade shortcut, or term
// by term): the same bytes as the scalar loops, for Halton and reverse
// Halton, near and far numbers, bases with a low-digit table and without,
// with a shortcut and without, leaps and steps, rows and columns, and draws
// that go on from the last; and each value the plain digit loop's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "halton/halton.hpp"
#include "halton/halton_engine_internal.h"
#include "halton/reversehalton.hpp"
#include "tests/halton/plain_inverse.h"

#ifdef PTSEQ_HALTON_AVX2

namespace {

using halton_test::plain_inverse;

// One draw: its size, layout and leap.
struct shape {
  std::uint64_t n;
  ptseq::layout order;
  std::uint64_t leap;
};

// Long enough to cross the wraps of every low part (base 2's table holds
// 4096 numbers), then on from there in columns, with leaps, and short.
const shape SHAPES[] = {{4500, ptseq::layout::rows, 0},
                        {700, ptseq::layout::columns, 0},
                        {301, ptseq::layout::rows, 1},
                        {257, ptseq::layout::columns, 6},
                        {7, ptseq::layout::rows, 0}};

// The bases of a case and, for Halton, its offsets and steps (empty: 0 and 1).
struct draw_case {
  std::string name;
  std::vector<int> bases;
  std::vector<std::uint64_t> offsets, steps;
};

std::vector<int> primes(int count) { return ptseq::halton(count).bases(); }

// Small bases with tables (a shortcut from 8 high digits on), bases above
// 64 without (a shortcut up to base 127, the chain beyond), bases whose
// numbers keep 3 ... 7 high digits, and steps that move the low part by
// more than 1.
std::vector<draw_case> cases() {
  return {
      {"primes 10", primes(10), {}, {}},
      {"primes 100", primes(100), {}, {}},
      {"mixed", {2, 3, 4, 7, 29, 31, 61, 64, 65, 67, 113, 127, 131, 541, 4099, 65521, 2147483647}, {}, {}},
      {"offsets and steps",
       {2, 3, 5, 61, 67, 101, 541},
       {0, 12345, 1, 999999937, 7, 5, 3},
       {3, 1, 4096, 2, 67, 9, 1}}};
}

// Every value the draws of g give from index first on, with the vector
// sums allowed or not; each checked against the digit loop at the number
// offset + index * step.
template <typename Generator>
void draw_all(Generator g, const draw_case &c, std::uint64_t first, bool vector, bool mirrored,
              std::vector<double> &all) {
  ptseq::halton_avx2_allowed = vector;
  const std::size_t dims = c.bases.size();
  g.seek(first);
  for (const shape &s : SHAPES) {
    std::vector<double> out(s.n * dims);
    const std::uint64_t at = g.index();
    g.draw(s.n, out.data(), s.order, s.leap);
    all.insert(all.end(), out.begin(), out.end());
    for (std::uint64_t j = 0; j < s.n; j += 37) {
      for (std::size_t d = 0; d < dims; d++) {
        const std::uint64_t k = at + j * (s.leap + 1);
        const std::uint64_t number =
            (c.offsets.empty() ? 0 : c.offsets[d]) + k * (c.steps.empty() ? 1 : c.steps[d]);
        const double x = s.order == ptseq::layout::rows ? out[j * dims + d] : out[d * s.n + j];
        ASSERT_EQ(x, plain_inverse(number, c.bases[d], mirrored))
            << c.name << ", first " << first << ", index " << k << ", dim " << d;
      }
    }
  }
  ptseq::halton_avx2_allowed = true;
}

TEST(HaltonVectorSums, GiveTheBytesOfTheScalarSums) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  const std::uint64_t starts[] = {0,
                                  (std::uint64_t{1} << 20) - 3,
                                  (std::uint64_t{1} << 20) + 5,
                                  std::uint64_t{1} << 40,
                                  (std::uint64_t{1} << 50) - 1000,
                                  (std::uint64_t{1} << 62) - 2048};
  for (const draw_case &c : cases()) {
    const int dims = static_cast<int>(c.bases.size());
    for (std::uint64_t first : starts) {
      // The steps of the last case keep its numbers below 2^64 up to 2^50.
      if (!c.steps.empty() && first > (std::uint64_t{1} << 50)) continue;
      for (int mirrored = 0; mirrored < 2; mirrored++) {
        if (mirrored == 1 && !c.steps.empty()) continue;  // reverse Halton has no offsets or steps
        std::vector<double> x[2];
        for (int vector = 0; vector < 2; vector++) {
          if (mirrored == 1) {
            draw_all(ptseq::reverse_halton(dims, c.bases), c, first, vector == 1, true, x[vector]);
          } else {
            draw_all(ptseq::halton(dims, c.bases, c.offsets, c.steps), c, first, vector == 1, false,
                     x[vector]);
          }
          ptseq::halton_avx2_allowed = true;
          if (HasFatalFailure()) return;
        }
        ASSERT_EQ(x[0].size(), x[1].size());
        EXPECT_EQ(0, std::memcmp(x[0].data(), x[1].data(), x[0].size() * sizeof(double)))
            << c.name << (mirrored == 1 ? ", reverse" : "") << ", first " << first;
      }
    }
  }
}

}  // namespace

#endif
