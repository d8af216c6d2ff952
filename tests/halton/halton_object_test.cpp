// Halton and reverse Halton objects: the same points as the process-wide
// modules, the plain digit formula at any 64-bit number, layouts, leaps,
// refusals that write nothing, and the C handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/intutil.h"
#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/halton_handle.h"
#include "halton/reversehalton.h"
#include "halton/reversehalton.hpp"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

const double UNTOUCHED = -99.0;

// The digit loop written out plainly on a 64-bit number: digits by the
// hardware's division, least significant first, each added as digit * x + r
// with x = 1 / b, then x / b; a sum that rounds to 1 or more is the largest
// double below 1.
double radical_inverse(uint64_t n, int base) {
  const uint64_t b = static_cast<uint64_t>(base);
  double x = 1.0 / base;
  double r = 0.0;
  while (n != 0) {
    r = static_cast<double>(n % b) * x + r;
    n /= b;
    x = x / base;
  }
  return std::min(r, std::nextafter(1.0, 0.0));
}

// The reversed-digit sum: s + (b - a) * x for every nonzero digit a.
double mirrored_inverse(uint64_t n, int base) {
  const uint64_t b = static_cast<uint64_t>(base);
  double x = 1.0 / base;
  double s = 0.0;
  while (n != 0) {
    const uint64_t a = n % b;
    n /= b;
    if (a != 0) s = s + static_cast<double>(b - a) * x;
    x = x / base;
  }
  return std::min(s, std::nextafter(1.0, 0.0));
}

std::vector<double> draw(ptseq::halton &g, uint64_t n, ptseq::layout order = ptseq::layout::rows,
                         uint64_t leap = 0) {
  std::vector<double> out(n * g.dim(), UNTOUCHED);
  g.draw(n, out.data(), order, leap);
  return out;
}

std::vector<double> draw(ptseq::reverse_halton &g, uint64_t n, ptseq::layout order = ptseq::layout::rows,
                         uint64_t leap = 0) {
  std::vector<double> out(n * g.dim(), UNTOUCHED);
  g.draw(n, out.data(), order, leap);
  return out;
}

std::string error_of(const std::function<void()> &body) {
  try {
    body();
  } catch (const ptseq::error &e) {
    return e.what();
  }
  return "";
}

class HaltonObjects : public ::testing::Test {
 protected:
  channel_capture channel;
  void TearDown() override {
    if (halton_isstart()) halton_stop();
    if (reversehalton_isstart()) reversehalton_stop();
  }
};

// Objects of different shapes, drawn in turns with leaps, against the
// modules' points at the same indices.
TEST_F(HaltonObjects, InterleavedObjectsGiveTheModulesPoints) {
  const std::vector<int> base = {0, 3, 0, 10, 13499};
  const std::vector<int> seed = {0, 12345, 7, 1, 99};
  const std::vector<int> leap = {1, 7, 1, 65536, 3};
  ptseq::halton a(5, base, std::vector<uint64_t>(seed.begin(), seed.end()),
                  std::vector<uint64_t>(leap.begin(), leap.end()));
  ptseq::halton b(2);
  const std::vector<int> rbase = {2, 3, 5, 7, 65536, 1000003};
  ptseq::reverse_halton c(6, rbase);
  EXPECT_EQ(a.bases(), (std::vector<int>{2, 3, 5, 10, 13499}));
  EXPECT_EQ(b.bases(), (std::vector<int>{2, 3}));

  halton_start(5, base.data(), seed.data(), leap.data());
  reversehalton_start(6, rbase.data());
  ASSERT_TRUE(channel.errors().empty());

  struct turn {
    uint64_t n, leap;
  } turns[] = {{3, 0}, {1, 4}, {17, 2}, {100, 0}, {5, 30}};
  uint64_t ia = 0, ib = 0, ic = 0;
  for (const turn &t : turns) {
    const std::vector<double> pa = draw(a, t.n, ptseq::layout::rows, t.leap);
    const std::vector<double> pb = draw(b, t.n + 1, ptseq::layout::rows, t.leap);
    const std::vector<double> pc = draw(c, t.n, ptseq::layout::rows, t.leap);
    for (uint64_t k = 0; k < t.n; k++) {
      std::vector<double> ra(5), rc(6);
      halton(static_cast<int>(ia + k * (1 + t.leap)), ra.data());
      reversehalton(static_cast<int>(ic + k * (1 + t.leap)), rc.data());
      for (int d = 0; d < 5; d++) EXPECT_EQ(pa[k * 5 + d], ra[d]) << "a, point " << ia + k * (1 + t.leap);
      for (int d = 0; d < 6; d++) EXPECT_EQ(pc[k * 6 + d], rc[d]) << "c, point " << ic + k * (1 + t.leap);
    }
    for (uint64_t k = 0; k <= t.n; k++) {
      const uint64_t i = ib + k * (1 + t.leap);
      EXPECT_EQ(pb[k * 2], radical_inverse(i, 2)) << "b, point " << i;
      EXPECT_EQ(pb[k * 2 + 1], radical_inverse(i, 3)) << "b, point " << i;
    }
    ia += t.n * (1 + t.leap);
    ib += (t.n + 1) * (1 + t.leap);
    ic += t.n * (1 + t.leap);
    EXPECT_EQ(a.index(), ia);
    EXPECT_EQ(b.index(), ib);
    EXPECT_EQ(c.index(), ic);
  }
  EXPECT_TRUE(channel.errors().empty());
}

