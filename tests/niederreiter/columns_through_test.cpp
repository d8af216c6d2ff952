// The host function's draw of the process-wide generator, which moves on by
// every point it is asked for even when one of them wraps, against the same
// draws made one niederreiter call at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

constexpr int BASE2_END = 1 << 20;     // 2^20 points in base 2 (20 digits)
constexpr int BASE3_END = 1162261467;  // 3^19 points in base 3 (19 digits)
constexpr int DIM = 2;
constexpr int AFTER = 3;  // points compared after the call

class ColumnsThrough : public nied_test::generator_with_tables {
 protected:
  void start(int base, int skip) {
    niederreiter_stop_if_started();
    niederreiter_start(DIM, base, skip, arith.c_str(), plys.c_str(), false);
  }
  static void niederreiter_stop_if_started() {
    if (niederreiter_isstart()) niederreiter_stop();
  }
  // The next count points of the generator, one call each.
  static std::vector<double> next_points(int count) {
    std::vector<double> points(static_cast<std::size_t>(count) * DIM, -1.0);
    for (int k = 0; k < count; ++k) niederreiter(&points[static_cast<std::size_t>(k) * DIM]);
    return points;
  }
};

struct drawn {
  std::vector<double> rows;  // row k: the point of round k, up to the first error
  std::size_t errors = 0;
  std::vector<double> after;  // the points the generator gives next
};

TEST_F(ColumnsThrough, MovesOnByEveryPointAsThePerPointCallsDo) {
  const struct {
    const char *label;
    int base, skip, n, leap;
  } cases[] = {
      {"the wrap is point 6 of 10", 2, BASE2_END - 6, 10, 0},
      {"the wrap among the dropped points", 2, BASE2_END - 6, 3, 2},
      {"the wrap delivered, two dropped after it", 2, BASE2_END - 4, 3, 2},
      {"a negative leap is consecutive points", 2, BASE2_END - 2, 4, -3},
      {"the wrap is the last call", 2, BASE2_END - 3, 1, 2},
      {"ends on the held point after a lap", 2, BASE2_END - 3, 1, BASE2_END + 2},
      {"two laps: two wraps, one report", 2, BASE2_END - 5, 2, BASE2_END},
      {"no wrap", 2, BASE2_END - 40, 4, 9},
      {"base 3 through its last index", 3, BASE3_END - 2, 5, 1},
  };
  for (const auto &c : cases) {
    const std::uint64_t rounds = static_cast<std::uint64_t>(c.n);
    const std::uint64_t per_round = 1 + static_cast<std::uint64_t>(c.leap > 0 ? c.leap : 0);

    // One call at a time: rounds x per_round draws.
    drawn one;
    {
      channel_capture capture;
      start(c.base, c.skip);
      ASSERT_TRUE(capture.errors().empty()) << c.label;
      std::vector<double> point(DIM);
      for (std::uint64_t k = 0; k < rounds; ++k) {
        // The bulk call writes the rounds up to the one that fails.
        const bool written = capture.errors().empty();
        for (std::uint64_t d = 0; d < per_round; ++d) {
          niederreiter(point.data());
          if (d == 0 && written) one.rows.insert(one.rows.end(), point.begin(), point.end());
        }
      }
      one.errors = capture.errors().size();
      one.after = next_points(AFTER);
    }

    drawn bulk;
    {
      channel_capture capture;
      start(c.base, c.skip);
      std::vector<double> columns(rounds * DIM, -1.0);
      niederreiter_columns_through(c.n, c.leap, columns.data());
      bulk.errors = capture.errors().size();
      EXPECT_TRUE(bulk.errors == 0 ||
                  capture.errors()[0] == "niederrreiter - GOLO - Error!\n  Too many calls!\n")
          << c.label;
      bulk.after = next_points(AFTER);
      for (std::size_t k = 0; k < one.rows.size() / DIM; ++k)
        for (int i = 0; i < DIM; ++i) bulk.rows.push_back(columns[k + i * rounds]);
    }

    EXPECT_EQ(bulk.errors, one.errors == 0 ? 0u : 1u) << c.label << ": " << one.errors << " per-point errors";
    EXPECT_EQ(bulk.rows, one.rows) << c.label;
    EXPECT_EQ(bulk.after, one.after) << c.label;
  }
}

// Before a start nothing moves: each round's draw is refused, and the
// bulk call reports once.
TEST_F(ColumnsThrough, RefusedDrawsMoveNothing) {
  channel_capture capture;
  std::vector<double> out(2 * DIM, -1.0);
  niederreiter_columns_through(2, 5, out.data());
  EXPECT_EQ(capture.errors(),
            std::vector<std::string>{"niederreiter - niederreiter - Error!\n  Startup is not done.\n"});
  EXPECT_EQ(out, std::vector<double>(2 * DIM, -1.0));
}

}  // namespace
