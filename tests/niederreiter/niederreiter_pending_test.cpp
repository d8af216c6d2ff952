// The process-wide generator in base 2 under a mix of calls: one-point
// draws, bulk draws between them, starts near the last index and the wrap
// past it. Whatever came before, every point is the one its index gives
// through the generator matrices, in one dimension and in odd and even
// numbers of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter_engine_internal.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

constexpr int DIGITS = 20;
constexpr std::uint64_t END = std::uint64_t{1} << DIGITS;  // one past the last index

// Coordinate i of the point of index n: the digits y_j = sum over r of
// gen(r, i, j) a_r (mod 2), a_r the bits of n, as a fraction over 2^20.
double coordinate(std::uint64_t n, int i) {
  std::uint64_t value = 0;
  for (int j = 0; j < DIGITS; ++j) {
    int y = 0;
    for (int r = 0; r < DIGITS; ++r) y ^= ((n >> r) & 1u) != 0 ? ptseq::nied_gen_matrix(r, i, j) : 0;
    value = 2 * value + static_cast<std::uint64_t>(y);
  }
  return static_cast<double>(value) / static_cast<double>(END);
}

// The generator as the module's draws move it: the index, or the last
// index's point held after a wrap (shown in place of index 0).
struct model {
  std::uint64_t index = 0;
  bool held = false;
  // One niederreiter call: the index whose point it gives, and whether it
  // reports the end.
  std::uint64_t draw(bool &wrapped) {
    wrapped = false;
    if (held) {
      held = false;
      index = 1;
      return END - 1;
    }
    const std::uint64_t n = index;
    if (n + 1 == END) {
      wrapped = true;
      held = true;
      index = 0;
    } else {
      index = n + 1;
    }
    return n;
  }
};

// One call of a script: a start at a skip, count one-point draws, or a
// niederreiter_columns (through: niederreiter_columns_through) call.
struct call {
  enum { start, points, columns, through } what;
  std::int64_t count;  // start: the skip; columns: the rounds
  int leap = 0;
};

const call SCRIPT[] = {
    {call::start, 5},        {call::points, 30},    {call::columns, 7},    {call::points, 3},
    {call::columns, 4, 3},   {call::points, 2},     {call::through, 3, 1}, {call::points, 2},
    {call::start, END - 12}, {call::points, 8},     {call::columns, 2},    {call::points, 8},
    {call::start, END - 3},  {call::through, 3, 1}, {call::points, 4},     {call::start, END - 2},
    {call::columns, 3},      {call::points, 3},
};

class NiederreiterPending : public nied_test::generator_with_tables {};

// A columns call against the model: rounds up to the first reported end are
// written; a through call moves on by every draw all the same.
void expect_columns(int dim, const call &c, model &m, std::size_t &errors, const std::string &where) {
  const int n = static_cast<int>(c.count);
  std::vector<double> out(static_cast<std::size_t>(n * dim), -1.0);
  if (c.what == call::through) {
    niederreiter_columns_through(n, c.leap, out.data());
  } else {
    niederreiter_columns(n, c.leap, out.data());
  }
  bool stopped = false;
  for (int k = 0; k < n; ++k) {
    for (int d = 0; d <= c.leap && !(stopped && c.what == call::columns); ++d) {
      bool wrapped = false;
      const std::uint64_t index = m.draw(wrapped);
      if (d == 0 && !stopped) {
        for (int i = 0; i < dim; ++i) {
          ASSERT_EQ(out[static_cast<std::size_t>(k + i * n)], coordinate(index, i))
              << where << ": round " << k << " coordinate " << i;
        }
      }
      if (wrapped && !stopped) ++errors;
      stopped = stopped || wrapped;
    }
    if (stopped && c.what == call::columns) break;
  }
}

TEST_F(NiederreiterPending, EveryMixOfCallsGivesThePointsOfTheIndices) {
  for (int dim : {1, 2, 3, 4, 5, 12}) {
    channel_capture capture;
    model m;
    std::size_t errors = 0;
    int step = 0;
    for (const call &c : SCRIPT) {
      const std::string where = "dim " + std::to_string(dim) + ", call " + std::to_string(step++);
      switch (c.what) {
        case call::start:
          if (niederreiter_isstart()) niederreiter_stop();
          niederreiter_start(dim, 2, static_cast<int>(c.count), arith.c_str(), plys.c_str(), false);
          ASSERT_EQ(ptseq::nied_digit_count(), DIGITS) << where;
          m = model{static_cast<std::uint64_t>(c.count), false};
          break;
        case call::points:
          for (std::int64_t k = 0; k < c.count; ++k) {
            std::vector<double> point(static_cast<std::size_t>(dim), -1.0);
            niederreiter(point.data());
            bool wrapped = false;
            const std::uint64_t index = m.draw(wrapped);
            errors += wrapped ? 1 : 0;
            for (int i = 0; i < dim; ++i) {
              ASSERT_EQ(point[i], coordinate(index, i)) << where << ": draw " << k << " coordinate " << i;
            }
          }
          break;
        case call::columns:
        case call::through:
          expect_columns(dim, c, m, errors, where);
          break;
      }
      ASSERT_EQ(capture.errors().size(), errors) << where;
    }
    niederreiter_stop();
  }
}

}  // namespace
