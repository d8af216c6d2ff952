/*
 * Checks the four uniform generators against an independent 64-bit model of their seed recurrence.
 * reference_step gives the seed that must follow a given one, and predecessor inverts it, so a
 * test can choose the new seed, and thereby the drawn value, in advance. The remaining tests cover
 * bounds, precision, and zero or null seeds. Error texts are read through a channel_capture,
 * except in the last test, which needs the error slot empty so that the process ends.
 */
#include "core/uniform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

// The 64-bit type widens the arithmetic that uses it; 16807 times a seed needs about 46 bits.
constexpr int64_t M = 2147483647;

// 16807 * seed mod (2^31 - 1) in 64-bit arithmetic, in 0 ... M - 1.
int reference_step(int seed) {
  // The remainder takes the sign of the dividend, so a negative seed needs M added: -1 gives
  // -16807 and then 2147466840.
  int64_t r = (int64_t{16807} * seed) % M;
  return static_cast<int>(r < 0 ? r + M : r);
}

// The seed whose successor is target: target * 16807^(M-2) mod M.
int predecessor(int target) {
  int64_t inverse = 1, base = 16807;
  // M is prime, so 16807^(M-2) is the inverse of 16807 modulo M. Repeated squaring reduces after
  // each product, which keeps factors below 2^31 and products below 2^62, within int64_t.
  for (int64_t e = M - 2; e > 0; e /= 2, base = base * base % M)
    if (e % 2) inverse = inverse * base % M;
  return static_cast<int>(target * inverse % M);
}

double double_scale() {
  // The scale is given by its bits because the results are compared for exact equality; memcpy
  // converts them without breaking the aliasing rules.
  uint64_t bits = 0x3E000000001C5F68ull;
  double scale;
  std::memcpy(&scale, &bits, sizeof scale);
  return scale;
}

}  // namespace

TEST(Uniform, EveryFormAdvancesTheSeedBySchragesStep) {
  // M / 16807 is 127773, so the seeds 127772 to 127774 straddle the point where the quotient in
  // Schrage's split goes from 0 to 1. INT_MIN equals -(M + 1) and must give the same successor as
  // -1. Both M and -M give 0.
  const int seeds[] = {1,          2,           16807,   -1,         127772,      127773,     127774,
                       2147483646, -2147483646, INT_MIN, 2147483647, -2147483647, 1043618065, 282475249};
  for (int s : seeds) {
    int expected = reference_step(s);
    // Each form steps its own copy, so one wrong step cannot disturb the others.
    int a = s, b = s, c = s, d = s;
    double r8 = r8_uniform_01(&a);
    float r4 = r4_uniform_01(&b);
    i4_uniform(3, 9, &c);
    i8_uniform(-3, 9, &d);
    EXPECT_EQ(a, expected) << "r8_uniform_01 seed " << s;
    EXPECT_EQ(b, expected) << "r4_uniform_01 seed " << s;
    EXPECT_EQ(c, expected) << "i4_uniform seed " << s;
    EXPECT_EQ(d, expected) << "i8_uniform seed " << s;
    EXPECT_EQ(r8, static_cast<double>(expected) * double_scale()) << "seed " << s;
    EXPECT_EQ(r4, static_cast<float>(expected) * std::ldexp(1.0f, -31)) << "seed " << s;
    EXPECT_LT(r8, 1.0) << "seed " << s;
  }
  // The value comes from the seed after the step: seed 1 yields 16807, then 16807 * 16807 =
  // 282475249.
  int seed = 1;
  EXPECT_EQ(r8_uniform_01(&seed), 16807 * double_scale());
  EXPECT_EQ(r8_uniform_01(&seed), 282475249 * double_scale());
  EXPECT_EQ(seed, 282475249);
}

TEST(Uniform, SinglePrecisionValueReachesOneNearTheModulus) {
  struct {
    int new_seed;
    bool one;
  } cases[] = {{2147483646, true}, {2147483584, true}, {2147483583, false}, {2147483520, false}};
  // Just below 2^31 floats are 128 apart. 2147483584 is halfway between 2147483520 and 2^31 and
  // the tie goes to the even 2^31, which scales to 1; 2147483583 rounds down.
  for (auto c : cases) {
    int seed = predecessor(c.new_seed);
    ASSERT_EQ(reference_step(seed), c.new_seed);
    float r = r4_uniform_01(&seed);
    EXPECT_EQ(seed, c.new_seed);
    if (c.one)
      EXPECT_EQ(r, 1.0f) << "new seed " << c.new_seed;
    else
      EXPECT_LT(r, 1.0f) << "new seed " << c.new_seed;
  }
}