// Numbers past 2^40 (and up to 2^64 - 1), from big offsets and steps, against
// the plain formula; runs cross carries through many digits.
TEST_F(HaltonObjects, LargeNumbersFollowThePlainFormula) {
  const std::vector<int> bases = {2, 3, 7, 10, 31, 65536, 2147483647};
  const int dim = static_cast<int>(bases.size());
  struct {
    uint64_t offset, step, index, draw_leap;
  } cases[] = {
      {0, 1, (uint64_t{1} << 40) + 12345, 0},
      {0, 1, (uint64_t{1} << 41) - 3, 0},              // carries through 41 binary digits
      {0, 1, 12157665459056928801u - 2, 0},            // 3^40 - 2: carries through 40 ternary digits
      {uint64_t{1} << 50, 3, (uint64_t{1} << 42), 6},  // a step of many digits
      {5, 1000003, 18446744073ull, 1},
      {UINT64_MAX - 40, 1, 0, 0},  // the last numbers a 64-bit index has
  };
  for (const auto &c : cases) {
    ptseq::halton g(dim, bases, std::vector<uint64_t>(dim, c.offset), std::vector<uint64_t>(dim, c.step));
    g.seek(c.index);
    const uint64_t n = 40;
    const std::vector<double> points = draw(g, n, ptseq::layout::columns, c.draw_leap);
    for (uint64_t k = 0; k < n; k++) {
      const uint64_t number = c.offset + (c.index + k * (1 + c.draw_leap)) * c.step;
      for (int d = 0; d < dim; d++) {
        ASSERT_EQ(points[k + d * n], radical_inverse(number, bases[d]))
            << "number " << number << " base " << bases[d];
      }
    }

    ptseq::reverse_halton r(dim, bases);
    const uint64_t start = c.offset + c.index * c.step;
    if (start > r.index_max() - n * (1 + c.draw_leap)) continue;
    r.seek(start);
    const std::vector<double> mirrored = draw(r, n, ptseq::layout::rows, c.draw_leap);
    for (uint64_t k = 0; k < n; k++) {
      for (int d = 0; d < dim; d++) {
        ASSERT_EQ(mirrored[k * dim + d], mirrored_inverse(start + k * (1 + c.draw_leap), bases[d]))
            << "index " << start + k << " base " << bases[d];
      }
    }
  }
}

// Long runs from far numbers, where many high digits stay over thousands of
// points while the low part sweeps its values: against the plain formula in
// bases with and without low-sum tables, powers of two among them (their
// exact weights land terms halfway between two doubles of a low value's
// grid from 2^53 on), in both layouts.
TEST_F(HaltonObjects, LongRunsFromFarNumbersFollowThePlainFormula) {
  const std::vector<int> bases = {2, 3, 4, 5, 8, 16, 29, 61, 64, 67, 128, 1024, 7919, 65537};
  const int dim = static_cast<int>(bases.size());
  const uint64_t starts[] = {
      uint64_t{1} << 40,
      (uint64_t{1} << 50) - 1000,
      (uint64_t{1} << 53) - 3000,
      (uint64_t{1} << 60) + 12345,
      (uint64_t{1} << 63) + (uint64_t{1} << 52),
      UINT64_MAX - 9000,
  };
  const uint64_t n = 8192;
  for (uint64_t start : starts) {
    for (auto order : {ptseq::layout::rows, ptseq::layout::columns}) {
      ptseq::halton g(dim, bases, std::vector<uint64_t>(dim, start));
      const std::vector<double> points = draw(g, n, order);
      ptseq::reverse_halton r(dim, bases);
      r.seek(std::min(start, r.index_max() - n));
      const uint64_t mirrored_start = r.index();
      const std::vector<double> mirrored = draw(r, n, order);
      for (uint64_t k = 0; k < n; k++) {
        for (int d = 0; d < dim; d++) {
          const std::size_t at = order == ptseq::layout::rows ? k * dim + d : k + d * n;
          ASSERT_EQ(points[at], radical_inverse(start + k, bases[d]))
              << "number " << start + k << " base " << bases[d];
          ASSERT_EQ(mirrored[at], mirrored_inverse(mirrored_start + k, bases[d]))
              << "reverse, number " << mirrored_start + k << " base " << bases[d];
        }
      }
    }
  }
}

// Row-major draws in dimensions whose row stride is at or near a multiple
// of the cache's way size, in pieces that end inside a tile and go on from
// the kept digits: against the plain formula.
TEST_F(HaltonObjects, RowsOfManyDimensionsFollowThePlainFormula) {
  const uint64_t pieces[] = {1, 63, 130, 7, 256};
  for (int dim : {64, 511, 512, 1024, 1600}) {
    ptseq::halton g(dim);
    ptseq::reverse_halton r(dim);
    const uint64_t first = (uint64_t{1} << 40) - 100;
    g.seek(first);
    r.seek(first);
    uint64_t index = first;
    for (uint64_t n : pieces) {
      const std::vector<double> points = draw(g, n);
      const std::vector<double> mirrored = draw(r, n);
      for (uint64_t k = 0; k < n; k++) {
        for (int d = 0; d < dim; d++) {
          const int b = g.bases()[d];
          ASSERT_EQ(points[k * dim + d], radical_inverse(index + k, b))
              << "dim " << dim << " number " << index + k << " base " << b;
          ASSERT_EQ(mirrored[k * dim + d], mirrored_inverse(index + k, b))
              << "reverse, dim " << dim << " number " << index + k << " base " << b;
        }
      }
      index += n;
    }
    // A draw to the last point keeps no digits after it; a step with high
    // digits changes them from each point to the next.
    const uint64_t step = 4096, offset = UINT64_MAX - 299 * step;
    ptseq::halton last(dim, {}, std::vector<uint64_t>(dim, offset), std::vector<uint64_t>(dim, step));
    const std::vector<double> points = draw(last, last.index_max() + 1);
    for (uint64_t k = 0; k <= last.index_max(); k++) {
      for (int d = 0; d < dim; d++) {
        ASSERT_EQ(points[k * dim + d], radical_inverse(offset + k * step, last.bases()[d]))
            << "to the end, dim " << dim << " number " << offset + k * step;
      }
    }
  }
}

