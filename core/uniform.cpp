#include "core/uniform.h"

#include <cstdint>
#include <string>

#include "core/error.h"
#include "core/intutil.h"
#include "core/report_internal.h"

namespace {

// 2147483647 = 16807 * 127773 + 2836 (Schrage's split of the modulus).
constexpr int MULTIPLIER = 16807;
constexpr int MODULUS = 2147483647;
constexpr int QUOTIENT = 127773;
constexpr int REMAINDER = 2836;
// The nearest double to 4.656612875E-10 (bit pattern 3E000000001C5F68),
// a little above 2^-31; rounded to single precision it is exactly 2^-31.
constexpr double R8_SCALE = 4.656612875E-10;
constexpr float R4_SCALE = 4.656612875E-10f;

// One step: 16807 * seed mod (2^31 - 1), in 0 ... 2147483646 for any nonzero
// seed. Neither product leaves the 32-bit range.
int next_seed(int seed) {
  int k = seed / QUOTIENT;
  seed = MULTIPLIER * (seed - k * QUOTIENT) - k * REMAINDER;
  if (seed < 0) seed += MODULUS;
  return seed;
}

// These routines compose their text and hand it to the character-string
// form of the channel.
template <typename... Pieces>
void report_text(const Pieces &...pieces) {
  ptseq_error(ptseq::compose(pieces...).c_str());
}

// r4_nint where it is defined; beyond the 32-bit range the value saturates
// (the caller clamps it to its bounds anyway).
int round_float(float value) {
  constexpr float LIMIT = 2147483648.0f;  // 2^31
  if (value >= LIMIT) return INT32_MAX;
  if (value <= -LIMIT) return INT32_MIN;
  return r4_nint(value);
}

// r8_nint where its 32-bit result is defined; beyond that the same rounding
// (half away from zero) in 64 bits, saturating at the 64-bit range.
int64_t round_double(double value) {
  constexpr double LIMIT32 = 2147483647.5;
  constexpr double LIMIT64 = 9223372036854775808.0;  // 2^63
  if (value < LIMIT32 && value > -LIMIT32) return r8_nint(value);
  double magnitude = r8_abs(value) + 0.5;
  if (!(magnitude < LIMIT64)) return value < 0.0 ? INT64_MIN : INT64_MAX;
  int64_t n = static_cast<int64_t>(magnitude);
  return value < 0.0 ? -n : n;
}

}  // namespace

extern "C" {

double r8_uniform_01(int *seed) {
  if (seed == nullptr) {
    report_text("shared - R8_UNIFORM_01 - Error!\n", "  SEED is a null pointer.\n");
    return 0.0;
  }
  if (*seed == 0) {
    report_text("shared - R8_UNIFORM_01 - Error!\n", "  Input value of SEED = 0.\n");
    return 0.0;
  }
  *seed = next_seed(*seed);
  return static_cast<double>(*seed) * R8_SCALE;
}

float r4_uniform_01(int *seed) {
  if (seed == nullptr) {
    report_text("shared - R4_UNIFORM_01 - Error!\n", "  SEED is a null pointer.\n");
    return 0.0f;
  }
  if (*seed == 0) {
    report_text("shared - R4_UNIFORM_01 - Error!\n", "  Input value of SEED = 0.\n");
    return 0.0f;
  }
  *seed = next_seed(*seed);
  return static_cast<float>(*seed) * R4_SCALE;
}

int i4_uniform(int a, int b, int *seed) {
  if (seed == nullptr) {
    report_text("shared - I4_UNIFORM - Error \n", "  SEED is a null pointer\n");
    return 0;
  }
  if (*seed == 0) {
    report_text("shared - I4_UNIFORM - Error \n", "  Input value of SEED = 0\n");
    return 0;
  }
  *seed = next_seed(*seed);
  // Single precision throughout: the two products first, then their sum.
  float r = static_cast<float>(*seed) * R4_SCALE;
  int lo = i4_min(a, b);
  int hi = i4_max(a, b);
  float low_part = (1.0f - r) * (static_cast<float>(lo) - 0.5f);
  float high_part = (static_cast<float>(hi) + 0.5f) * r;
  int n = round_float(low_part + high_part);
  if (n < lo) n = lo;
  if (n > hi) n = hi;
  return n;
}

int64_t i8_uniform(int64_t a, int64_t b, int *seed) {
  if (seed == nullptr) {
    report_text("shared - I8_UNIFORM - Error!\n", "  SEED is a null pointer.\n");
    return 0;
  }
  if (*seed == 0) {
    report_text("shared - I8_UNIFORM - Error!\n", "  Input value of SEED = 0.\n");
    return 0;
  }
  *seed = next_seed(*seed);
  // Double precision throughout: the two products first, then their sum.
  double r = static_cast<double>(*seed) * R8_SCALE;
  int64_t lo = i8_min(a, b);
  int64_t hi = i8_max(a, b);
  double low_part = (static_cast<double>(lo) - 0.5) * (1.0 - r);
  double high_part = (static_cast<double>(hi) + 0.5) * r;
  int64_t n = round_double(low_part + high_part);
  if (n < lo) n = lo;
  if (n > hi) n = hi;
  return n;
}

}  // extern "C"
