/*
 * Factors the matrix min(t_i, t_j) into scaled eigenvectors by repeated plane rotations.
 * principal_components starts from that matrix and an identity v, then sweeps over the pairs p < q
 * until off_diagonal is negligible. rotate changes both in place, so the diagonal of a tends to
 * the eigenvalues while column e of v becomes the eigenvector for entry (e, e).
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "transform/jacobi_internal.h"

namespace ptseq {

namespace {

// One rotation in the plane (p, q) that zeroes a[p][q]; v gathers them.
void rotate(std::vector<double> &a, std::vector<double> &v, std::size_t s, std::size_t p, std::size_t q) {
  // Divides by this entry, so the caller skips pairs that are already zero.
  const double apq = a[p * s + q];
  const double theta = (a[q * s + q] - a[p * s + p]) / (2.0 * apq);
  // The smaller root of t^2 + 2 theta t - 1 = 0, so the turn is at most 45 degrees. For times {1,
  // 2}, theta = 0.5 gives t = 0.618, and the diagonal 1, 2 becomes 0.382, 2.618.
  const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
  const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
  for (std::size_t k = 0; k < s; k++) {
    const double akp = a[k * s + p], akq = a[k * s + q];
    a[k * s + p] = c * akp - sn * akq;
    a[k * s + q] = sn * akp + c * akq;
  }
  for (std::size_t k = 0; k < s; k++) {
    const double apk = a[p * s + k], aqk = a[q * s + k];
    a[p * s + k] = c * apk - sn * aqk;
    a[q * s + k] = sn * apk + c * aqk;
  }
  for (std::size_t k = 0; k < s; k++) {
    const double vkp = v[k * s + p], vkq = v[k * s + q];
    v[k * s + p] = c * vkp - sn * vkq;
    v[k * s + q] = sn * vkp + c * vkq;
  }
}

double off_diagonal(const std::vector<double> &a, std::size_t s) {
  double sum = 0.0;
  for (std::size_t i = 0; i < s; i++)
    for (std::size_t j = 0; j < s; j++)
      if (i != j) sum += a[i * s + j] * a[i * s + j];
  return sum;
}

}  // namespace

std::vector<double> principal_components(const std::vector<double> &times) {
  const std::size_t s = times.size();
  std::vector<double> a(s * s), v(s * s, 0.0);
  double norm = 0.0;
  for (std::size_t i = 0; i < s; i++) {
    v[i * s + i] = 1.0;
    for (std::size_t j = 0; j < s; j++) {
      a[i * s + j] = std::min(times[i], times[j]);
      norm += a[i * s + j] * a[i * s + j];
    }
  }
  // Rotations keep the sum of all squares, so the limit scales with the matrix; if all times are
  // zero, no sweep runs.
  const double tiny = 1e-30 * norm;
  for (int sweep = 0; sweep < 100 && off_diagonal(a, s) > tiny; sweep++)
    for (std::size_t p = 0; p < s; p++)
      for (std::size_t q = p + 1; q < s; q++)
        if (a[p * s + q] != 0.0) rotate(a, v, s, p, q);
  std::vector<std::size_t> order(s);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return a[x * s + x] > a[y * s + y]; });
  std::vector<double> out(s * s);
  for (std::size_t c = 0; c < s; c++) {
    const std::size_t e = order[c];
    std::size_t big = 0;
    for (std::size_t i = 1; i < s; i++)
      if (std::fabs(v[i * s + e]) > std::fabs(v[big * s + e])) big = i;
    const double sign = v[big * s + e] < 0.0 ? -1.0 : 1.0;
    // Rounding can leave a zero eigenvalue slightly negative, which sqrt would turn into NaN.
    const double root = std::sqrt(std::max(a[e * s + e], 0.0));
    for (std::size_t i = 0; i < s; i++) out[i * s + c] = sign * root * v[i * s + e];
  }
  return out;
}

}  // namespace ptseq