// Row-major outputs of 16 MiB and more are filled block by block and
// streamed out: every value is the plain formula's, whatever the output's
// alignment, an odd row width, a draw that goes on from kept digits and a
// last block shorter than the others, and rows so wide that a block holds
// fewer of them than the usual block's values would.
TEST_F(HaltonObjects, LargeRowMajorOutputsFollowThePlainFormula) {
  const struct {
    int dim;
    uint64_t first, n;
    std::size_t shift;  // doubles before the output, 1 for an output off 16 bytes
  } cases[] = {
      {40, 0, 52500, 0}, {41, 1000003, 51200, 1}, {3, uint64_t{1} << 33, 700001, 1}, {1000, 12345, 2200, 1}};
  for (const auto &c : cases) {
    ptseq::halton g(c.dim);
    ptseq::reverse_halton r(c.dim);
    g.seek(c.first);
    r.seek(c.first);
    std::vector<double> points(c.shift + c.n * c.dim + 1, UNTOUCHED), mirrored = points;
    // Two draws: the second goes on from the digits the first kept.
    const uint64_t head = 5;
    g.draw(head, points.data() + c.shift);
    r.draw(head, mirrored.data() + c.shift);
    g.draw(c.n - head, points.data() + c.shift + head * c.dim);
    r.draw(c.n - head, mirrored.data() + c.shift + head * c.dim);
    for (std::size_t k = 0; k < c.shift; k++) ASSERT_EQ(points[k], UNTOUCHED) << "dim " << c.dim;
    ASSERT_EQ(points.back(), UNTOUCHED) << "dim " << c.dim;
    ASSERT_EQ(mirrored.back(), UNTOUCHED) << "dim " << c.dim;
    for (uint64_t k = 0; k < c.n; k++) {
      for (int d = 0; d < c.dim; d++) {
        const int b = g.bases()[d];
        const std::size_t at = c.shift + k * c.dim + d;
        ASSERT_EQ(points[at], radical_inverse(c.first + k, b))
            << "dim " << c.dim << " point " << k << " d " << d;
        ASSERT_EQ(mirrored[at], mirrored_inverse(c.first + k, b))
            << "reverse, dim " << c.dim << " point " << k << " d " << d;
      }
    }
  }
}

// Bulk draws keep digits from point to point; they must equal one draw per
// point at every index, in both layouts and for blocks of any size.
TEST_F(HaltonObjects, BulkDrawsEqualSingleDraws) {
  for (int used : {1, 3, 40, 1600}) {
    ptseq::halton bulk(used);
    ptseq::reverse_halton mirrored(used);
    // Row-major draws go in blocks of 32768 / dim points (at least 16).
    const uint64_t n = used == 1600 ? 50 : 2000, first = 3 * 3 * 3 * 3 * 3 - 9, leap = 2;
    bulk.seek(first);
    mirrored.seek(first);
    const std::vector<double> rows = draw(bulk, n, ptseq::layout::rows, leap);
    bulk.seek(first);
    const std::vector<double> columns = draw(bulk, n, ptseq::layout::columns, leap);
    const std::vector<double> reversed = draw(mirrored, n, ptseq::layout::columns, leap);
    ptseq::halton single(used);
    ptseq::reverse_halton single_mirrored(used);
    for (uint64_t k = 0; k < n; k++) {
      single.seek(first + k * (1 + leap));
      single_mirrored.seek(first + k * (1 + leap));
      const std::vector<double> point = draw(single, 1);
      const std::vector<double> point_mirrored = draw(single_mirrored, 1);
      for (int d = 0; d < used; d++) {
        ASSERT_EQ(rows[k * used + d], point[d]) << "dim " << used << " point " << k << " coordinate " << d;
        ASSERT_EQ(columns[k + d * n], point[d]) << "dim " << used << " point " << k << " coordinate " << d;
        ASSERT_EQ(reversed[k + d * n], point_mirrored[d]) << "dim " << used << " point " << k;
      }
    }
    EXPECT_EQ(bulk.index(), first + n * (1 + leap));
  }
}

// Runs from many offsets, steps and positions (a fixed pseudo-random sweep)
// against the plain formula, in bases with and without a table of low sums:
// every way a kept digit run can carry.
TEST_F(HaltonObjects, KeptDigitsAgreeWithThePlainFormulaEverywhere) {
  const std::vector<int> bases = {2, 3, 5, 7, 11, 13, 16, 61, 64, 67, 4093, 4096, 65537, 1000003};
  const int dim = static_cast<int>(bases.size());
  uint64_t state = 0x9e3779b97f4a7c15u;
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state;
  };
  for (int round = 0; round < 60; round++) {
    // Magnitudes from a few digits up to 62 bits.
    const int bits = 4 + round % 59;
    std::vector<uint64_t> offsets(dim), steps(dim);
    for (int d = 0; d < dim; d++) {
      offsets[d] = next() >> (64 - bits);
      steps[d] = round % 3 == 0 ? 1 : 1 + (next() >> (64 - bits / 2));
    }
    ptseq::halton g(dim, bases, offsets, steps);
    const uint64_t index = next() >> (64 - bits / 2), draw_leap = round % 4 == 0 ? 0 : next() % 50;
    if (index + 200 * (draw_leap + 1) > g.index_max()) continue;
    g.seek(index);
    const std::vector<double> points = draw(g, 200, ptseq::layout::rows, draw_leap);

    ptseq::reverse_halton r(dim, bases);
    r.seek(offsets[round % dim]);
    const std::vector<double> mirrored = draw(r, 200, ptseq::layout::columns, draw_leap);
    for (uint64_t k = 0; k < 200; k++) {
      const uint64_t point = index + k * (1 + draw_leap);
      const uint64_t mirrored_index = offsets[round % dim] + k * (1 + draw_leap);
      for (int d = 0; d < dim; d++) {
        ASSERT_EQ(points[k * dim + d], radical_inverse(offsets[d] + point * steps[d], bases[d]))
            << "round " << round << " point " << point << " base " << bases[d];
        ASSERT_EQ(mirrored[k + d * 200], mirrored_inverse(mirrored_index, bases[d]))
            << "round " << round << " index " << mirrored_index << " base " << bases[d];
      }
    }
  }
}

