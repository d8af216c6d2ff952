// The digit loops of the Halton family, made cheap without changing a bit of
// their results: what a loop recomputes for every draw only from the base is
// computed once at start.
// - Integer division by the base: one 64-bit reciprocal replaces the
//   hardware division. With m = ceil(2^64 / d), the high 64 bits of m * n are
//   n / d for every 32-bit n and every d >= 2 (Lemire, Kaser and Kurz,
//   "Faster remainder by direct computation", 2019).
// - The weight of each digit: x = 1.0 / b, then x = x / b after each digit.
//   The same divisions in the same order give the same doubles, so a table
//   of them serves every draw.
#ifndef PTSEQ_HALTON_DIGITS_INTERNAL_H
#define PTSEQ_HALTON_DIGITS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ptseq {

struct fixed_divisor {
  uint64_t reciprocal = 0;  // ceil(2^64 / divisor)
  uint32_t divisor = 0;     // at least 2

  fixed_divisor() = default;
  explicit fixed_divisor(uint32_t d) : reciprocal(UINT64_MAX / d + 1), divisor(d) {}

  uint32_t quotient(uint32_t n) const {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(reciprocal) * n) >> 64);
  }
};

// The largest magnitude of a 32-bit signed integer.
constexpr uint32_t MAGNITUDE_MAX = 2147483648u;

// Appends to table the weights of the base-b digits of any magnitude up to
// MAGNITUDE_MAX: 1.0 / b first, each next one the previous divided by b.
inline void append_digit_weights(int b, std::vector<double> &table) {
  const double base = static_cast<double>(b);
  double x = 1.0 / base;
  for (uint32_t rest = MAGNITUDE_MAX; rest != 0; rest /= static_cast<uint32_t>(b)) {
    table.push_back(x);
    x = x / base;
  }
}

// Per-dimension constants of a draw, computed once by a successful start.
struct digit_plan {
  fixed_divisor divide;     // integer division by the base
  std::size_t weights = 0;  // where the base's digit weights begin in the weight table
};

// One plan per base, and the digit weights of every base, one run each.
inline void plan_digits(const std::vector<int> &bases, std::vector<digit_plan> &plans,
                        std::vector<double> &weights) {
  plans.reserve(bases.size());
  for (int b : bases) {
    digit_plan plan;
    plan.divide = fixed_divisor(static_cast<uint32_t>(b));
    plan.weights = weights.size();
    append_digit_weights(b, weights);
    plans.push_back(plan);
  }
}

}  // namespace ptseq

#endif
