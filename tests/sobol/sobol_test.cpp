#include "sobol/sobol.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sobol/sobol64.h"
#include "sobol/sobol_internal.h"
#include "sobol/sobol_tables_internal.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;
using sobol_test::reference_numerators;
using sobol_test::reference_point;

namespace {

const std::string STOP_ERROR = "sobol - i4_sobol_stop - Fatal error!\n  startup is not done.\n";
const std::string DRAW_ERROR = "sobol - i4_sobol - Fatal error!\n  startup is not done.\n";
const std::string STARTED_ERROR = "sobol - i4_sobol_start - Fatal error!\n  startup is already done.\n";

std::string dimension_error(int dim_num) {
  return "sobol - i4_sobol_start - Fatal Error\n  The spatial dimension DIM_NUM should satisfy\n"
         "    1 <= DIM_NUM <= 1111\n  But this input value is DIM_NUM = " +
         std::to_string(dim_num) + "\n";
}

std::string too_large_error(int seed, int maxcol) {
  return "sobol - i4_sobol - Error\n  The value of SEED seems to be too large\n  SEED =   " +
         std::to_string(seed) + "\n  MAXCOL = " + std::to_string(maxcol) + "\n";
}

// Starts the generator afresh for dim_num dimensions, under the caller's
// capture.
void restart(channel_capture &capture, int dim_num) {
  capture.clear();
  if (i4_sobol_isstart()) i4_sobol_stop();
  i4_sobol_start(dim_num);
  ASSERT_TRUE(capture.errors().empty()) << capture.errors().front();
}

std::vector<float> draw(int &seed, int dim_num) {
  std::vector<float> quasi(dim_num, -1.0f);
  i4_sobol(&seed, quasi.data());
  return quasi;
}

// The draw as one step per index, on any direction table: index t steps the
// pending point along column c, the position of its lowest 0 bit, which is
// the c with t = 2^c - 1 modulo 2^(c + 1). Two steps along one column cancel,
// so a run of indices counts only by the parity of its steps per column; the
// indices below b give floor((b + 2^c) / 2^(c + 1)) steps along column c.
struct draw_model {
  std::vector<std::vector<std::int32_t>> directions;  // [dimension - 1][column]
  std::vector<std::int32_t> pending;
  int previous_seed;

  void step_indices(int from, int to) {
    for (int c = 0; c < 30; c++) {
      const std::int64_t half = std::int64_t{1} << c;
      const std::int64_t steps = ((to + half) >> (c + 1)) - ((from + half) >> (c + 1));
      if (steps % 2 == 1) step(c);
    }
  }
  void step(int c) {
    for (std::size_t i = 0; i < pending.size(); i++) pending[i] ^= directions[i][c];
  }
  std::vector<float> draw(int n) {
    if (n == 0 || n <= previous_seed) {
      pending.assign(pending.size(), 0);
      step_indices(0, n);
    } else if (n != previous_seed + 1) {
      step_indices(previous_seed + 1, n);
    }
    int c = 0;
    while ((n >> c) & 1) c++;
    std::vector<float> point;
    for (std::int32_t numerator : pending) point.push_back(static_cast<float>(numerator) * 0x1p-30f);
    step(c);
    previous_seed = n;
    return point;
  }
};

}  // namespace

