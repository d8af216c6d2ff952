/*
 * Checks integer, rounding and prime-table helpers against tables of exact expected values, mostly
 * at the edges of the int, int64_t and double ranges. Where a helper may report an error, the test
 * first creates a channel_capture, which fills the error function slot, so the helper returns 0
 * instead of ending the process and the text can be compared. The tests share no state and can run
 * in any order.
 */
#include "core/intutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

TEST(IntUtil, BitPositions) {
  struct {
    int n, hi1, lo0;
  } cases[] = {
      {0, 0, 1},
      {1, 1, 2},
      {2, 2, 1},
      {3, 2, 3},
      {7, 3, 4},
      {-5, 0, 2},
      {-1, 0, 2},
      {-3, 0, 3},
      {-2, 0, 1},
      {1073741823, 30, 31},
      {2147483647, 31, 32},
  };
  // For negative n the expected lo0 follows halving toward zero, not the two's complement bits: -5
  // is odd and -5 / 2 = -2 is even, giving position 2, while the bit pattern ...1011 has its first
  // zero at position 3.
  for (auto c : cases) {
    EXPECT_EQ(i4_bit_hi1(c.n), c.hi1) << "hi1 of " << c.n;
    EXPECT_EQ(i4_bit_lo0(c.n), c.lo0) << "lo0 of " << c.n;
    EXPECT_EQ(i8_bit_hi1(c.n), c.hi1) << "i8 hi1 of " << c.n;
    EXPECT_EQ(i8_bit_lo0(c.n), c.lo0) << "i8 lo0 of " << c.n;
  }
  EXPECT_EQ(i8_bit_hi1(int64_t{1} << 62), 63);
  EXPECT_EQ(i8_bit_hi1(INT64_MAX), 63);
  EXPECT_EQ(i8_bit_lo0(INT64_MAX), 64);
}

TEST(IntUtil, MinMaxAndXor) {
  EXPECT_EQ(i4_max(3, -4), 3);
  EXPECT_EQ(i4_min(3, -4), -4);
  EXPECT_EQ(i8_max(INT64_MIN, 1), 1);
  EXPECT_EQ(i8_min(INT64_MIN, 1), INT64_MIN);
  EXPECT_EQ(i4_xor(5, 3), 6u);
  EXPECT_EQ(i4_xor(0, 0), 0u);
  EXPECT_EQ(i4_xor(0xFFFFFFFFu, 1), 0xFFFFFFFEu);
  EXPECT_EQ(i8_xor(0x8000000000000001ull, 0x8000000000000001ull), 0u);
}

