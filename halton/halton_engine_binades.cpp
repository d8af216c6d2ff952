// The binade shortcut of the unscrambled bulk sums: what many high terms
// add to every low value of one binade, as one exact addition.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "halton/halton_engine_internal.h"

namespace ptseq {

namespace {

// 2^k as a double, for k in the normal range.
inline double power_of_two(int k) {
  const std::uint64_t bits = static_cast<std::uint64_t>(1023 + k) << 52;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Past 2^52 units a shift leaves no room in its binade; below, the units
// and their sums are exact integers, and y + 2^52 - 2^52 is the integer
// nearest y.
constexpr double UNITS_MAX = 4503599627370496.0;

// For each slot i < slots: units[i], the sum over k of the integers nearest
// terms[k] * 2^(53 + i), and tie[i], whether one of those products lies
// halfway between two; the slots side by side, term after term.
void shortcut_units(const double *terms, int count, int slots, double *units, bool *tie) {
  std::fill(units, units + slots, 0.0);
  std::fill(tie, tie + slots, false);
  for (int k = 0; k < count; k++) {
    double y = terms[k] * power_of_two(53);
    for (int i = 0; i < slots; i++, y = y * 2.0) {
      const double q = (y + UNITS_MAX) - UNITS_MAX;
      const double fraction = y - q;
      tie[i] = tie[i] || fraction == 0.5 || fraction == -0.5;
      units[i] += q;
    }
  }
}

}  // namespace

// The sum r = v, then r = r + t_k for each high term t_k >= 0, as one
// addition. While r stays in v's binade [2^e, 2^(e+1)), r is a multiple of
// u = 2^(e-52) and r + t_k rounds to r + q_k * u, q_k the multiple of u
// nearest t_k, whatever r is, unless t_k / u is halfway between two
// integers (then the tie goes to the even r). So for every v of the binade
// with v + Q * u < 2^(e+1), Q = q_0 + q_1 + ..., each partial sum is exact
// on that grid and the chain gives v + Q * u bit for bit. A binade with a
// tie gets no shortcut; values past the limit, and 0, take the chain.
// (v < limit exactly when v + shift stays below 2^(e+1); a binade without
// a shortcut gets the limit 0 and the shift 2^(e+1), which takes every v
// out of it, for the vector sums' test.)
void set_binades(const double *terms, int count, int slots, binade *binades) {
  double units[SLOTS_MAX];
  bool tie[SLOTS_MAX];
#ifdef PTSEQ_HALTON_AVX2
  if (halton_avx2()) {
    shortcut_units_avx2(terms, count, slots, units, tie);
  } else {
    shortcut_units(terms, count, slots, units, tie);
  }
#else
  shortcut_units(terms, count, slots, units, tie);
#endif
  for (int i = 0; i < slots; i++) {
    const int e = -1 - i;
    const bool room = !tie[i] && units[i] < UNITS_MAX;
    binade &slot = binades[i];
    slot.shift = room ? units[i] * power_of_two(e - 52) : power_of_two(e + 1);
    slot.limit = room ? power_of_two(e + 1) - slot.shift : 0.0;
  }
}

}  // namespace ptseq
