/*
 * Small stateless helpers for integers, bits, rounding and primes, whose results depend on their
 * arguments alone. Float rounding widens to double and shares the double routine, so both saturate
 * alike. Only the power and prime lookups report bad arguments, and both return 0 if the report
 * comes back.
 */
#include "core/intutil.h"

#include <cstdint>

#include "core/prime_table_internal.h"
#include "core/report_internal.h"

extern "C" {

int i4_max(int a, int b) { return b < a ? a : b; }

int i4_min(int a, int b) { return a < b ? a : b; }

int64_t i8_max(int64_t a, int64_t b) { return b < a ? a : b; }

int64_t i8_min(int64_t a, int64_t b) { return a < b ? a : b; }

uint32_t i4_xor(uint32_t a, uint32_t b) { return a ^ b; }

uint64_t i8_xor(uint64_t a, uint64_t b) { return a ^ b; }

// Counts halvings until nothing is left: 5 goes 2, 1, 0 and gives 3.
int i4_bit_hi1(int n) {
  int bits = 0;
  while (n > 0) {
    n /= 2;
    bits++;
  }
  return bits;
}

int i8_bit_hi1(int64_t n) {
  int bits = 0;
  while (n > 0) {
    n /= 2;
    bits++;
  }
  return bits;
}

// Division truncates toward zero, so a negative n behaves as its magnitude.
int i4_bit_lo0(int n) {
  // Each odd value means a low 1 bit to step over: 11 (binary 1011) goes 5, 2 and gives 3, while 0
  // gives 1 at once.
  int bit = 1;
  while (n % 2 != 0) {
    n /= 2;
    bit++;
  }
  return bit;
}

int i8_bit_lo0(int64_t n) {
  int bit = 1;
  while (n % 2 != 0) {
    n /= 2;
    bit++;
  }
  return bit;
}

float r4_abs(float x) { return static_cast<double>(x) >= 0.0 ? x : -x; }

double r8_abs(double x) { return x >= 0.0 ? x : -x; }

int r4_nint(float x) { return r8_nint(static_cast<double>(x)); }

// Rounded magnitudes beyond the 32-bit range saturate and NaN gives 0, so the
// conversion to int is always defined.
int r8_nint(double x) {
  constexpr double LIMIT = 2147483648.0;  // 2^31
  double magnitude = r8_abs(x) + 0.5;
  // Only NaN differs from itself. It would also fail the limit test below and reach the cast, so
  // it must leave here.
  if (!(magnitude == magnitude)) return 0;
  if (magnitude >= LIMIT) return x < 0.0 ? INT32_MIN : INT32_MAX;
  // Adding a half and truncating the magnitude rounds halves away from zero: -2.5 becomes 3.0,
  // then -3.
  int value = static_cast<int>(magnitude);
  return x < 0.0 ? -value : value;
}

double r8_sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

double r8_max(double a, double b) { return a > b ? a : b; }

double r8_epsilon(void) {
  // volatile keeps every sum rounded to double, as the definition demands.
  volatile double x = 1.0;
  volatile double sum;
  do {
    x = x / 2.0;
    sum = 1.0 + x;
  } while (sum > 1.0);
  // The loop ends at the first x whose sum rounds back to 1, 2^-53 under round-to-even, so the
  // last x that counted is twice that, 2^-52.
  return 2.0 * x;
}

int i4_power(int i, int j) {
  if (j < 0) {
    if (i == 1) return 1;
    if (i == 0) {
      ptseq::report("shared - I4_POWER - Error!\n", "  I^J requested, with I = 0 and J negative.\n");
      return 0;
    }
    return 0;
  }
  if (j == 0) {
    if (i != 0) return 1;
    ptseq::report("shared - I4_POWER - Error!\n", "  I^J requested, with I = 0 and J = 0.\n");
    return 0;
  }
  if (j == 1) return i;
  // Products wrap modulo 2^32: computed unsigned, converted back.
  uint32_t value = 1;
  // Signed overflow would be undefined; unsigned products wrap, so 65536 squared gives 0.
  for (int k = 0; k < j; k++) value *= static_cast<uint32_t>(i);
  return static_cast<int32_t>(value);
}

int prime(int n) {
  if (n == -1) return ptseq::PRIME_MAX;
  if (n == 0) return 1;
  if (n < -1 || n > ptseq::PRIME_MAX) {
    ptseq::report("shared - PRIME - Error!\n", "  Unexpected input value of n = ", n, "\n");
    return 0;
  }
  return ptseq::PRIME_TABLE[n - 1];
}

}  // extern "C"
