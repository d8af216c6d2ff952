// Integer division by a divisor fixed at start, as the digit loops of the
// Halton family need it: one 64-bit reciprocal replaces the hardware
// division. With m = ceil(2^64 / d), the high 64 bits of m * n are n / d for
// every 32-bit n and every d >= 2 (Lemire, Kaser and Kurz, "Faster remainder
// by direct computation", 2019).
#ifndef PTSEQ_HALTON_DIVISOR_INTERNAL_H
#define PTSEQ_HALTON_DIVISOR_INTERNAL_H

#include <cstdint>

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

}  // namespace ptseq

#endif
