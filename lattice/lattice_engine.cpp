#include <cmath>

#include "lattice/lattice_engine_internal.h"

namespace ptseq {

namespace detail {

namespace {

constexpr double ONE_BELOW = 0x1.fffffffffffffp-1;

// r / n, then the shift and the tent, as lattice_engine_internal.h states.
inline double coordinate(const lattice_points &points, std::uint64_t r, int j, double inverse) {
  double x = points.m >= 0 ? static_cast<double>(r) * inverse
                           : static_cast<double>(r) / static_cast<double>(points.n);
  if (points.shift != nullptr) {
    // Subtracting 0 leaves x as it is; the select keeps the loop free of
    // a branch that the random shift makes unpredictable.
    x = x + points.shift[j];
    x = x - (x >= 1.0 ? 1.0 : 0.0);
  }
  if (points.tent) {
    // The tent reaches 1 at s = 1/2; every coordinate stays below 1, as in
    // every other kind, so 1 becomes the largest double below it.
    x = 1.0 - std::fabs(2.0 * x - 1.0);
    if (x >= 1.0) x = ONE_BELOW;
  }
  return x;
}

// The lattice position of index i: i itself, or its m-bit reverse.
inline std::uint64_t position(const lattice_points &points, std::uint64_t i) {
  return points.radical_inverse ? bit_reverse(i, points.m) : i;
}

// (k z_j) mod n: k, z_j < 2^24, so the product is exact in 64 bits.
inline std::uint64_t residue(const lattice_points &points, std::uint64_t k, int j) {
  const std::uint64_t product = k * points.z[j];
  return points.m >= 0 ? product & (points.n - 1) : product % points.n;
}

}  // namespace

void lattice_draw(const lattice_points &points, std::uint64_t index, std::uint64_t count, std::uint64_t leap,
                  layout order, double *out) {
  const double inverse = points.m >= 0 ? 1.0 / static_cast<double>(points.n) : 0.0;
  const std::uint64_t stride = leap + 1;
  const std::uint64_t dim = static_cast<std::uint64_t>(points.dim);
  for (std::uint64_t p = 0; p < count; ++p) {
    // Every index drawn is below n, so index + p * stride does not wrap.
    const std::uint64_t k = position(points, index + p * stride);
    for (int j = 0; j < points.dim; ++j) {
      const double x = coordinate(points, residue(points, k, j), j, inverse);
      if (order == layout::rows)
        out[p * dim + static_cast<std::uint64_t>(j)] = x;
      else
        out[static_cast<std::uint64_t>(j) * count + p] = x;
    }
  }
}

}  // namespace detail

}  // namespace ptseq
