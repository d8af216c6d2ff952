// Points to a box, and the normal quantile of points.
#include <cmath>
#include <string>

#include "transform/transform.hpp"

namespace ptseq {

namespace {

void check_bounds(const double *lower, const double *upper, int dim) {
  for (int j = 0; j < dim; j++) {
    const std::string at = "[" + std::to_string(j) + "]";
    if (!std::isfinite(lower[j]))
      throw error(errc::bad_parameter, "lower", "lower" + at + " must be finite.");
    if (!std::isfinite(upper[j]))
      throw error(errc::bad_parameter, "upper", "upper" + at + " must be finite.");
    // Equal bounds pass and collapse the coordinate to one value. The finiteness tests come first
    // because a NaN would compare false here.
    if (lower[j] > upper[j])
      throw error(errc::bad_parameter, "upper", "upper" + at + " must be at least lower" + at + ".");
  }
}

}  // namespace

// Bounds are checked before the first write, so a bad bound throws with the points unchanged. Each
// coordinate then maps linearly in place: with bounds -1 and 3, 0.25 becomes -1 + 0.25 * 4 = 0.
void scale(double *points, std::uint64_t n, int dim, const double *lower, const double *upper, layout order) {
  if (dim < 1) throw error(errc::bad_parameter, "d", "The dimension must be at least 1.");
  check_bounds(lower, upper, dim);
  const std::uint64_t d = static_cast<std::uint64_t>(dim);
  if (order == layout::rows) {
    for (std::uint64_t i = 0; i < n; i++)
      for (std::uint64_t j = 0; j < d; j++)
        points[i * d + j] = lower[j] + points[i * d + j] * (upper[j] - lower[j]);
    return;
  }
  // Here the n values of one coordinate lie together, so coordinate j of point i sits at j * n +
  // i.
  for (std::uint64_t j = 0; j < d; j++)
    for (std::uint64_t i = 0; i < n; i++)
      points[j * n + i] = lower[j] + points[j * n + i] * (upper[j] - lower[j]);
}

void to_normal(double *values, std::uint64_t count) {
  // Every coordinate is checked before any is changed.
  for (std::uint64_t i = 0; i < count; i++)
    if (!(values[i] >= 0.0 && values[i] <= 1.0))
      throw error(errc::bad_parameter, "points",
                  "Point coordinate " + std::to_string(i) +
                      " is outside [0, 1]; normal variates need points in the unit cube.");
  for (std::uint64_t i = 0; i < count; i++) {
    double u = values[i];
    // ndtri returns an infinity at exactly 0 or 1, so those two values move inward by edge_shift
    // first.
    if (u == 0.0) u = edge_shift;
    if (u == 1.0) u = 1.0 - edge_shift;
    values[i] = ndtri(u);
  }
}

}  // namespace ptseq
