// The radical inverse as the plain loop forms it, what the bulk draws'
// tests compare with.
#ifndef PTSEQ_TESTS_HALTON_PLAIN_INVERSE_H
#define PTSEQ_TESTS_HALTON_PLAIN_INVERSE_H

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace halton_test {

// Digits by the hardware's division, least significant first, each added
// as digit * x + r (plain) or s + (b - a) * x for a nonzero digit a
// (mirrored), with x = 1 / b, then x / b; kept below 1.
inline double plain_inverse(std::uint64_t n, int base, bool mirrored) {
  const std::uint64_t b = static_cast<std::uint64_t>(base);
  double x = 1.0 / base;
  double r = 0.0;
  while (n != 0) {
    const std::uint64_t a = n % b;
    n /= b;
    if (!mirrored) {
      r = static_cast<double>(a) * x + r;
    } else if (a != 0) {
      r = r + static_cast<double>(b - a) * x;
    }
    x = x / base;
  }
  return std::min(r, std::nextafter(1.0, 0.0));
}

}  // namespace halton_test

#endif