TEST(Uniform, IntegerFormsRespectTheirBounds) {
  struct {
    int a, b, seed, expected;
  } i4_cases[] = {{1, 10, 1, 1}, {10, 1, 1, 1}, {7, 7, 1, 7}, {-4, -4, 99, -4}};
  // Seed 1 steps to 16807, a fraction near 0.000008, so the lower bound is expected whichever way
  // round the bounds are given. Equal bounds must still advance the seed.
  for (auto c : i4_cases) {
    int seed = c.seed;
    EXPECT_EQ(i4_uniform(c.a, c.b, &seed), c.expected) << "i4_uniform(" << c.a << ", " << c.b << ")";
    EXPECT_EQ(seed, reference_step(c.seed));
  }
  struct {
    int64_t a, b;
    int seed;
    int64_t expected;
  } i8_cases[] = {{-5, 5, 1, -5}, {5, -5, 1, -5}, {INT64_MAX, INT64_MAX, 3, INT64_MAX}};
  // INT64_MAX becomes 2^63 as a double, one past the int64_t range, yet the result must be exactly
  // INT64_MAX.
  for (auto c : i8_cases) {
    int seed = c.seed;
    EXPECT_EQ(i8_uniform(c.a, c.b, &seed), c.expected) << "i8_uniform(" << c.a << ", " << c.b << ")";
    EXPECT_EQ(seed, reference_step(c.seed));
  }

  // Over many draws every value of a small range appears and none outside it.
  std::set<int> seen4;
  std::set<int64_t> seen8;
  int s4 = 12345, s8 = 12345;
  for (int k = 0; k < 2000; k++) {
    int v = i4_uniform(9, -2, &s4);
    int64_t w = i8_uniform(-2, 9, &s8);
    ASSERT_TRUE(v >= -2 && v <= 9) << v;
    ASSERT_TRUE(w >= -2 && w <= 9) << w;
    seen4.insert(v);
    seen8.insert(w);
  }
  // The range -2 ... 9 holds 12 values; the fixed seeds make the outcome repeatable.
  EXPECT_EQ(seen4.size(), 12u);
  EXPECT_EQ(seen8.size(), 12u);
}

TEST(Uniform, IntegerFormsComputeInTheirOwnPrecision) {
  // i4_uniform works in single precision: above 2^26 a float is a multiple
  // of 8, and so is every value drawn there.
  // i8_uniform works in double precision: above 2^30 its values are not
  // confined to the multiples of 128 that single precision would give.
  int s4 = 2718, s8 = 2718, high4 = 0, odd8 = 0;
  for (int k = 0; k < 500; k++) {
    int v = i4_uniform(0, 100000000, &s4);
    if (v >= (1 << 26)) {
      high4++;
      EXPECT_EQ(v % 8, 0) << "i4_uniform drew " << v;
    }
    int64_t w = i8_uniform(0, 2000000000, &s8);
    if (w >= (1 << 30) && w % 128 != 0) odd8++;
  }
  // Without at least one draw above 2^26 the multiple-of-8 check would pass without testing
  // anything.
  EXPECT_GT(high4, 0);
  EXPECT_GT(odd8, 0);
}

TEST(Uniform, WideBoundsStayInRange) {
  struct {
    int64_t lo, hi;
  } wide[] = {{INT64_MIN, INT64_MAX}, {0, int64_t{1} << 40}, {-(int64_t{1} << 50), -(int64_t{1} << 33)}};
  // The width of the first range does not fit int64_t, and the last range lies wholly below
  // INT32_MIN, so a result cut to 32 bits would fail.
  for (auto c : wide) {
    int seed = 777;
    bool beyond32 = false;
    for (int k = 0; k < 200; k++) {
      int64_t v = i8_uniform(c.lo, c.hi, &seed);
      ASSERT_TRUE(v >= c.lo && v <= c.hi) << v << " in " << c.lo << " ... " << c.hi;
      beyond32 = beyond32 || v > INT32_MAX || v < INT32_MIN;
    }
    EXPECT_TRUE(beyond32) << "values of " << c.lo << " ... " << c.hi << " use the whole range";
  }
  int seed = 4242;
  for (int k = 0; k < 200; k++) {
    int v = i4_uniform(INT_MIN, INT_MAX, &seed);
    ASSERT_TRUE(v >= INT_MIN && v <= INT_MAX);
  }
  // A new seed near the modulus makes r round to 1 and the value to the top.
  seed = predecessor(2147483646);
  EXPECT_EQ(i4_uniform(INT_MIN, INT_MAX, &seed), INT_MAX);
  // New seed 1 gives the smallest nonzero fraction and so the bottom of the range, here with the
  // bounds reversed.
  seed = predecessor(1);
  EXPECT_EQ(i4_uniform(INT_MAX, INT_MIN, &seed), INT_MIN);
}

