/*
 * Checks the reversed-digit sequence generator against hand-worked points, a plain reference loop
 * and exact error texts. The generator's functions take no handle, so the tests share one started
 * or stopped state, and the fixture stops whatever a test leaves started. Reports are read through
 * the captured channel, which is cleared between steps so that each check sees only the latest
 * call's report. Output buffers are filled beforehand with marker values, so an entry the
 * generator did not write can be told from one it did.
 */
#include "halton/reversehalton.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

const int SENTINEL = -77;
const double UNTOUCHED = -99.0;
const char NOT_DONE[] = "reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n";

// The reversed-digit sum written out plainly with the hardware's division.
double reference_coordinate(int base, int i) {
  // A zero or negative index never enters the loop and gives 0, which is what the point table
  // expects for 0, -1, -6 and INT_MIN.
  int n = i;
  double x = 1.0 / base;
  double s = 0.0;
  while (n > 0) {
    const int a = n % base;
    n = n / base;
    // A digit a counts as base - a, but a zero digit adds nothing; without the test it would add
    // base * x. For base 3 and index 6 the digits are 0 then 2: the first is skipped, the second
    // adds (3 - 2) / 9, giving 1/9.
    if (a != 0) s = s + (base - a) * x;
    x = x / base;
  }
  return s;
}

// Entries the getter leaves alone keep SENTINEL, so a room larger than the dimension also shows
// where its writing ends.
std::vector<int> read_bases(std::size_t room) {
  std::vector<int> out(room, SENTINEL);
  reversehalton_baseget(out.data());
  return out;
}

// Builds the matching expectation: the held values, then SENTINEL up to room. A list longer than
// room would be cut short.
std::vector<int> padded(std::vector<int> values, std::size_t room) {
  values.resize(room, SENTINEL);
  return values;
}

class ReverseHalton : public ::testing::Test {
 protected:
  channel_capture channel;
  // Runs while channel still exists. Without the stop, the next test's start would be refused as
  // already done.
  void TearDown() override {
    if (reversehalton_isstart()) reversehalton_stop();
  }
};

