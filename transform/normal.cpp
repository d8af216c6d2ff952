// The multivariate normal as mean + L z. The factor is Cholesky's, column
// after column (L_jj = sqrt(c_jj - sum_k L_jk^2), then the rest of column
// j); a pivot at or below the tolerance (d * eps * the largest diagonal)
// marks a direction without variance: its column is zero, which is right
// only when the whole remaining column vanishes too, else the matrix is
// indefinite.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "transform/transform.hpp"

namespace ptseq {

namespace {

void check_symmetric(const std::vector<double> &cov, int d) {
  double scale = 0.0;
  for (int i = 0; i < d; i++) {
    const double c = cov[i * d + i];
    if (!std::isfinite(c)) throw error(errc::bad_parameter, "cov", "cov must hold finite numbers only.");
    if (c < 0.0)
      throw error(
          errc::bad_parameter, "cov",
          "cov is not positive semi-definite: its diagonal entry " + std::to_string(i) + " is negative.");
    scale = std::max(scale, c);
  }
  const double tolerance = 64.0 * std::numeric_limits<double>::epsilon() * scale;
  for (int i = 0; i < d; i++)
    for (int j = 0; j < i; j++) {
      if (!std::isfinite(cov[i * d + j]) || !std::isfinite(cov[j * d + i]))
        throw error(errc::bad_parameter, "cov", "cov must hold finite numbers only.");
      if (std::fabs(cov[i * d + j] - cov[j * d + i]) > tolerance)
        throw error(errc::bad_parameter, "cov", "cov is not symmetric.");
    }
}

// The lower triangle of cov, factored in place; returns the rank.
int cholesky(std::vector<double> &l, int d) {
  double largest = 0.0;
  for (int i = 0; i < d; i++) largest = std::max(largest, l[i * d + i]);
  const double tolerance = d * std::numeric_limits<double>::epsilon() * largest;
  int rank = 0;
  for (int j = 0; j < d; j++) {
    double pivot = l[j * d + j];
    for (int k = 0; k < j; k++) pivot -= l[j * d + k] * l[j * d + k];
    if (pivot < -tolerance) throw error(errc::bad_parameter, "cov", "cov is not positive semi-definite.");
    const bool zero = pivot <= tolerance;
    const double root = zero ? 0.0 : std::sqrt(pivot);
    l[j * d + j] = root;
    for (int i = j + 1; i < d; i++) {
      double s = l[i * d + j];
      for (int k = 0; k < j; k++) s -= l[i * d + k] * l[j * d + k];
      if (zero && std::fabs(s) > std::sqrt(tolerance * largest))
        throw error(errc::bad_parameter, "cov", "cov is not positive semi-definite.");
      l[i * d + j] = zero ? 0.0 : s / root;
    }
    if (!zero) rank++;
  }
  for (int i = 0; i < d; i++)
    for (int j = i + 1; j < d; j++) l[i * d + j] = 0.0;
  return rank;
}

}  // namespace

normal_map::normal_map(std::vector<double> mean, const std::vector<double> &cov) : mean_(std::move(mean)) {
  const int d = dim();
  if (d < 1) throw error(errc::bad_parameter, "mean", "mean must have at least one entry.");
  for (double m : mean_)
    if (!std::isfinite(m)) throw error(errc::bad_parameter, "mean", "mean must hold finite numbers only.");
  if (cov.size() != static_cast<std::size_t>(d) * static_cast<std::size_t>(d))
    throw error(errc::bad_parameter, "cov",
                "cov must be a " + std::to_string(d) + " x " + std::to_string(d) + " matrix, as mean has " +
                    std::to_string(d) + " entries.");
  check_symmetric(cov, d);
  factor_ = cov;
  rank_ = cholesky(factor_, d);
}

void normal_map::apply(double *points, std::uint64_t n) const {
  to_normal(points, n * static_cast<std::uint64_t>(dim()));
  apply_normal(points, n);
}

void normal_map::apply_normal(double *z, std::uint64_t n) const {
  const std::size_t d = mean_.size();
  // Row i of x = mean + L z: from the last coordinate back, so that each
  // z_j is read before x_j overwrites it (L is lower triangular).
  for (std::uint64_t p = 0; p < n; p++) {
    double *row = z + p * d;
    for (std::size_t i = d; i-- > 0;) {
      double s = 0.0;
      for (std::size_t j = 0; j <= i; j++) s += factor_[i * d + j] * row[j];
      row[i] = mean_[i] + s;
    }
  }
}

}  // namespace ptseq
