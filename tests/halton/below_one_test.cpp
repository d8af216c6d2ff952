// Every coordinate is below 1: numbers whose digits are nearly all b - 1
// have a digit sum that rounds to 1 or more, and every draw path gives the
// largest double below 1 for them instead. Also what a scrambling may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/halton_engine_internal.h"
#include "halton/reversehalton.h"
#include "halton/reversehalton.hpp"
#include "tests/support/channel_capture.h"

namespace {

using ptseq_test::channel_capture;

const double ONE_BELOW = std::nextafter(1.0, 0.0);

// The digit sum as the digit loop forms it, with no bound: plain digits as
// a * x + r, mirrored ones as r + (b - a) * x for a nonzero a.
double digit_sum(std::uint64_t n, int base, bool mirrored) {
  const std::uint64_t b = static_cast<std::uint64_t>(base);
  double x = 1.0 / base, r = 0.0;
  for (; n != 0; n /= b, x = x / base) {
    const std::uint64_t a = n % b;
    if (!mirrored) {
      r = static_cast<double>(a) * x + r;
    } else if (a != 0) {
      r = r + static_cast<double>(b - a) * x;
    }
  }
  return r;
}

struct at_one {
  const char *name;
  bool mirrored;
  int base;
  std::uint64_t offset;  // Halton only
  std::uint64_t index;   // whose number offset + index sums to 1 or more
};

// The bases up to 64 read their low digits from the shared tables, larger
// ones add each digit's term.
const at_one CASES[] = {
    {"base 5 at 5^27 - 1", false, 5, 0, 7450580596923828124ull},
    {"base 2 at 2^54 - 1", false, 2, 0, (std::uint64_t{1} << 54) - 1},
    {"base 2, offset 2^63 - 1, index 0", false, 2, (std::uint64_t{1} << 63) - 1, 0},
    {"base 71 at 71^10 - 1", false, 71, 0, 3255243551009881200ull},
    {"base 257 at 257^7 - 1", false, 257, 0, 74051159531521792ull},
    {"reverse, base 2 at 2^54 - 1", true, 2, 0, 18014398509481983ull},
    {"reverse, base 5 at (5^22 - 1) / 4", true, 5, 0, 596046447753906ull},
};

// A draw path: n points from first with leap, in a layout, optionally after
// a draw that ends just before first (so that this one goes on from the
// digits the object kept).
struct path {
  const char *name;
  std::uint64_t before;  // points before the case's index
  std::uint64_t n, leap;
  ptseq::layout order;
  bool goes_on;
};

const path PATHS[] = {
    {"one point", 0, 1, 0, ptseq::layout::rows, false},
    {"rows", 2, 5, 0, ptseq::layout::rows, false},
    {"columns", 2, 5, 0, ptseq::layout::columns, false},
    {"leap 3", 1, 3, 3, ptseq::layout::rows, false},
    {"goes on from the kept digits", 2, 40, 0, ptseq::layout::columns, true},
};

// Coordinate 0 of every point drawn through path p, with the case's index
// at position p.before; a second dimension of base 3 rides along.
template <typename Object>
std::vector<double> draw_through(Object g, const path &p, std::uint64_t index) {
  const std::uint64_t first = index - p.before * (p.leap + 1);
  std::vector<double> out(p.n * 2, -1.0);
  if (p.goes_on) {
    g.seek(first - 3);
    std::vector<double> ahead(3 * 2);
    g.draw(3, ahead.data(), p.order, p.leap);
    if (p.leap != 0) g.seek(first);
  } else {
    g.seek(first);
  }
  g.draw(p.n, out.data(), p.order, p.leap);
  std::vector<double> column(p.n);
  for (std::uint64_t k = 0; k < p.n; k++) column[k] = p.order == ptseq::layout::rows ? out[2 * k] : out[k];
  return column;
}

TEST(BelowOne, EveryPathGivesTheLargestDoubleBelowOne) {
  for (const at_one &c : CASES) {
    const double sum = digit_sum(c.offset + c.index, c.base, c.mirrored);
    ASSERT_GE(sum, 1.0) << c.name << ": the digit sum reaches 1";
    for (const path &p : PATHS) {
      if (c.index < p.before * (p.leap + 1) + 3) continue;  // no room before the index
      const std::vector<double> x =
          c.mirrored ? draw_through(ptseq::reverse_halton(2, {c.base, 3}), p, c.index)
                     : draw_through(ptseq::halton(2, {c.base, 3}, {c.offset, 0}), p, c.index);
      for (std::uint64_t k = 0; k < p.n; k++) {
        const std::uint64_t index = c.index - p.before * (p.leap + 1) + k * (p.leap + 1);
        const double expected = std::min(digit_sum(c.offset + index, c.base, c.mirrored), ONE_BELOW);
        ASSERT_EQ(x[k], expected) << c.name << ", " << p.name << ", point " << k;
      }
      EXPECT_EQ(x[p.before], ONE_BELOW) << c.name << ", " << p.name;
    }
  }
}

// The offset case has no point before index 0: its one-point draws.
TEST(BelowOne, OffsetAtIndexZero) {
  for (auto order : {ptseq::layout::rows, ptseq::layout::columns}) {
    ptseq::halton g(1, {}, {(std::uint64_t{1} << 63) - 1});
    double x = -1.0;
    g.draw(1, &x, order);
    EXPECT_EQ(x, ONE_BELOW);
  }
}

// The scrambled draws keep their own bound: every value below 1 at the
// same numbers, whatever the permutations.
TEST(BelowOne, ScrambledDrawsStayBelowOne) {
  for (const at_one &c : CASES) {
    for (std::uint64_t seed : {1ull, 2ull, 3ull}) {
      for (const path &p : PATHS) {
        if (c.index < p.before * (p.leap + 1) + 3) continue;
        std::vector<double> x;
        if (c.mirrored) {
          ptseq::reverse_halton g(2, {c.base, 3});
          g.scramble(seed);
          x = draw_through(g, p, c.index);
        } else {
          ptseq::halton g(2, {c.base, 3}, {c.offset, 0});
          g.scramble(seed);
          x = draw_through(g, p, c.index);
        }
        for (double v : x) ASSERT_TRUE(v >= 0.0 && v < 1.0) << c.name << ", " << p.name << ", seed " << seed;
      }
    }
  }
}

// The modules' numbers are 32-bit magnitudes, whose sums stay at least
// 2^-31 below 1: their largest ones, single and in columns, are the plain
// sums.
TEST(BelowOne, ModulesLargestNumbers) {
  channel_capture channel;
  const struct {
    int base;
    int seed;  // a number of all digits b - 1
  } cases[] = {{2, INT_MAX}, {3, 1162261466}, {65521, 65520}, {46337, 2147117568}};
  for (const auto &c : cases) {
    const int base[] = {c.base}, seed[] = {c.seed}, leap[] = {1}, zero[] = {0};
    const double expected = digit_sum(static_cast<std::uint64_t>(c.seed), c.base, false);
    ASSERT_LT(expected, 1.0) << c.base;
    halton_start(1, base, seed, leap);
    double x = -1.0;
    halton(0, &x);
    EXPECT_EQ(x, expected) << "halton, base " << c.base;
    std::vector<double> column(ptseq::KEPT_DIGITS_MIN, -1.0);
    halton_columns(0, ptseq::KEPT_DIGITS_MIN, 0, column.data());
    EXPECT_EQ(column[0], expected) << "halton_columns, base " << c.base;
    halton_stop();
    halton_start(1, base, zero, leap);
    halton_columns(c.seed - ptseq::KEPT_DIGITS_MIN + 1, ptseq::KEPT_DIGITS_MIN, 0, column.data());
    EXPECT_EQ(column.back(), expected) << "halton_columns from kept digits, base " << c.base;
    halton_stop();
    reversehalton_start(1, base);
    reversehalton(c.seed, &x);
    EXPECT_EQ(x, digit_sum(static_cast<std::uint64_t>(c.seed), c.base, true)) << "reversehalton " << c.base;
    reversehalton_columns(c.seed - ptseq::KEPT_DIGITS_MIN + 1, ptseq::KEPT_DIGITS_MIN, 0, column.data());
    EXPECT_EQ(column.back(), x) << "reversehalton_columns, base " << c.base;
    reversehalton_stop();
  }
  EXPECT_TRUE(channel.errors().empty());
}

// What a scrambling holds is what it counts before it builds anything.
TEST(ScrambleMemory, CountMatchesTheTables) {
  const std::vector<std::vector<int>> bases_sets = {{2, 3, 5}, {2, 2, 61, 64, 65}, {65521, 7, 4093}};
  for (const auto &bases : bases_sets) {
    ptseq::digit_tables t;
    ptseq::build_digit_tables(t, bases, ptseq::digit_map::plain);
    const std::size_t counted = ptseq::scrambled_bytes(t);
    ptseq::scramble_digit_tables(t, 7);
    std::size_t held = t.permutations.size() * sizeof(std::uint16_t) + t.tails.size() * sizeof(double) +
                       t.scrambled_low_values.size() * sizeof(double);
    for (int positions : t.positions) held += ptseq::cursor_bytes(positions);
    EXPECT_EQ(counted, held) << bases.size() << " bases from " << bases[0];
  }
}

// A scrambling that would pass 64 MB is refused up front (no_memory, naming
// bases, saying how much), and the object draws as before; one within it
// is taken.
TEST(ScrambleMemory, RefusedPastTheBound) {
  const struct {
    const char *name;
    std::vector<int> bases;
    bool refused;
  } cases[] = {
      {"1600 dims of base 65521", std::vector<int>(1600, 65521), true},
      {"21201 dims of base 2", std::vector<int>(21201, 2), true},
      {"10000 dims of base 2", std::vector<int>(10000, 2), false},
      {"the first 1000 primes", ptseq::halton(1000).bases(), false},
      {"the first 6000 primes", ptseq::halton(6000).bases(), true},
  };
  for (const auto &c : cases) {
    ptseq::halton g(static_cast<int>(c.bases.size()), c.bases);
    ptseq::reverse_halton r(static_cast<int>(c.bases.size()), c.bases);
    std::vector<double> before(2 * c.bases.size()), after(before.size());
    ptseq::halton(g).draw(2, before.data());
    if (!c.refused) {
      EXPECT_NO_THROW(g.scramble(5)) << c.name;
      EXPECT_TRUE(g.scrambled()) << c.name;
      continue;
    }
    for (int kind = 0; kind < 2; kind++) {
      try {
        kind == 0 ? g.scramble(5) : r.scramble(5);
        ADD_FAILURE() << c.name << ": not refused";
      } catch (const ptseq::error &e) {
        EXPECT_EQ(e.code(), ptseq::errc::no_memory) << c.name;
        EXPECT_EQ(std::string(e.parameter()), "bases") << c.name;
        EXPECT_NE(std::string(e.what()).find("MB of digit permutations, more than the 64 MB"),
                  std::string::npos)
            << c.name << ": " << e.what();
      }
    }
    EXPECT_FALSE(g.scrambled()) << c.name;
    EXPECT_FALSE(r.scrambled()) << c.name;
    g.draw(2, after.data());
    EXPECT_EQ(after, before) << c.name;
  }
}

}  // namespace