TEST(Sobol, ThreeDimensionalSequence) {
  const float expected[9][3] = {{0, 0, 0},
                                {0.5, 0.5, 0.5},
                                {0.75, 0.25, 0.75},
                                {0.25, 0.75, 0.25},
                                {0.375, 0.375, 0.625},
                                {0.875, 0.875, 0.125},
                                {0.625, 0.125, 0.375},
                                {0.125, 0.625, 0.875},
                                {0.1875, 0.3125, 0.3125}};
  channel_capture capture;
  restart(capture, 3);
  int seed = 0;
  for (int n = 0; n < 9; n++) {
    const std::vector<float> point = draw(seed, 3);
    EXPECT_EQ(seed, n + 1) << "seed after drawing " << n;
    for (int i = 0; i < 3; i++) EXPECT_EQ(point[i], expected[n][i]) << "seed " << n << " coordinate " << i;
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Sobol, DimensionOneIsGrayCodeVanDerCorput) {
  const float expected[] = {0, 0.5, 0.75, 0.25, 0.375, 0.875, 0.625, 0.125, 0.1875, 0.6875, 0.9375, 0.4375};
  channel_capture capture;
  restart(capture, 1);
  int seed = 0;
  for (float x : expected) EXPECT_EQ(draw(seed, 1)[0], x) << "seed " << seed - 1;
  EXPECT_TRUE(capture.errors().empty());
}

// Every way of reaching an index (from 0, sequentially, by a jump forward,
// by a rebuild after a step back or a repeat) gives the point of that index.
TEST(Sobol, EveryPathReachesThePointOfItsSeed) {
  const int dim_num = 7;
  struct {
    const char *name;
    std::vector<int> seeds;
  } cases[] = {
      {"seed 5 first", {5}},
      {"seeds 0 to 5 in turn", {0, 1, 2, 3, 4, 5}},
      {"same seed twice", {6, 6, 6}},
      {"step back", {9, 10, 3, 4}},
      {"jumps forward", {1, 2, 17, 255, 256, 4097, 70000, 1 << 20}},
      {"back to 0 and on", {300, 0, 1, 2}},
      {"a large index", {(1 << 29) + 12345, 1000, 1073741821, 1073741822}},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    restart(capture, dim_num);
    for (int s : c.seeds) {
      int seed = s;
      const std::vector<float> point = draw(seed, dim_num);
      EXPECT_EQ(seed, s + 1) << c.name << ": seed after drawing " << s;
      EXPECT_EQ(point, reference_point(dim_num, static_cast<std::uint32_t>(s))) << c.name << ": seed " << s;
    }
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Sobol, NegativeSeedBecomesZero) {
  channel_capture capture;
  restart(capture, 2);
  for (int s : {-1, -77, INT_MIN}) {
    int seed = 5;
    draw(seed, 2);
    seed = s;
    EXPECT_EQ(draw(seed, 2), std::vector<float>(2, 0.0f)) << "seed " << s;
    EXPECT_EQ(seed, 1) << "seed " << s;
    EXPECT_EQ(draw(seed, 2), reference_point(2, 1)) << "after seed " << s;
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Sobol, DirectionCellsOfTheFirstRows) {
  channel_capture capture;
  restart(capture, 2);
  EXPECT_EQ(ptseq::sobol_maxcol(), 30);
  EXPECT_EQ(ptseq::sobol_scale(), 0x1p-30f);
  EXPECT_EQ(ptseq::sobol_direction(0, 29), 1);
  EXPECT_EQ(ptseq::sobol_direction(0, 0), 1 << 29);
  // Dimension 2 (x + 1): m = 1, 3, 5, 15, 17, ..., m_j = m_(j-1) ^ 2 m_(j-1).
  const int m[] = {1, 3, 5, 15, 17, 51};
  for (int j = 0; j < 6; j++)
    EXPECT_EQ(ptseq::sobol_direction(1, j), m[j] << (29 - j)) << "row 1 column " << j;
}

// Cell (r, j) is m_(j+1) 2^(29-j), with the m computed independently.
TEST(Sobol, DirectionTableMatchesTheRecurrenceInEveryDimension) {
  channel_capture capture;
  restart(capture, 1111);
  for (int d = 1; d <= 1111; d++) {
    const std::vector<std::uint64_t> v = sobol_test::reference_directions(d, 30);
    for (int j = 0; j < 30; j++) {
      ASSERT_EQ(static_cast<std::uint64_t>(ptseq::sobol_direction(d - 1, j)), v[j])
          << "dimension " << d << " col " << j;
    }
  }
}

TEST(Sobol, LargestSeedAndTooLargeSeeds) {
  channel_capture capture;
  restart(capture, 2);
  int seed = 1073741821;
  EXPECT_EQ(draw(seed, 2), reference_point(2, 1073741821u));
  EXPECT_TRUE(capture.errors().empty());
  for (int s : {1073741823, 1073741824, INT_MAX}) {
    capture.clear();
    seed = s;
    EXPECT_EQ(draw(seed, 2), std::vector<float>(2, -1.0f)) << "seed " << s << " touched quasi";
    EXPECT_EQ(seed, s);
    EXPECT_EQ(capture.last_error(), too_large_error(s, 30));
  }
  // The refused draws left the pending point where it was: the largest
  // accepted index follows on sequentially.
  capture.clear();
  seed = 1073741822;
  EXPECT_EQ(draw(seed, 2), reference_point(2, 1073741822u));
  EXPECT_EQ(seed, 1073741823);
  EXPECT_TRUE(capture.errors().empty());
}

// Numerators of 2^30 - 32 or more round to 2^30 in single precision, and
// give the largest float below 1 instead. In dimension 1 the numerator of
// index n is the Gray code of n with its 30 bits reversed, so the index of a
// given numerator is known.
TEST(Sobol, SinglePrecisionStaysBelowOne) {
  struct {
    std::uint32_t numerator;
    float expected;
  } cases[] = {{(1u << 30) - 1, 1.0f - 0x1p-24f},
               {(1u << 30) - 32, 1.0f - 0x1p-24f},
               {(1u << 30) - 33, 1.0f - 0x1p-24f},
               {(1u << 30) - 97, 1.0f - 0x1p-23f}};
  channel_capture capture;
  restart(capture, 1);
  for (const auto &c : cases) {
    std::uint32_t gray = 0;
    for (int b = 0; b < 30; b++) gray |= ((c.numerator >> b) & 1u) << (29 - b);
    std::uint32_t n = 0;
    for (std::uint32_t g = gray; g != 0; g >>= 1) n ^= g;  // inverse Gray code
    int seed = static_cast<int>(n);
    EXPECT_EQ(draw(seed, 1)[0], c.expected) << "numerator " << c.numerator << " (seed " << n << ")";
  }
  EXPECT_TRUE(capture.errors().empty());
}

// The former run ends on index 127, so that the next index, 128, steps
// along columns 6 and 7, where the initial values of degrees 7 and 8 are too
// large to vanish in the rounding of the pending numerators.
TEST(Sobol, RefusedStartLeavesTheGeneratorStarted) {
  const int dim_num = 40, last = 127;
  channel_capture capture;
  for (int bad : {0, 1112, -4}) {
    restart(capture, dim_num);
    int seed = last;
    draw(seed, dim_num);
    i4_sobol_stop();
    i4_sobol_start(bad);
    EXPECT_EQ(capture.last_error(), dimension_error(bad));
    EXPECT_TRUE(i4_sobol_isstart()) << "DIM_NUM " << bad;
    EXPECT_EQ(i4_sobol_dimget(), dim_num) << "DIM_NUM " << bad;
    EXPECT_EQ(ptseq::sobol_maxcol(), 30) << "DIM_NUM " << bad;
    EXPECT_EQ(ptseq::sobol_scale(), 0x1p-30f) << "DIM_NUM " << bad;
    // Only the initial values are back: dimension 4 holds 1, 3, 7 and zeros.
    EXPECT_EQ(ptseq::sobol_direction(3, 0), 1);
    EXPECT_EQ(ptseq::sobol_direction(3, 2), 7);
    EXPECT_EQ(ptseq::sobol_direction(3, 3), 0);
    EXPECT_EQ(ptseq::sobol_direction(0, 1), 0);
    capture.clear();
    i4_sobol_start(2);
    EXPECT_EQ(capture.last_error(), STARTED_ERROR) << "DIM_NUM " << bad;
    EXPECT_EQ(i4_sobol_dimget(), dim_num);
    // Draws after the refused start are refused, writing nothing and keeping
    // the seed: the table is the unexpanded one.
    for (int s : {128, 0, 1000}) {
      capture.clear();
      seed = s;
      EXPECT_EQ(draw(seed, dim_num), std::vector<float>(dim_num, -1.0f))
          << "DIM_NUM " << bad << ", seed " << s;
      EXPECT_EQ(capture.last_error(),
                "sobol - i4_sobol - Fatal error!\n  startup did not succeed; stop and start again.\n");
      EXPECT_EQ(seed, s);
    }
    capture.clear();
    i4_sobol_stop();
    EXPECT_FALSE(i4_sobol_isstart());
    i4_sobol_start(dim_num);
    EXPECT_TRUE(capture.errors().empty());
    seed = 5;
    EXPECT_EQ(draw(seed, dim_num), reference_point(dim_num, 5)) << "after restarting from DIM_NUM " << bad;
  }
}

TEST(Sobol, StopAndCallsWithoutStart) {
  channel_capture capture;
  restart(capture, 3);
  i4_sobol_stop();
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_FALSE(i4_sobol_isstart());
  EXPECT_EQ(i4_sobol_dimget(), 3) << "stop keeps the dimension";
  i4_sobol_stop();
  EXPECT_EQ(capture.last_error(), STOP_ERROR);
  capture.clear();
  int seed = -3;
  EXPECT_EQ(draw(seed, 3), std::vector<float>(3, -1.0f));
  EXPECT_EQ(seed, -3) << "a draw without start changed the seed";
  EXPECT_EQ(capture.last_error(), DRAW_ERROR);
}

TEST(Sobol, StartWhileStartedChangesNothing) {
  channel_capture capture;
  restart(capture, 2);
  int seed = 0;
  for (int n = 0; n < 4; n++) draw(seed, 2);
  i4_sobol_start(5);
  EXPECT_EQ(capture.last_error(), STARTED_ERROR);
  EXPECT_EQ(i4_sobol_dimget(), 2);
  capture.clear();
  EXPECT_EQ(draw(seed, 2), reference_point(2, 4));
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Sobol, RestartWithAnotherDimension) {
  channel_capture capture;
  restart(capture, 2);
  int seed = 0;
  for (int n = 0; n < 10; n++) draw(seed, 2);
  i4_sobol_stop();
  i4_sobol_start(3);
  EXPECT_EQ(i4_sobol_dimget(), 3);
  const std::vector<float> after_restart = draw(seed, 3);
  EXPECT_EQ(seed, 11);
  restart(capture, 3);
  std::vector<float> fresh;
  for (seed = 0; seed <= 10;) fresh = draw(seed, 3);
  EXPECT_EQ(after_restart, fresh);
  EXPECT_EQ(after_restart, reference_point(3, 10));
  EXPECT_TRUE(capture.errors().empty());
}

// The first 2^k points put one point in each of the 2^k equal subintervals
// of every coordinate; their numerators are multiples of 2^18, so exact.
TEST(Sobol, AllDimensionsStratify) {
  const int dim_num = 1111, points = 1 << 12;
  channel_capture capture;
  restart(capture, dim_num);
  std::vector<std::vector<float>> x(points);
  for (int n = 0; n < points; n++) {
    int seed = n;
    x[n] = draw(seed, dim_num);
  }
  EXPECT_TRUE(capture.errors().empty());
  for (int i = 0; i < dim_num; i++) {
    for (int n = 0; n < points; n++) {
      ASSERT_TRUE(x[n][i] >= 0.0f && x[n][i] <= 1.0f) << "dimension " << i + 1 << " point " << n;
    }
    for (int k = 0; k <= 12; k++) {
      std::vector<int> hits(std::size_t{1} << k);
      for (int n = 0; n < (1 << k); n++) hits[static_cast<std::size_t>(std::ldexp(x[n][i], k))]++;
      for (std::size_t b = 0; b < hits.size(); b++) {
        ASSERT_EQ(hits[b], 1) << "dimension " << i + 1 << ", first 2^" << k << " points, subinterval " << b;
      }
    }
  }
}

TEST(Sobol, UnaffectedByTheSixtyFourBitModule) {
  channel_capture capture;
  restart(capture, 3);
  if (i8_sobol_isstart()) i8_sobol_stop();
  i8_sobol_start(5);
  i8_sobol_stop();
  EXPECT_EQ(i4_sobol_dimget(), 3);
  EXPECT_TRUE(i4_sobol_isstart());
  int seed = 6;
  EXPECT_EQ(draw(seed, 3), reference_point(3, 6));
  EXPECT_TRUE(capture.errors().empty());
}

// Without an installed error function an error ends the process.
TEST(Sobol, ErrorWithoutErrorFunctionEndsTheProcess) {
  {
    channel_capture capture;
    restart(capture, 1);
    i4_sobol_stop();
  }
  const ptseq_test::child_result child = ptseq_test::run_in_child([] { i4_sobol_stop(); });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 1);
  EXPECT_NE(child.out.find(STOP_ERROR), std::string::npos) << child.out;
}