TEST(Uniform, ZeroSeedIsReportedAndLeftUnchanged) {
  channel_capture capture;
  int seed = 0;
  EXPECT_EQ(r8_uniform_01(&seed), 0.0);
  EXPECT_EQ(capture.last_error(), "shared - R8_UNIFORM_01 - Error!\n  Input value of SEED = 0.\n");
  capture.clear();
  EXPECT_EQ(r4_uniform_01(&seed), 0.0f);
  EXPECT_EQ(capture.last_error(), "shared - R4_UNIFORM_01 - Error!\n  Input value of SEED = 0.\n");
  capture.clear();
  // The error return is 0 even though it lies outside 3 ... 5, so callers cannot rely on the
  // bounds after a report.
  EXPECT_EQ(i4_uniform(3, 5, &seed), 0);
  EXPECT_EQ(capture.last_error(), "shared - I4_UNIFORM - Error \n  Input value of SEED = 0\n");
  capture.clear();
  EXPECT_EQ(i8_uniform(3, 5, &seed), 0);
  EXPECT_EQ(capture.last_error(), "shared - I8_UNIFORM - Error!\n  Input value of SEED = 0.\n");
  EXPECT_EQ(seed, 0);

  // A multiple of the modulus becomes 0: that call returns 0 silently, the
  // next one reports the zero seed.
  for (int multiple : {2147483647, -2147483647}) {
    capture.clear();
    seed = multiple;
    EXPECT_EQ(r8_uniform_01(&seed), 0.0);
    EXPECT_EQ(seed, 0);
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_EQ(r8_uniform_01(&seed), 0.0);
    EXPECT_EQ(capture.errors().size(), 1u) << "seed " << multiple;
  }
}

TEST(Uniform, NullSeedIsReported) {
  channel_capture capture;
  EXPECT_EQ(r8_uniform_01(nullptr), 0.0);
  EXPECT_EQ(capture.last_error(), "shared - R8_UNIFORM_01 - Error!\n  SEED is a null pointer.\n");
  capture.clear();
  EXPECT_EQ(r4_uniform_01(nullptr), 0.0f);
  EXPECT_EQ(capture.last_error(), "shared - R4_UNIFORM_01 - Error!\n  SEED is a null pointer.\n");
  capture.clear();
  // A null seed must be caught before it is read, and has its own text, distinct from that for a
  // zero seed.
  EXPECT_EQ(i4_uniform(1, 2, nullptr), 0);
  EXPECT_EQ(capture.last_error(), "shared - I4_UNIFORM - Error \n  SEED is a null pointer\n");
  capture.clear();
  EXPECT_EQ(i8_uniform(1, 2, nullptr), 0);
  EXPECT_EQ(capture.last_error(), "shared - I8_UNIFORM - Error!\n  SEED is a null pointer.\n");
}

TEST(Uniform, ZeroSeedWithoutErrorFunctionEndsTheProcess) {
  struct {
    const char *name;
    // Only a lambda without captures converts to this pointer type, so each case declares its own
    // zero seed.
    void (*call)();
    const char *text;
  } cases[] = {
      {"r8_uniform_01",
       [] {
         int s = 0;
         r8_uniform_01(&s);
       },
       "shared - R8_UNIFORM_01 - Error!\n  Input value of SEED = 0.\n"},
      {"r4_uniform_01",
       [] {
         int s = 0;
         r4_uniform_01(&s);
       },
       "shared - R4_UNIFORM_01 - Error!\n  Input value of SEED = 0.\n"},
      {"i4_uniform",
       [] {
         int s = 0;
         i4_uniform(1, 2, &s);
       },
       "shared - I4_UNIFORM - Error \n  Input value of SEED = 0\n"},
      {"i8_uniform",
       [] {
         int s = 0;
         i8_uniform(1, 2, &s);
       },
       "shared - I8_UNIFORM - Error!\n  Input value of SEED = 0.\n"},
  };
  for (auto c : cases) EXPECT_TRUE(ptseq_test::ends_process_with_error(c.call, c.text)) << c.name;
}
