#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "halton/halton_engine_internal.h"

// The reciprocal division must agree with the hardware's for every base a
// start can accept and for dividends across the whole 32-bit range.
TEST(FixedDivisor, AgreesWithHardwareDivision) {
  const uint32_t divisors[] = {2, 3, 5, 7, 10, 13499, 65535, 65536, 65537, 1000003, 2147483646u, 2147483647u};
  for (uint32_t d : divisors) {
    const ptseq::fixed_divisor divide(d);
    std::vector<uint32_t> dividends = {0,
                                       1,
                                       d - 1,
                                       d,
                                       d + 1,
                                       2 * d - 1,
                                       2 * d,
                                       2147483647u,
                                       2147483648u,
                                       4294967295u,
                                       4294967295u - (4294967295u % d),
                                       4294967294u};
    // A multiplicative sweep over the range, with the numbers next to each step.
    uint32_t n = 12345;
    for (int k = 0; k < 20000; k++) {
      n = n * 1664525u + 1013904223u;
      dividends.push_back(n);
      dividends.push_back(n - n % d);
      dividends.push_back(n - n % d - 1);
    }
    for (uint32_t x : dividends) {
      ASSERT_EQ(divide.quotient(x), x / d) << x << " / " << d;
    }
  }
}

// A base's weight run must cover every digit of the largest magnitude, 2^31:
// the least k with b^k > 2^31.
TEST(DigitWeights, OneWeightPerDigitOfTheLargestMagnitude) {
  const int bases[] = {2, 3, 10, 13499, 46340, 46341, 65536, 2147483647};
  for (int b : bases) {
    std::size_t digits = 0;
    for (uint64_t power = 1; power <= (uint64_t{1} << 31); power *= static_cast<uint64_t>(b)) digits++;
    std::vector<double> table = {-1.0};
    ptseq::append_digit_weights(b, table);
    ASSERT_EQ(table.size(), digits + 1) << "base " << b;
    EXPECT_EQ(table[0], -1.0) << "base " << b;
    EXPECT_EQ(table[1], 1.0 / b) << "base " << b;
  }
}
