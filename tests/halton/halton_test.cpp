#include "halton/halton.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/intutil.h"
#include "tests/halton/halton_fixture.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

using namespace halton_test;

namespace {

const char FAILED_START[] = "halton - halton - Error!\n  Startup did not succeed; stop and start again.\n";

// Coordinate of one dimension by the prescribed loop, written out plainly:
// n = seed + i * leap reduced modulo 2^32, then digits by the hardware's
// truncating division, each added as digit * x + r.
double reference_coordinate(int seed, int leap, int base, int i) {
  const int64_t wide = static_cast<int64_t>(seed) + static_cast<int64_t>(i) * leap;
  int n = static_cast<int>(static_cast<uint32_t>(wide & 0xFFFFFFFF));
  double x = 1.0 / base;
  double r = 0.0;
  while (n != 0) {
    r = (n % base) * x + r;
    n = n / base;
    x = x / base;
  }
  return r;
}

TEST_F(Halton, ZeroBasesGiveTheClassicSequence) {
  const int base[] = {0, 0}, seed[] = {0, 0}, leap[] = {1, 1};
  halton_start(2, base, seed, leap);
  ASSERT_EQ(channel.last_error(), "");
  EXPECT_EQ(read_back(halton_base_get, 2), (std::vector<int>{2, 3}));
  const double expected[][2] = {{0, 0}, {0.5, 1.0 / 3}, {0.25, 2.0 / 3}, {0.75, 1.0 / 9}, {0.125, 4.0 / 9}};
  for (int i = 0; i < 5; i++) {
    double r[2];
    halton(i, r);
    EXPECT_DOUBLE_EQ(r[0], expected[i][0]) << "index " << i;
    EXPECT_DOUBLE_EQ(r[1], expected[i][1]) << "index " << i;
  }
}

// One dimension at a time, from single-entry arrays: the start must read
// exactly one entry of each (an over-read shows under AddressSanitizer).
TEST_F(Halton, SingleDimensionValues) {
  struct {
    int base, seed, leap, index;
    double value;
  } cases[] = {
      {2, 5, 2, 3, 0.8125},
      {2, 0, 1, -1, -0.5},
      {2, 0, 1, -5, -0.625},
      {2, 0, 1, 0, 0.0},
      {2, 0, 1, 1, 0.5},
      {0, 0, 1, 6, 0.375},
      {4, 1, 1, 4, 0.3125},
      {16, 0, 1, -17, -0.06640625},
      {2, 0, 1, INT_MIN, std::ldexp(-1.0, -32)},
      {8, 7, 8, 0, 0.875},
  };
  for (const auto &c : cases) {
    const int *base = new int(c.base), *seed = new int(c.seed), *leap = new int(c.leap);
    halton_start(1, base, seed, leap);
    delete base;
    delete seed;
    delete leap;
    double r = UNTOUCHED;
    halton(c.index, &r);
    EXPECT_EQ(r, c.value) << "base " << c.base << " seed " << c.seed << " leap " << c.leap << " index "
                          << c.index;
    halton_stop();
  }
  EXPECT_TRUE(channel.errors().empty());
}

// Wide bases, large seeds and leaps whose n wraps, and negative n: the
// draw must agree bit for bit with the plain loop.
TEST_F(Halton, AgreesBitForBitWithThePlainLoop) {
  const std::vector<int> base = {2, 3, 7, 10, 13499, 65536, 1000003, INT_MAX, 0, 5};
  const std::vector<int> seed = {0, 12345, INT_MAX, 1, 0, 987654321, 3, INT_MAX, 0, 2};
  const std::vector<int> leap = {1, 7, INT_MAX, 65536, 31, 1, 123456789, INT_MAX, 1, 3};
  const int dim = static_cast<int>(base.size());
  halton_start(dim, base.data(), seed.data(), leap.data());
  ASSERT_EQ(channel.last_error(), "");
  std::vector<int> used = read_back(halton_base_get, dim);
  EXPECT_EQ(used[8], prime(9));
  const int indices[] = {0, 1, -1, 2, 1000, -123457, 1 << 20, INT_MAX, INT_MIN, INT_MIN + 1, 715827883};
  for (int i : indices) {
    std::vector<double> r(dim, UNTOUCHED);
    halton(i, r.data());
    for (int d = 0; d < dim; d++) {
      EXPECT_EQ(r[d], reference_coordinate(seed[d], leap[d], used[d], i))
          << "index " << i << " dimension " << d;
    }
  }
}

TEST_F(Halton, GettersGiveTheParametersInUse) {
  std::vector<int> base = {0, 0, 0, 7}, seed = {4, 0, 9, 1}, leap = {1, 2, 3, 4};
  halton_start(4, base.data(), seed.data(), leap.data());
  ASSERT_EQ(channel.last_error(), "");
  const std::vector<int> want_base = {2, 3, 5, 7}, want_seed = seed, want_leap = leap;
  // The module keeps copies: later changes to the caller's arrays are not seen.
  base.assign(4, 11);
  seed.assign(4, 0);
  leap.assign(4, 9);
  EXPECT_EQ(halton_dim_num_get(), 4);
  EXPECT_EQ(read_back(halton_base_get, 6), padded(want_base, 6));
  EXPECT_EQ(read_back(halton_seed_get, 6), padded(want_seed, 6));
  EXPECT_EQ(read_back(halton_leap_get, 6), padded(want_leap, 6));
  double r[4];
  halton(1, r);
  EXPECT_EQ(r[3], reference_coordinate(1, 4, 7, 1));

  // A second start is refused and changes nothing.
  const int other[] = {3, 3, 3, 3, 3};
  halton_start(5, other, other, other);
  EXPECT_EQ(channel.last_error(), "halton - halton_start - Error!\n  Startup is already done.\n");
  EXPECT_EQ(halton_dim_num_get(), 4);
  EXPECT_EQ(read_back(halton_base_get, 6), padded(want_base, 6));

  // A stop releases the arrays but keeps the dimension.
  channel.clear();
  halton_stop();
  EXPECT_EQ(channel.last_error(), "");
  EXPECT_FALSE(halton_isstart());
  EXPECT_EQ(halton_dim_num_get(), 4);
  for (const getter &g : GETTERS) EXPECT_EQ(read_back(g.get, 6), padded({}, 6)) << g.name << " after stop";
  halton(1, r);
  EXPECT_EQ(channel.last_error(), NOT_DONE);
  channel.clear();
  halton_stop();
  EXPECT_EQ(channel.last_error(), "halton - halton_stop - Error!\n  Startup is not done.\n");
}

// A failed start: its report, the generator left started, the entries held,
// draws refused, and a stop that makes a new start possible. The arrays
// behind the failing one are null, so reading them would crash; the failing
// array ends at the bad entry, so reading on would show under the sanitizer.
TEST_F(Halton, RefusedStarts) {
  struct {
    const char *name;
    int dim;
    std::vector<int> seed, leap, base;
    std::string text;
    std::vector<int> held_seed, held_leap, held_base;
  } cases[] = {
      // clang-format off
      {"dimension 0", 0, {}, {}, {},
       "halton - halton_start - Error\n  The spatial dimension DIM_NUM is lower than 1.\n  But this input value is DIM_NUM = 0\n",
       {}, {}, {}},
      {"dimension -4", -4, {}, {}, {},
       "halton - halton_start - Error\n  The spatial dimension DIM_NUM is lower than 1.\n  But this input value is DIM_NUM = -4\n",
       {}, {}, {}},
      {"negative seed", 3, {0, -1}, {}, {},
       "halton - halton_start - Error!\n  SEED entries must be nonnegative.\n  seed[1] = -1\n",
       {0}, {}, {}},
      {"zero leap", 3, {1, 2, 3}, {1, 1, 0}, {},
       "halton - halton_start - Error!\n  Leap entries must be greater than 0.\n  leap[2] = 0\n",
       {1, 2, 3}, {1, 1}, {}},
      {"negative leap", 2, {5, 6}, {-3}, {},
       "halton - halton_start - Error!\n  Leap entries must be greater than 0.\n  leap[0] = -3\n",
       {5, 6}, {}, {}},
      {"base 1", 3, {0, 0, 0}, {1, 1, 1}, {0, 1},
       "halton - halton_start - Error!\n  Bases must be greater than 1.\n  base[1] = 1\n",
       {0, 0, 0}, {1, 1, 1}, {2}},
      {"negative base", 2, {0, 0}, {1, 1}, {5, -3},
       "halton - halton_start - Error!\n  Bases must be greater than 1.\n  base[1] = -3\n",
       {0, 0}, {1, 1}, {5}},
      // clang-format on
  };

  const int earlier[] = {0, 0, 0, 0, 0, 0, 0}, ones[] = {1, 1, 1, 1, 1, 1, 1};
  for (const auto &c : cases) {
    // A completed cycle of dimension 7 first, so the refused dimensions show
    // that the stored one is kept.
    halton_start(7, earlier, earlier, ones);
    halton_stop();
    channel.clear();

    auto pointer = [](const std::vector<int> &v) { return v.empty() ? nullptr : v.data(); };
    halton_start(c.dim, pointer(c.base), pointer(c.seed), pointer(c.leap));
    EXPECT_EQ(channel.last_error(), c.text) << c.name;
    EXPECT_TRUE(halton_isstart()) << c.name;
    const int dim = c.dim < 1 ? 7 : c.dim;
    EXPECT_EQ(halton_dim_num_get(), dim) << c.name;
    EXPECT_EQ(read_back(halton_seed_get, 8), padded(c.held_seed, 8)) << c.name;
    EXPECT_EQ(read_back(halton_leap_get, 8), padded(c.held_leap, 8)) << c.name;
    EXPECT_EQ(read_back(halton_base_get, 8), padded(c.held_base, 8)) << c.name;

    channel.clear();
    std::vector<double> r(8, UNTOUCHED);
    halton(1, r.data());
    EXPECT_EQ(channel.last_error(), FAILED_START) << c.name;
    EXPECT_EQ(r, std::vector<double>(8, UNTOUCHED)) << c.name;
    channel.clear();
    halton_start(1, earlier, earlier, ones);
    EXPECT_EQ(channel.last_error(), "halton - halton_start - Error!\n  Startup is already done.\n") << c.name;

    channel.clear();
    halton_stop();
    EXPECT_EQ(channel.last_error(), "") << c.name;
    EXPECT_FALSE(halton_isstart()) << c.name;
    for (const getter &g : GETTERS) EXPECT_EQ(read_back(g.get, 8), padded({}, 8)) << c.name << " " << g.name;
  }
}

// Zero bases take the first 1600 primes; a zero further on has no prime to
// take and is refused before any base below 2 can reach a draw.
TEST_F(Halton, ZeroBaseBeyondThePrimeTable) {
  const int tabled = prime(-1);
  std::vector<int> zeros(tabled + 1, 0), ones(tabled + 1, 1);
  halton_start(tabled, zeros.data(), zeros.data(), ones.data());
  ASSERT_EQ(channel.last_error(), "");
  std::vector<int> used = read_back(halton_base_get, tabled);
  EXPECT_EQ(used.front(), 2);
  EXPECT_EQ(used.back(), prime(tabled));
  halton_stop();

  halton_start(tabled + 1, zeros.data(), zeros.data(), ones.data());
  // One report, the start's own: the prime table is not asked past its end.
  EXPECT_EQ(
      channel.errors(),
      std::vector<std::string>{"halton - halton_start - Error!\n  A zero base is replaced by a prime only in "
                               "the first 1600 dimensions.\n  base[1600] = 0\n"});
  EXPECT_TRUE(halton_isstart());
  std::vector<int> held = read_back(halton_base_get, tabled + 1);
  EXPECT_EQ(held.back(), SENTINEL);
  held.pop_back();
  EXPECT_EQ(held, used);
  channel.clear();
  std::vector<double> r(tabled + 1, UNTOUCHED);
  halton(1, r.data());
  EXPECT_EQ(channel.last_error(), FAILED_START);
}

// Without an error function an error ends the process with status 1 after
// the banner and the text.
TEST(HaltonWithoutErrorFunction, DrawBeforeStartEndsTheProcess) {
  ASSERT_FALSE(halton_isstart());
  EXPECT_TRUE(ptseq_test::ends_process_with_error(
      [] {
        double r[1];
        halton(0, r);
      },
      NOT_DONE));
}

}  // namespace
