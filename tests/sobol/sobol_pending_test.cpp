// The process-wide Sobol generator under a mix of calls: one-point draws of
// the pending point and of other seeds, bulk draws between them, refused
// seeds and starts. Whatever came before, a draw gives the point of its
// seed, in every dimension where the draw takes another route (one, two to
// three coordinates, a multiple of four and two more, forty).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sobol/sobol.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;
using sobol_test::reference_point;

namespace {

constexpr int LARGEST_SEED = (1 << 30) - 2;

// One call of a script: one-point draws of seeds from ... to (inclusive), one
// i4_sobol_columns call, or a stop with a start (refused for dimension 0).
struct call {
  enum { points, columns, restart } what;
  int from;
  int to;  // points: the last seed; columns: the points drawn
  int leap = 0;
  int errors = 0;  // the errors the call reports
};

const call SCRIPT[] = {
    {call::points, 0, 40},
    {call::columns, 41, 20},
    {call::points, 61, 70},
    {call::points, 3, 10},
    {call::columns, 11, 5, 2},
    {call::points, 26, 33},
    {call::points, LARGEST_SEED - 3, LARGEST_SEED},
    {call::points, LARGEST_SEED + 1, LARGEST_SEED + 1, 0, 1},
    {call::points, 5, 9},
    {call::columns, LARGEST_SEED - 1, 4, 0, 1},
    {call::points, 12, 14},
    {call::restart, 0, 0, 0, 1},
    {call::points, 15, 15, 0, 1},
    {call::restart, 0, 0},
    {call::points, 15, 20},
    {call::columns, 21, 3},
    {call::restart, 0, 0},
    {call::points, 24, 30},
};

// Draws seed in dim_num dimensions: its point and the next seed, or, after a
// refused start (refused) or for a seed too large, nothing written.
void expect_point(int dim_num, int seed, bool refused, const std::string &where) {
  std::vector<float> quasi(static_cast<std::size_t>(dim_num), -1.0f);
  int next = seed;
  i4_sobol(&next, quasi.data());
  if (refused || seed > LARGEST_SEED) {
    EXPECT_EQ(next, seed) << where;
    EXPECT_EQ(quasi, std::vector<float>(static_cast<std::size_t>(dim_num), -1.0f)) << where;
    return;
  }
  EXPECT_EQ(next, seed + 1) << where;
  EXPECT_EQ(quasi, reference_point(dim_num, static_cast<std::uint32_t>(seed))) << where;
}

void expect_columns(int dim_num, const call &c, const std::string &where) {
  const int n = c.to;
  std::vector<double> out(static_cast<std::size_t>(n * dim_num), -1.0);
  int seed = c.from;
  i4_sobol_columns(&seed, n, c.leap, out.data());
  int good = 0;
  for (int k = 0; k < n; k++) {
    const long long s = c.from + static_cast<long long>(k) * (1 + c.leap);
    if (s > LARGEST_SEED) break;
    const std::vector<float> point = reference_point(dim_num, static_cast<std::uint32_t>(s));
    for (int i = 0; i < dim_num; i++) {
      ASSERT_EQ(out[static_cast<std::size_t>(k + i * n)], static_cast<double>(point[i]))
          << where << ": point " << k << " coordinate " << i;
    }
    good++;
  }
  EXPECT_EQ(seed, c.from + good * (1 + c.leap)) << where;
}

TEST(SobolPending, EveryMixOfCallsGivesThePointsOfTheSeeds) {
  for (int dim_num : {1, 2, 3, 6, 10, 40}) {
    channel_capture capture;
    if (i4_sobol_isstart()) i4_sobol_stop();
    i4_sobol_start(dim_num);
    bool refused = false;
    int step = 0;
    for (const call &c : SCRIPT) {
      const std::string where = "dim " + std::to_string(dim_num) + ", call " + std::to_string(step++);
      capture.clear();
      switch (c.what) {
        case call::points:
          for (int seed = c.from; seed <= c.to; seed++) expect_point(dim_num, seed, refused, where);
          break;
        case call::columns:
          expect_columns(dim_num, c, where);
          break;
        case call::restart:
          i4_sobol_stop();
          refused = c.errors > 0;
          i4_sobol_start(refused ? 0 : dim_num);
          EXPECT_TRUE(i4_sobol_isstart()) << where;
          break;
      }
      EXPECT_EQ(capture.errors().size(), static_cast<std::size_t>(c.errors)) << where;
    }
    i4_sobol_stop();
  }
}

}  // namespace
