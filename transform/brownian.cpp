// Brownian paths from normal variates. The standard construction sums the
// increments; the bridge (P. Jaeckel, "Monte Carlo Methods in Finance",
// 2002, as QuantLib's BrownianBridge orders it) fixes W(t_S) first, then
// the point halfway (by index) between two fixed ones, from their values:
//   W(t_l) = (t_k - t_l)/(t_k - t_j) W(t_j) + (t_l - t_j)/(t_k - t_j) W(t_k)
//            + sqrt((t_l - t_j)(t_k - t_l)/(t_k - t_j)) z,
// with t_j = 0, W = 0 left of the first time. The principal components
// take the eigenvectors of min(t_i, t_j) by decreasing eigenvalue.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "transform/jacobi_internal.h"
#include "transform/transform.hpp"

namespace ptseq {

namespace {

void check_times(const std::vector<double> &t) {
  if (t.empty()) throw error(errc::bad_parameter, "times", "times must hold at least one time.");
  for (std::size_t i = 0; i < t.size(); i++) {
    const double before = i == 0 ? 0.0 : t[i - 1];
    if (!std::isfinite(t[i]) || !(t[i] > before))
      throw error(errc::bad_parameter, "times",
                  "times must be finite, positive and strictly increasing (times[" + std::to_string(i) +
                      "] is not).");
  }
}

}  // namespace

brownian::brownian(std::vector<double> times, construction how) : times_(std::move(times)), how_(how) {
  check_times(times_);
  const int s = steps();
  if (how_ == construction::standard) {
    weights_.resize(s);
    for (int i = 0; i < s; i++) weights_[i] = std::sqrt(times_[i] - (i == 0 ? 0.0 : times_[i - 1]));
  } else if (how_ == construction::bridge) {
    build_bridge();
  } else {
    weights_ = principal_components(times_);
  }
}

void brownian::build_bridge() {
  const int s = steps();
  const std::vector<double> &t = times_;
  point_.assign(s, 0);
  left_.assign(s, 0);
  right_.assign(s, 0);
  left_weight_.assign(s, 0.0);
  right_weight_.assign(s, 0.0);
  sd_.assign(s, 0.0);
  // fixed[i]: the variate (1-based) that fixes point i, 0 while unfixed.
  std::vector<int> fixed(s, 0);
  fixed[s - 1] = 1;
  point_[0] = s - 1;
  sd_[0] = std::sqrt(t[s - 1]);
  for (int j = 0, v = 1; v < s; v++) {
    while (fixed[j]) j++;  // the first unfixed point of the next gap
    int k = j;
    while (!fixed[k]) k++;  // the fixed point that closes the gap
    const int l = j + ((k - 1 - j) >> 1);
    fixed[l] = v + 1;
    point_[v] = l;
    left_[v] = j;
    right_[v] = k;
    const double tj = j == 0 ? 0.0 : t[j - 1];
    left_weight_[v] = (t[k] - t[l]) / (t[k] - tj);
    right_weight_[v] = (t[l] - tj) / (t[k] - tj);
    sd_[v] = std::sqrt((t[l] - tj) * (t[k] - t[l]) / (t[k] - tj));
    j = k + 1;
    if (j >= s) j = 0;
  }
}

void brownian::path(const double *z, double *w) const {
  const int s = steps();
  if (how_ == construction::standard) {
    double sum = 0.0;
    for (int i = 0; i < s; i++) w[i] = sum = sum + weights_[i] * z[i];
    return;
  }
  if (how_ == construction::bridge) {
    w[s - 1] = sd_[0] * z[0];
    for (int v = 1; v < s; v++) {
      const int j = left_[v], k = right_[v], l = point_[v];
      if (j != 0)
        w[l] = left_weight_[v] * w[j - 1] + right_weight_[v] * w[k] + sd_[v] * z[v];
      else
        w[l] = right_weight_[v] * w[k] + sd_[v] * z[v];
    }
    return;
  }
  for (int i = 0; i < s; i++) {
    double sum = 0.0;
    for (int c = 0; c < s; c++) sum += weights_[static_cast<std::size_t>(i) * s + c] * z[c];
    w[i] = sum;
  }
}

std::vector<double> brownian::matrix() const {
  const std::size_t s = times_.size();
  std::vector<double> a(s * s), unit(s, 0.0), column(s);
  for (std::size_t c = 0; c < s; c++) {
    unit[c] = 1.0;
    path(unit.data(), column.data());
    unit[c] = 0.0;
    for (std::size_t i = 0; i < s; i++) a[i * s + c] = column[i];
  }
  return a;
}

void brownian::apply(double *points, std::uint64_t n) const {
  to_normal(points, n * static_cast<std::uint64_t>(steps()));
  apply_normal(points, n);
}

void brownian::apply_normal(double *z, std::uint64_t n) const {
  const std::size_t s = times_.size();
  std::vector<double> w(s);
  for (std::uint64_t p = 0; p < n; p++) {
    double *row = z + p * s;
    path(row, w.data());
    std::copy(w.begin(), w.end(), row);
  }
}

}  // namespace ptseq