// Every refusal: the code, the parameter and the sentence in the user's
// words, nothing written, the index kept. The module keeps its own texts.
TEST_F(HaltonObjects, RefusalsWriteNothing) {
  using ptseq::errc;
  struct {
    const char *name;
    std::function<void()> body;
    errc code;
    const char *parameter;
    std::string text;
  } cases[] = {
      // clang-format off
      {"dimension 0", [] { ptseq::halton(0); }, errc::bad_parameter, "dim", "dim must be at least 1 (got 0)"},
      {"zero step", [] { ptseq::halton(3, {}, {}, {1, 1, 0}); }, errc::bad_parameter, "steps",
       "steps[2] must be at least 1 (got 0); 1 takes consecutive numbers"},
      {"base 1", [] { ptseq::halton(2, {0, 1}); }, errc::bad_parameter, "bases",
       "bases[1] must be at least 2 (got 1); 0 takes the default prime"},
      {"negative base", [] { ptseq::halton(2, {5, -3}); }, errc::bad_parameter, "bases",
       "bases[1] must be at least 2 (got -3); 0 takes the default prime"},
      {"short offsets", [] { ptseq::halton(3, {}, {1, 2}); }, errc::bad_parameter, "offsets",
       "offsets must have one entry per dimension, 3 (got 2)"},
      {"long bases", [] { ptseq::halton(2, {2, 3, 5}); }, errc::bad_parameter, "bases",
       "bases must have one entry per dimension, 2 (got 3)"},
      {"short steps", [] { ptseq::halton(2, {}, {}, {1}); }, errc::bad_parameter, "steps",
       "steps must have one entry per dimension, 2 (got 1)"},
      {"default bases past the int range", [] { ptseq::halton(INT_MAX); }, errc::bad_parameter, "dim",
       "dim must be at most 105097565 with the default bases, the primes below 2^31 (got 2147483647); give "
       "bases for more"},
      {"scrambled base past 65536", [] { ptseq::halton(2, {2, 65537}).scramble(1); }, errc::no_memory, "bases",
       "scrambling takes bases up to 65536, whose digit permutations fit in memory (got bases[1] = 65537)"},
      {"reverse dimension -2", [] { ptseq::reverse_halton(-2); }, errc::bad_parameter, "dim",
       "dim must be at least 1 (got -2)"},
      {"reverse base 0", [] { ptseq::reverse_halton(3, {2, 3, 0}); }, errc::bad_parameter, "bases",
       "bases[2] must be at least 2 (got 0)"},
      {"reverse base 1", [] { ptseq::reverse_halton(2, {7, 1}); }, errc::bad_parameter, "bases",
       "bases[1] must be at least 2 (got 1)"},
      {"reverse long bases", [] { ptseq::reverse_halton(1, {2, 3}); }, errc::bad_parameter, "bases",
       "bases must have one entry per dimension, 1 (got 2)"},
      {"reverse default bases past the int range", [] { ptseq::reverse_halton(INT_MAX); },
       errc::bad_parameter, "dim",
       "dim must be at most 105097565 with the default bases, the primes below 2^31 (got 2147483647); give "
       "bases for more"},
      // clang-format on
  };
  for (const auto &c : cases) {
    try {
      c.body();
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.what(), c.text) << c.name;
      EXPECT_EQ(e.code(), c.code) << c.name;
      EXPECT_EQ(e.parameter(), c.parameter) << c.name;
    }
  }

  // The module keeps its own text for the same cause.
  const int bad_base[] = {0, 1}, zeros[] = {0, 0}, ones[] = {1, 1};
  halton_start(2, bad_base, zeros, ones);
  EXPECT_EQ(channel.last_error(),
            "halton - halton_start - Error!\n  Bases must be greater than 1.\n  base[1] = 1\n");

  // Draws past the range: index_max from the offsets and steps. A refused
  // draw names n, writes nothing and keeps the index.
  ptseq::halton g(2, {2, 3}, {0, UINT64_MAX - 100}, {1, 10});
  EXPECT_EQ(g.index_max(), 10u);
  g.seek(8);
  std::vector<double> out(20, UNTOUCHED);
  const struct {
    std::uint64_t n, leap;
    const char *text;
  } past[] = {
      {4, 0, "the draw would pass the last index 10 (index 8, n 4)"},
      {2, 2, "the draw would pass the last index 10 (index 8, n 2, leap 2)"},
      {2, UINT64_MAX, "the draw would pass the last index 10 (index 8, n 2, leap 18446744073709551615)"},
  };
  for (const auto &p : past) {
    try {
      g.draw(p.n, out.data(), ptseq::layout::rows, p.leap);
      ADD_FAILURE() << p.text << ": accepted";
    } catch (const ptseq::error &e) {
      EXPECT_STREQ(e.what(), p.text);
      EXPECT_EQ(e.code(), errc::out_of_range) << p.text;
      EXPECT_EQ(e.parameter(), "n") << p.text;
    }
  }
  EXPECT_EQ(out, std::vector<double>(20, UNTOUCHED));
  EXPECT_EQ(g.index(), 8u);
  g.draw(3, out.data());  // points 8, 9 and 10 are the last; the index is then the end
  EXPECT_EQ(out[5], radical_inverse(UINT64_MAX - 100 + 100, 3));
  EXPECT_EQ(g.index(), 11u);
  EXPECT_EQ(error_of([&] { g.seek(12); }), "index must be at most 11, one past the last index 10 (got 12)");
  EXPECT_EQ(g.index(), 11u);
  g.seek(10);  // a draw with a leap past the end also stops there
  g.draw(1, out.data(), ptseq::layout::rows, UINT64_MAX);
  EXPECT_EQ(g.index(), 11u);

  // The last index of reverse Halton, 2^64 - 2, is drawable; the end is 2^64 - 1.
  ptseq::reverse_halton r(1);
  r.seek(r.index_max());
  out.assign(4, UNTOUCHED);
  EXPECT_EQ(error_of([&] { r.draw(2, out.data()); }),
            "the draw would pass the last index 18446744073709551614 (index 18446744073709551614, n 2)");
  EXPECT_EQ(out, std::vector<double>(4, UNTOUCHED));
  r.draw(1, out.data());
  EXPECT_EQ(out[0], mirrored_inverse(UINT64_MAX - 1, 2));
  EXPECT_EQ(r.index(), UINT64_MAX);
  EXPECT_EQ(error_of([&] { r.draw(1, out.data()); }),
            "the generator is at the end of its range (index 18446744073709551615, last index "
            "18446744073709551614); seek back or reset to draw again");
}