TEST(IntUtil, RealHelpers) {
  struct {
    double x;
    int nint;
  } rounding[] = {{0.5, 1}, {-0.5, -1}, {2.4999, 2}, {2.5, 3}, {-2.5, -3}, {-0.4, 0}, {1.49, 1}, {0.0, 0}};
  for (auto c : rounding) {
    EXPECT_EQ(r8_nint(c.x), c.nint) << "r8_nint " << c.x;
    EXPECT_EQ(r4_nint(static_cast<float>(c.x)), c.nint) << "r4_nint " << c.x;
  }
  // |x| + 0.5 is formed in double: for the largest double below 0.5 it rounds
  // to 1.0; for the largest float below 0.5, widened, it stays below 1.
  EXPECT_EQ(r8_nint(std::nextafter(0.5, 0.0)), 1);
  EXPECT_EQ(r4_nint(std::nextafter(0.5f, 0.0f)), 0);
  // Beyond the int range the result saturates; NaN gives 0.
  struct {
    double x;
    int nint;
  } beyond[] = {{2147483647.4, INT32_MAX},  {-2147483648.4, INT32_MIN}, {2147483647.5, INT32_MAX},
                {-2147483648.5, INT32_MIN}, {1e10, INT32_MAX},          {-1e300, INT32_MIN},
                {INFINITY, INT32_MAX},      {-INFINITY, INT32_MIN},     {NAN, 0}};
  // The .4 rows still fit after rounding: 2147483647.4 + 0.5 truncates to INT32_MAX. The .5 rows
  // are the first to need saturation, since 2147483647.5 + 0.5 is 2^31.
  for (auto c : beyond) EXPECT_EQ(r8_nint(c.x), c.nint) << "r8_nint " << c.x;
  EXPECT_EQ(r4_nint(3e9f), INT32_MAX);
  EXPECT_EQ(r4_nint(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(r4_nint(-3e9f), INT32_MIN);
  EXPECT_EQ(r8_sign(0.0), 1.0);
  EXPECT_EQ(r8_sign(-0.0), 1.0);
  EXPECT_EQ(r8_sign(-1e-300), -1.0);
  // NaN compares false with everything, so it must end up on the non-negative side, as -0.0 does.
  EXPECT_EQ(r8_sign(NAN), 1.0);
  EXPECT_TRUE(std::signbit(r8_abs(-0.0))) << "-0.0 is returned unchanged";
  EXPECT_EQ(r8_abs(-3.5), 3.5);
  EXPECT_EQ(r4_abs(-3.5f), 3.5f);
  // With equal values r8_max returns its second argument: tell them apart by sign.
  EXPECT_TRUE(std::signbit(r8_max(0.0, -0.0)));
  EXPECT_EQ(r8_max(2.0, 1.0), 2.0);
}

TEST(IntUtil, Epsilon) {
  volatile double eps = r8_epsilon();
  EXPECT_EQ(eps, 2.220446049250313e-16);
  // Adding half of epsilon is a tie between 1.0 and the next double, and ties go to the even one,
  // 1.0. The volatile variables force each sum to be stored as a double, without excess precision.
  volatile double above = 1.0 + eps, half = 1.0 + eps / 2.0;
  EXPECT_GT(above, 1.0);
  EXPECT_FALSE(half > 1.0);
}

TEST(IntUtil, PowerCases) {
  struct {
    int i, j, value;
  } cases[] = {
      {-1, -1, 0}, {1, -7, 1}, {2, -1, 0}, {5, 0, 1}, {-3, 3, -27}, {9, 1, 9}, {2, 31, -2147483647 - 1},
      {2, 32, 0},  {3, 2, 9},  {0, 5, 0}};
  channel_capture capture;
  // Results keep the low 32 bits: 2^31 wraps to the smallest int and 2^32 to 0. A zero base with a
  // positive exponent is valid and must not report.
  for (auto c : cases) EXPECT_EQ(i4_power(c.i, c.j), c.value) << c.i << "^" << c.j;
  EXPECT_TRUE(capture.errors().empty());
}

TEST(IntUtil, PowerOfZeroReportsErrors) {
  channel_capture capture;
  EXPECT_EQ(i4_power(0, 0), 0);
  EXPECT_EQ(capture.last_error(), "shared - I4_POWER - Error!\n  I^J requested, with I = 0 and J = 0.\n");
  capture.clear();
  EXPECT_EQ(i4_power(0, -3), 0);
  EXPECT_EQ(capture.last_error(),
            "shared - I4_POWER - Error!\n  I^J requested, with I = 0 and J negative.\n");
}

TEST(IntUtil, PrimeTable) {
  struct {
    int n, value;
  } cases[] = {{-1, 1600}, {0, 1}, {1, 2}, {2, 3}, {25, 97}, {1600, 13499}};
  for (auto c : cases) EXPECT_EQ(prime(c.n), c.value) << "prime(" << c.n << ")";
  // Every entry is prime and they ascend with no prime skipped.
  int previous = 1;
  for (int n = 1; n <= 1600; n++) {
    int p = prime(n);
    // All integers between two neighbouring entries must be composite: between 7 and 11 these are
    // 8, 9 and 10. Trial division can stop at the square root, because a composite has a divisor
    // no larger than that.
    for (int q = previous + 1; q < p; q++) {
      bool composite = false;
      for (int d = 2; d * d <= q && !composite; d++) composite = q % d == 0;
      ASSERT_TRUE(composite) << q << " is missing before prime(" << n << ")";
    }
    for (int d = 2; d * d <= p; d++) ASSERT_NE(p % d, 0) << "prime(" << n << ") = " << p;
    previous = p;
  }
}

TEST(IntUtil, PrimeOutsideTableReports) {
  channel_capture capture;
  // -1 is a valid query, so -2 is the first bad value below the table. The smallest int is written
  // as a difference because 2147483648 does not fit an int, and the list needs a single element
  // type.
  for (int n : {1601, -2, -2147483647 - 1}) {
    capture.clear();
    EXPECT_EQ(prime(n), 0);
    EXPECT_EQ(capture.last_error(),
              "shared - PRIME - Error!\n  Unexpected input value of n = " + std::to_string(n) + "\n");
  }
}