TEST_F(ReverseHalton, NotStarted) {
  EXPECT_FALSE(reversehalton_isstart());
  EXPECT_EQ(reversehalton_dimget(), 0);
  EXPECT_EQ(read_bases(3), padded({}, 3));
  double r[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
  reversehalton(1, r);
  EXPECT_EQ(channel.last_error(), NOT_DONE);
  EXPECT_EQ(r[0], UNTOUCHED);
  channel.clear();
  reversehalton_stop();
  EXPECT_EQ(channel.last_error(),
            "reversehalton - reversehalton_shutdown - Error!\n  Shutdown is already done.\n");
}

TEST_F(ReverseHalton, PointsForBases235) {
  const int base[] = {2, 3, 5};
  reversehalton_start(3, base);
  ASSERT_EQ(channel.last_error(), "");
  struct {
    int index;
    double point[3];
  } cases[] = {
      {1, {1.0 / 2, 2.0 / 3, 4.0 / 5}},
      {2, {1.0 / 4, 1.0 / 3, 3.0 / 5}},
      {3, {3.0 / 4, 2.0 / 9, 2.0 / 5}},
      {6, {3.0 / 8, 1.0 / 9, 24.0 / 25}},
      {0, {0, 0, 0}},
      {-1, {0, 0, 0}},
      {-6, {0, 0, 0}},
      {INT_MIN, {0, 0, 0}},
  };
  for (const auto &c : cases) {
    double r[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    reversehalton(c.index, r);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, as fractions such as 2/9 have no
    // exact double.
    for (int d = 0; d < 3; d++)
      EXPECT_DOUBLE_EQ(r[d], c.point[d]) << "index " << c.index << " dimension " << d;
  }
  EXPECT_TRUE(channel.errors().empty());
}

TEST_F(ReverseHalton, AgreesBitForBitWithThePlainLoop) {
  const std::vector<int> base = {2, 3, 4, 7, 10, 13499, 65536, 1000003, INT_MAX};
  const int dim = static_cast<int>(base.size());
  reversehalton_start(dim, base.data());
  ASSERT_EQ(channel.last_error(), "");
  EXPECT_EQ(read_bases(dim + 1), padded(base, dim + 1));
  // The ends matter for base INT_MAX: index INT_MAX - 1 is one digit, the largest possible, while
  // INT_MAX becomes the digits 0 and 1. Likewise 65535 is the largest single digit of base 65536.
  const int indices[] = {1, 2, 5, 1000, 123457, 1 << 20, 65535, INT_MAX - 1, INT_MAX};
  for (int i : indices) {
    std::vector<double> r(dim, UNTOUCHED);
    reversehalton(i, r.data());
    // Equality is exact here, so regrouping the reference loop's floating-point operations could
    // break the match even where the mathematics agrees.
    for (int d = 0; d < dim; d++)
      EXPECT_EQ(r[d], reference_coordinate(base[d], i)) << "index " << i << " base " << base[d];
  }
}

TEST_F(ReverseHalton, LifeCycle) {
  std::vector<int> base = {5, 7};
  reversehalton_start(2, base.data());
  base.assign(2, 2);  // the module keeps its own copy
  EXPECT_EQ(reversehalton_dimget(), 2);
  EXPECT_EQ(read_bases(3), padded({5, 7}, 3));
  const int other[] = {3};
  reversehalton_start(1, other);
  EXPECT_EQ(channel.last_error(),
            "reversehalton - reversehalton_start - Error!\n  revhal_startup is already done.\n");
  EXPECT_EQ(read_bases(3), padded({5, 7}, 3));
  channel.clear();
  reversehalton_stop();
  EXPECT_EQ(channel.last_error(), "");
  EXPECT_FALSE(reversehalton_isstart());
  EXPECT_EQ(reversehalton_dimget(), 0);
  EXPECT_EQ(read_bases(3), padded({}, 3));
  reversehalton_stop();
  EXPECT_EQ(channel.last_error(),
            "reversehalton - reversehalton_shutdown - Error!\n  Shutdown is already done.\n");

  // A new cycle draws with its own bases only, nothing left of the last one.
  channel.clear();
  // More dimensions than the previous cycle's two, with different bases. Index 3 is 11 in base 2,
  // giving 1/2 + 1/4 = 3/4.
  const int next[] = {2, 3, 5};
  reversehalton_start(3, next);
  double r[3];
  reversehalton(3, r);
  EXPECT_EQ(channel.last_error(), "");
  EXPECT_DOUBLE_EQ(r[0], 3.0 / 4);
  EXPECT_DOUBLE_EQ(r[1], 2.0 / 9);
  EXPECT_DOUBLE_EQ(r[2], 2.0 / 5);
}

// A failed start: its report, the generator left started, the bases held,
// a draw refused with a text and writing nothing, and a stop that makes a new start possible. The caller's
// array ends at the bad entry, so reading on would show under the sanitizer.
TEST_F(ReverseHalton, RefusedStarts) {
  struct {
    const char *name;
    int dim;
    std::vector<int> base;
    std::string text;
    // A refused dimension leaves 0, whereas a refused base leaves the full requested dimension,
    // even though only the bases before the bad one are held.
    int dim_after;
    std::vector<int> held;
  } cases[] = {
      // clang-format off
      {"dimension 0", 0, {},
       "reversehalton - revhal_dimset - Error!\n  Negative dimension dim = 0\n", 0, {}},
      {"dimension -2", -2, {},
       "reversehalton - revhal_dimset - Error!\n  Negative dimension dim = -2\n", 0, {}},
      {"base 0 at 2", 4, {2, 3, 0},
       "reversehalton - revhal_baseset - Error!\n  Negative prime base at index idim=2, newbase[i] = 0\n", 4, {2, 3}},
      {"negative base", 2, {-5},
       "reversehalton - revhal_baseset - Error!\n  Negative prime base at index idim=0, newbase[i] = -5\n", 2, {}},
      {"base 1", 3, {7, 1},
       "reversehalton - revhal_baseset - Error!\n  Prime base lower than 2 at index idim=1, newbase[i] = 1\n", 3, {7}},
      // clang-format on
  };

  for (const auto &c : cases) {
    channel.clear();
    reversehalton_start(c.dim, c.base.empty() ? nullptr : c.base.data());
    EXPECT_EQ(channel.last_error(), c.text) << c.name;
    EXPECT_TRUE(reversehalton_isstart()) << c.name;
    EXPECT_EQ(reversehalton_dimget(), c.dim_after) << c.name;
    EXPECT_EQ(read_bases(5), padded(c.held, 5)) << c.name;

    channel.clear();
    std::vector<double> r(5, UNTOUCHED);
    reversehalton(3, r.data());
    EXPECT_EQ(
        channel.last_error(),
        "reversehalton - reversehalton - Error!\n  revhal_startup did not succeed; stop and start again.\n")
        << c.name;
    EXPECT_EQ(r, std::vector<double>(5, UNTOUCHED)) << c.name;

    channel.clear();
    reversehalton_start(1, c.base.data());
    EXPECT_EQ(channel.last_error(),
              "reversehalton - reversehalton_start - Error!\n  revhal_startup is already done.\n")
        << c.name;
    channel.clear();
    reversehalton_stop();
    EXPECT_EQ(channel.last_error(), "") << c.name;
    EXPECT_EQ(reversehalton_dimget(), 0) << c.name;
    EXPECT_EQ(read_bases(5), padded({}, 5)) << c.name;
  }
}

}  // namespace