// Draws that go on where the last one ended (which reuse its digits) give
// the points of one long draw, whatever their sizes and layouts, also
// through copies, scrambling and the end of the range.
TEST_F(HaltonObjects, DrawsThatGoOnEqualOneLongDraw) {
  const uint64_t sizes[] = {1, 7, 1, 100, 3, 250, 2, 1};
  const uint64_t total = 365, leap = 2;
  for (bool scrambled : {false, true}) {
    ptseq::halton g(12, {}, std::vector<uint64_t>(12, 5), std::vector<uint64_t>(12, 3));
    ptseq::reverse_halton r(12);
    if (scrambled) {
      g.scramble(7);
      r.scramble(7);
    }
    ptseq::halton g_long = g;
    ptseq::reverse_halton r_long = r;
    const std::vector<double> want = draw(g_long, total, ptseq::layout::rows, leap);
    const std::vector<double> want_mirrored = draw(r_long, total, ptseq::layout::rows, leap);
    uint64_t done = 0;
    int turn = 0;
    for (uint64_t size : sizes) {
      const ptseq::layout order = turn++ % 2 == 0 ? ptseq::layout::rows : ptseq::layout::columns;
      const std::vector<double> got = draw(g, size, order, leap);
      const std::vector<double> got_mirrored = draw(r, size, order, leap);
      if (turn == 4) g = ptseq::halton(g);  // a copy goes on as well
      for (uint64_t k = 0; k < size; k++) {
        for (int d = 0; d < 12; d++) {
          const std::size_t at = order == ptseq::layout::rows ? k * 12 + d : k + d * size;
          ASSERT_EQ(got[at], want[(done + k) * 12 + d]) << "point " << done + k << " scrambled " << scrambled;
          ASSERT_EQ(got_mirrored[at], want_mirrored[(done + k) * 12 + d]) << "point " << done + k;
        }
      }
      done += size;
    }
  }

  // Up to the last point of the range, in pieces.
  ptseq::halton g(1, {3}, {UINT64_MAX - 30}, {1});
  const std::vector<double> a = draw(g, 10), b = draw(g, 20), c = draw(g, 1);
  EXPECT_EQ(g.index(), 31u);
  EXPECT_EQ(c[0], radical_inverse(UINT64_MAX, 3));
  EXPECT_EQ(b[19], radical_inverse(UINT64_MAX - 1, 3));
  EXPECT_EQ(a[0], radical_inverse(UINT64_MAX - 30, 3));
}

// Distinct objects in threads at once, copies of one object among them
// (they share its kept digits until they draw): each gives the points a
// serial draw of its parameters gives.
TEST_F(HaltonObjects, ObjectsInThreadsGiveTheSerialPoints) {
  ptseq::halton base(40);
  ptseq::reverse_halton mirrored(40);
  draw(base, 10);
  draw(mirrored, 10);
  const int workers = 4, rounds = 30;
  const uint64_t n = 64;
  std::vector<ptseq::halton> copies(workers, base);
  std::vector<ptseq::reverse_halton> mirrored_copies(workers, mirrored);
  copies[3].scramble(5);
  std::vector<std::vector<double>> got(workers), got_mirrored(workers);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; w++) {
    threads.emplace_back([&, w] {
      for (int k = 0; k < rounds; k++) {
        const std::vector<double> x = draw(copies[w], n, ptseq::layout::rows, static_cast<uint64_t>(w));
        const std::vector<double> y = draw(mirrored_copies[w], n);
        got[w].insert(got[w].end(), x.begin(), x.end());
        got_mirrored[w].insert(got_mirrored[w].end(), y.begin(), y.end());
      }
    });
  }
  for (std::thread &t : threads) t.join();
  for (int w = 0; w < workers; w++) {
    ptseq::halton serial(40);
    ptseq::reverse_halton serial_mirrored(40);
    if (w == 3) serial.scramble(5);
    serial.seek(10);
    serial_mirrored.seek(10);
    EXPECT_EQ(got[w], draw(serial, n * rounds, ptseq::layout::rows, static_cast<uint64_t>(w)))
        << "worker " << w;
    EXPECT_EQ(got_mirrored[w], draw(serial_mirrored, n * rounds)) << "worker " << w;
  }
}

