// The arithmetic of rank-1 lattice points.
//
// A rank-1 lattice rule of n points with generating vector z in Z^s
// (Korobov 1959; Sloan and Joe, Lattice Methods for Multiple Integration,
// 1994) has the points x_i = frac(i z / n), i = 0 ... n - 1. Its vector is
// built component by component to minimise the worst-case error in the
// weighted Korobov space of smoothness alpha with product weights gamma_j,
//   P_alpha(z) = -1 + (1/n) sum_{i < n} prod_{j <= s} (1 + gamma_j omega(x_ij)),
//   omega(x) = (2 pi)^alpha (-1)^(alpha/2 + 1) B_alpha(x) / alpha!,
// (omega(x) = 2 pi^2 B_2(x), B_2(x) = x^2 - x + 1/6, for alpha = 2), with
// the fast construction of Nuyens and Cools (2006) for prime n (the
// multiplicative group is cyclic: a primitive root makes the search a
// circular convolution, done by FFT) and its embedded form for n = 2^m
// (Cools, Kuo and Nuyens 2006: the odd residues modulo 2^k are +-5^a, one
// convolution per power of 2 dividing the index). See lattice_cbc_internal.h.
//
// The extensible lattice sequence of 2^m points (Hickernell and Hong 1997;
// Cools, Kuo and Nuyens 2006) takes the points in radical-inverse order:
// x_i = frac(phi_2(i) z), and for i < 2^m that is exactly
// ((bitreverse_m(i) * z) mod 2^m) / 2^m, so every prefix of 2^k points is the
// rule of 2^k points with vector z mod 2^k.
//
// Index range: 0 ... n - 1 (n <= 2^24) for a rule, 0 ... 2^m - 1 (m <= 24)
// for the sequence. Precision: a coordinate is the integer r = (i z_j) mod n
// (exact in 64 bits: i, z_j < 2^24) over n, one correctly rounded division
// (exact for n = 2^m). A random shift delta_j (a multiple of 2^-53) gives
// s = x + delta, less 1 when s >= 1, in [0, 1); the tent transform
// (Hickernell 2002) then gives 1 - |2s - 1|, in [0, 1), its value 1 at
// s = 1/2 replaced by the largest double below 1.
#ifndef PTSEQ_LATTICE_LATTICE_ENGINE_INTERNAL_H
#define PTSEQ_LATTICE_LATTICE_ENGINE_INTERNAL_H

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object.hpp"

namespace ptseq {

namespace detail {

// omega(x) for x in [0, 1] and alpha 2, 4 or 6, in y = x^2 - x:
// B_2 = y + 1/6, B_4 = y^2 - 1/30, B_6 = (y - 1/2) y^2 + 1/42.
inline double lattice_omega(int alpha, double x) {
  const double pi = 3.141592653589793;
  const double y = (x - 1.0) * x;
  if (alpha == 2) return 2.0 * pi * pi * (y + 1.0 / 6.0);
  const double pi4 = pi * pi * pi * pi;
  if (alpha == 4) return -(2.0 / 3.0) * pi4 * (y * y - 1.0 / 30.0);
  return (4.0 / 45.0) * (pi4 * pi * pi) * ((y - 0.5) * y * y + 1.0 / 42.0);
}

inline std::uint64_t bit_reverse(std::uint64_t i, int m) {
  i = ((i >> 1) & 0x5555555555555555ull) | ((i & 0x5555555555555555ull) << 1);
  i = ((i >> 2) & 0x3333333333333333ull) | ((i & 0x3333333333333333ull) << 2);
  i = ((i >> 4) & 0x0f0f0f0f0f0f0f0full) | ((i & 0x0f0f0f0f0f0f0f0full) << 4);
  i = ((i >> 8) & 0x00ff00ff00ff00ffull) | ((i & 0x00ff00ff00ff00ffull) << 8);
  i = ((i >> 16) & 0x0000ffff0000ffffull) | ((i & 0x0000ffff0000ffffull) << 16);
  i = (i >> 32) | (i << 32);
  return m == 0 ? 0 : i >> (64 - m);
}

// What a draw needs of a lattice object.
struct lattice_points {
  int dim = 0;
  std::uint64_t n = 0;  // the number of points
  int m = 0;            // log2(n) for a power of 2, else -1
  bool radical_inverse = false;
  bool tent = false;
  const std::uint64_t *z = nullptr;
  const double *shift = nullptr;  // dim shifts, or null
};

// The points of index index, index + 1 + leap, ... (count of them, every
// index below n) into out in the given layout.
void lattice_draw(const lattice_points &points, std::uint64_t index, std::uint64_t count, std::uint64_t leap,
                  layout order, double *out);

}  // namespace detail

}  // namespace ptseq

#endif