// A copy is an independent object with the same parameters and position.
TEST_F(HaltonObjects, CopiesAreIndependent) {
  ptseq::halton g(3, {2, 5, 9}, {1, 2, 3}, {4, 5, 6});
  draw(g, 10);
  ptseq::halton copy = g;
  const std::vector<double> from_copy = draw(copy, 5);
  EXPECT_EQ(g.index(), 10u);
  EXPECT_EQ(draw(g, 5), from_copy);
  g.reset();
  EXPECT_EQ(g.index(), 0u);
  EXPECT_EQ(copy.index(), 15u);
}

// The C interface: statuses, copied texts, getters, the same points as the
// C++ objects, and no effect on a refusal.
TEST(HaltonHandles, DrawLikeTheObjects) {
  char err[256] = "";
  ptseq_halton_t *h = nullptr;
  const int bases[] = {0, 7};
  const uint64_t offsets[] = {3, 1u << 20}, steps[] = {1, 9};
  ASSERT_EQ(ptseq_halton_new(&h, 2, bases, offsets, steps, err, sizeof err), PTSEQ_OK) << err;
  EXPECT_EQ(ptseq_halton_dim(h), 2);
  int got_bases[2];
  uint64_t got_offsets[2], got_steps[2];
  ptseq_halton_bases(h, got_bases);
  ptseq_halton_seeds(h, got_offsets);
  ptseq_halton_leaps(h, got_steps);
  EXPECT_EQ(std::vector<int>(got_bases, got_bases + 2), (std::vector<int>{2, 7}));
  EXPECT_EQ(got_offsets[1], uint64_t{1} << 20);
  EXPECT_EQ(got_steps[1], 9u);

  ptseq::halton g(2, {0, 7}, {3, 1u << 20}, {1, 9});
  ASSERT_EQ(ptseq_halton_seek(h, 1000, err, sizeof err), PTSEQ_OK);
  g.seek(1000);
  std::vector<double> out(20);
  ASSERT_EQ(ptseq_halton_next(h, 10, out.data(), PTSEQ_COLUMNS, 1, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(out, draw(g, 10, ptseq::layout::columns, 1));
  EXPECT_EQ(ptseq_halton_index(h), 1020u);

  struct {
    const char *name;
    std::function<int()> call;
    int status;
    std::string text;
  } refusals[] = {
      {"bad layout", [&] { return ptseq_halton_next(h, 1, out.data(), 7, 0, err, sizeof err); }, PTSEQ_ERROR,
       "ptseq_halton_next: the layout 7 is neither PTSEQ_ROWS nor PTSEQ_COLUMNS.\n"},
      {"null buffer", [&] { return ptseq_halton_next(h, 1, nullptr, PTSEQ_ROWS, 0, err, sizeof err); },
       PTSEQ_ERROR, "ptseq_halton_next: the output buffer is null.\n"},
      {"null handle",
       [&] { return ptseq_halton_next(nullptr, 1, out.data(), PTSEQ_ROWS, 0, err, sizeof err); }, PTSEQ_ERROR,
       "ptseq_halton_next: the generator handle is null.\n"},
      {"past the range",
       [&] { return ptseq_halton_next(h, 2, out.data(), PTSEQ_ROWS, UINT64_MAX / 2, err, sizeof err); },
       PTSEQ_OUT_OF_RANGE,
       "the draw would pass the last index 2049638230412055893 (index 1020, n 2, leap 9223372036854775807)"},
      {"null place", [&] { return ptseq_halton_new(nullptr, 1, nullptr, nullptr, nullptr, err, sizeof err); },
       PTSEQ_ERROR, "ptseq_halton_new: the place for the handle is null.\n"},
  };
  for (const auto &r : refusals) {
    std::vector<double> before = out;
    err[0] = '\0';
    EXPECT_EQ(r.call(), r.status) << r.name;
    EXPECT_EQ(std::string(err), r.text) << r.name;
    EXPECT_EQ(out, before) << r.name;
  }
  EXPECT_EQ(ptseq_halton_seek(h, UINT64_MAX, err, sizeof err), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(std::string(err),
            "index must be at most 2049638230412055894, one past the last index 2049638230412055893 (got "
            "18446744073709551615)");
  EXPECT_EQ(ptseq_halton_index(h), 1020u);
  ptseq_halton_free(h);

  // Texts are copied, cut to the buffer and terminated.
  ptseq_halton_t *none = nullptr;
  char small[12];
  EXPECT_EQ(ptseq_halton_new(&none, 0, nullptr, nullptr, nullptr, small, sizeof small), PTSEQ_ERROR);
  EXPECT_EQ(std::string(small), "dim must be");
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(ptseq_halton_next(nullptr, 1, out.data(), 9, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), "ptseq_halton_next: the generator handle is null.\n");

  ptseq_reverse_halton_t *r = nullptr;
  ASSERT_EQ(ptseq_reverse_halton_new(&r, 3, nullptr, err, sizeof err), PTSEQ_OK) << err;
  ptseq_reverse_halton_bases(r, got_bases);
  EXPECT_EQ(got_bases[1], 3);
  ASSERT_EQ(ptseq_reverse_halton_seek(r, 5, err, sizeof err), PTSEQ_OK);
  ASSERT_EQ(ptseq_reverse_halton_next(r, 2, out.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(out[3], mirrored_inverse(6, 2));
  EXPECT_EQ(out[5], mirrored_inverse(6, 5));
  EXPECT_EQ(ptseq_reverse_halton_index(r), 7u);
  EXPECT_EQ(ptseq_reverse_halton_dim(r), 3);
  EXPECT_EQ(ptseq_reverse_halton_next(r, 1, out.data(), -1, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err),
            "ptseq_reverse_halton_next: the layout -1 is neither PTSEQ_ROWS nor PTSEQ_COLUMNS.\n");
  EXPECT_EQ(ptseq_reverse_halton_index(r), 7u);
  ptseq_reverse_halton_free(r);
  ptseq_halton_free(nullptr);
  ptseq_reverse_halton_free(nullptr);
}

// The column fills against the per-point loop, over runs that stay in
// range and runs that wrap or go negative (seeds and indices near the ends
// of the 32-bit range).
TEST_F(HaltonObjects, ColumnsEqualThePerPointLoop) {
  const std::vector<int> base = {2, 3, 0, 65536, INT_MAX};
  const std::vector<int> seed = {0, INT_MAX - 5, 3, 12345, 1};
  const std::vector<int> leap = {1, 1, 7, 2, INT_MAX};
  const int dim = 5;
  halton_start(dim, base.data(), seed.data(), leap.data());
  reversehalton_start(dim, std::vector<int>{2, 3, 5, 65536, INT_MAX}.data());
  ASSERT_TRUE(channel.errors().empty());
  struct {
    int i, n, leap;
  } runs[] = {{0, 300, 0},           {1000, 64, 3}, {3, 15, 2},     {-20, 40, 0},
              {INT_MAX - 10, 20, 0}, {5, 1, -4},    {INT_MIN, 9, 1}};
  for (const auto &run : runs) {
    std::vector<double> columns(static_cast<std::size_t>(run.n) * dim, UNTOUCHED);
    std::vector<double> mirrored = columns;
    halton_columns(run.i, run.n, run.leap, columns.data());
    reversehalton_columns(run.i, run.n, run.leap, mirrored.data());
    uint32_t index = static_cast<uint32_t>(run.i);
    for (int k = 0; k < run.n; k++, index += 1 + static_cast<uint32_t>(run.leap > 0 ? run.leap : 0)) {
      double point[dim], point_mirrored[dim];
      halton(static_cast<int>(index), point);
      reversehalton(static_cast<int>(index), point_mirrored);
      for (int d = 0; d < dim; d++) {
        ASSERT_EQ(columns[k + d * run.n], point[d]) << "run from " << run.i << " point " << k << " dim " << d;
        ASSERT_EQ(mirrored[k + d * run.n], point_mirrored[d]) << "run from " << run.i << " point " << k;
      }
    }
  }
  EXPECT_TRUE(channel.errors().empty());

  // Nothing to fill for n <= 0.
  double one = UNTOUCHED;
  halton_columns(0, 0, 0, &one);
  reversehalton_columns(0, -3, 0, &one);
  EXPECT_EQ(one, UNTOUCHED);
}

// One point per call over runs of consecutive indices (which the modules
// go on with from kept digits), runs whose numbers reach the sign bit or
// the end of the index range, and a run that goes on across a new start:
// the plain formula, negated for a negative number.
TEST_F(HaltonObjects, ConsecutiveCallsFollowThePlainFormula) {
  const struct {
    std::vector<int> base, seed, leap;
    int first, count;
  } runs[] = {
      {{2, 3, 5}, {0, 7, 100}, {1, 2, 3}, 1 << 20, 300},
      {{2, 3, 5}, {INT_MAX - 1000, 7, 0}, {1, 2, 3}, 0, 1100},  // dimension 0 turns negative
      {{2, 0, 61, 67, 7919}, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, INT_MAX - 200, 200},
      {{2, 3}, {0, 0}, {1, 1}, -30, 100},  // negative indices, then 0 and on
  };
  for (const auto &run : runs) {
    for (int restarts = 0; restarts < 2; restarts++) {
      const int dim = static_cast<int>(run.base.size());
      std::vector<int> seed = run.seed;
      for (int &s : seed) s += restarts;
      halton_start(dim, run.base.data(), seed.data(), run.leap.data());
      std::vector<int> bases(dim);
      halton_base_get(bases.data());
      reversehalton_start(dim, bases.data());
      // The second time, with other seeds, from the index the last run ended at.
      const int first = restarts == 0 ? run.first : run.first + run.count;
      for (int k = 0; k < run.count && static_cast<int64_t>(first) + k <= INT_MAX; k++) {
        const int i = first + k;
        std::vector<double> point(dim), mirrored(dim);
        halton(i, point.data());
        reversehalton(i, mirrored.data());
        for (int d = 0; d < dim; d++) {
          const uint32_t n = static_cast<uint32_t>(seed[d]) + static_cast<uint32_t>(i) * run.leap[d];
          const bool negative = static_cast<int32_t>(n) < 0;
          const double expected = radical_inverse(negative ? 0u - n : n, bases[d]);
          ASSERT_EQ(point[d], negative ? -expected : expected) << "index " << i << " dim " << d;
          ASSERT_EQ(mirrored[d], mirrored_inverse(i > 0 ? static_cast<uint64_t>(i) : 0, bases[d]))
              << "reverse, index " << i << " dim " << d;
        }
      }
      halton_stop();
      reversehalton_stop();
    }
  }
  EXPECT_TRUE(channel.errors().empty());
}

// One-point runs in many dimensions, whose kept digits meet every case a
// dimension can be in: bases with and without a low-digit table (64, 65),
// runs that carry into the high digits and give them a new digit (seeds
// just below b^k), leaps of high digits of their own (at least the table's
// size or the base), numbers that end the run at 2^31 - 1, and runs in
// which no dimension has a high digit at all.
TEST_F(HaltonObjects, OnePointRunsInManyDimensionsFollowThePlainFormula) {
  struct run {
    std::vector<int> base, seed, leap;
    int first, count;
  };
  std::vector<run> runs;
  {
    // 40 and 300 dimensions of the first primes, from the first points.
    for (int dim : {40, 300})
      runs.push_back({std::vector<int>(dim, 0), std::vector<int>(dim, 0), std::vector<int>(dim, 1), 0, 600});
    // Every kind of dimension in turn, 100 of them.
    const int bases[] = {2, 3, 64, 65, 7919, 4096, 65537, 1000003, 5, 61};
    run mixed;
    for (int d = 0; d < 100; d++) {
      const int b = bases[d % 10];
      mixed.base.push_back(b);
      // b^k - 3 for k = 1 ... : three points before the digits carry.
      long long power = b;
      for (int k = 0; k < d % 4 && power * b < INT_MAX / 4; k++) power *= b;
      mixed.seed.push_back(static_cast<int>(std::max(0LL, power - 3)));
      const int leaps[] = {1, 2, 4096, b + 1, 12345};
      mixed.leap.push_back(leaps[d % 5]);
    }
    mixed.first = 0;
    mixed.count = 2000;
    runs.push_back(mixed);
    // The same up to where the largest number reaches 2^31 - 1.
    run end = mixed;
    for (int &l : end.leap) l = 1;
    int top = 0;
    for (int s : end.seed) top = std::max(top, s);
    end.first = INT_MAX - top - 500;
    end.count = 600;
    runs.push_back(end);
  }
  for (const auto &r : runs) {
    const int dim = static_cast<int>(r.base.size());
    halton_start(dim, r.base.data(), r.seed.data(), r.leap.data());
    std::vector<int> bases(dim);
    halton_base_get(bases.data());
    reversehalton_start(dim, bases.data());
    std::vector<double> point(dim), mirrored(dim);
    for (int k = 0; k < r.count && static_cast<int64_t>(r.first) + k <= INT_MAX; k++) {
      const int i = r.first + k;
      halton(i, point.data());
      reversehalton(i, mirrored.data());
      for (int d = 0; d < dim; d++) {
        const uint32_t n = static_cast<uint32_t>(r.seed[d]) + static_cast<uint32_t>(i) * r.leap[d];
        const bool negative = static_cast<int32_t>(n) < 0;
        const double expected = radical_inverse(negative ? 0u - n : n, bases[d]);
        ASSERT_EQ(point[d], negative ? -expected : expected)
            << dim << " dims, index " << i << " dim " << d << " base " << bases[d];
        ASSERT_EQ(mirrored[d], mirrored_inverse(i > 0 ? static_cast<uint64_t>(i) : 0, bases[d]))
            << dim << " dims, reverse, index " << i << " dim " << d << " base " << bases[d];
      }
    }
    halton_stop();
    reversehalton_stop();
  }
  EXPECT_TRUE(channel.errors().empty());
}

// A fill on a generator that may not draw reports once and writes nothing.
TEST_F(HaltonObjects, ColumnsStopAtTheFirstError) {
  std::vector<double> out(30, UNTOUCHED);
  halton_columns(0, 10, 0, out.data());
  reversehalton_columns(0, 10, 0, out.data());
  EXPECT_EQ(
      channel.errors(),
      (std::vector<std::string>{"halton - halton - Error!\n  Startup is not done.\n",
                                "reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n"}));
  channel.clear();
  const int bad[] = {2, 1, 3}, zeros[] = {0, 0, 0}, ones[] = {1, 1, 1};
  halton_start(3, bad, zeros, ones);
  reversehalton_start(3, bad);
  channel.clear();
  halton_columns(0, 10, 0, out.data());
  reversehalton_columns(0, 10, 0, out.data());
  EXPECT_EQ(channel.errors(),
            (std::vector<std::string>{
                "halton - halton - Error!\n  Startup did not succeed; stop and start again.\n",
                "reversehalton - reversehalton - Error!\n  revhal_startup did not succeed; stop and start "
                "again.\n"}));
  EXPECT_EQ(out, std::vector<double>(30, UNTOUCHED));
  halton_stop();
  reversehalton_stop();

  // A refused dimension is a failed start like any other: after a good run
  // and a stop, the draws are refused with the text and write nothing.
  const int good[] = {2, 3, 5};
  reversehalton_start(3, good);
  reversehalton_columns(0, 10, 0, out.data());
  reversehalton_stop();
  for (int dim : {0, -1}) {
    std::fill(out.begin(), out.end(), UNTOUCHED);
    reversehalton_start(dim, nullptr);
    channel.clear();
    reversehalton_columns(0, 10, 0, out.data());
    reversehalton(4, out.data());
    const std::string failed =
        "reversehalton - reversehalton - Error!\n  revhal_startup did not succeed; stop and start again.\n";
    EXPECT_EQ(channel.errors(), (std::vector<std::string>{failed, failed})) << "dim " << dim;
    EXPECT_EQ(out, std::vector<double>(30, UNTOUCHED)) << "dim " << dim;
    reversehalton_stop();
  }
}

}  // namespace
