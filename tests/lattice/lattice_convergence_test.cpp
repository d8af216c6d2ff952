// Randomly shifted lattice rules integrate a smooth product function with a
// root-mean-square error that falls at least like n^-1.8 (the theory gives
// about n^-2 for this integrand, whose Fourier coefficients decay like
// prod 1/h_j^2, so that the mean square error is at most P_2 squared).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "lattice/lattice.hpp"

namespace {

// f(x) = prod_j (1 + B_2(x_j) / j^2), with integral 1.
double f(const double *x, int dim) {
  double product = 1.0;
  for (int j = 0; j < dim; ++j) product *= 1.0 + (x[j] * x[j] - x[j] + 1.0 / 6.0) / ((j + 1.0) * (j + 1.0));
  return product;
}

// The least-squares slope of log rmse against log n.
double slope(const std::vector<double> &n, const std::vector<double> &rmse) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double k = static_cast<double>(n.size());
  for (std::size_t i = 0; i < n.size(); ++i) {
    const double x = std::log(n[i]), y = std::log(rmse[i]);
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (k * sxy - sx * sy) / (k * sxx - sx * sx);
}

TEST(LatticeConvergence, TheShiftedSequenceErrorFallsAtLeastLikeNToTheMinus1Point8) {
  const int dim = 8, shifts = 64, m_low = 8, m_high = 16;
  ptseq::lattice_options options;
  options.m = m_high;
  // The weights of f itself: B_2(x) / j^2 = gamma_j omega(x) with
  // omega = 2 pi^2 B_2, so gamma_j = 1 / (2 pi^2 j^2).
  const double pi = 3.141592653589793;
  for (int j = 1; j <= dim; ++j) options.weights.push_back(1.0 / (2.0 * pi * pi * j * j));
  const ptseq::lattice sequence(dim, options);
  std::vector<double> sizes, rmse;
  std::vector<double> squares(m_high - m_low + 1, 0.0);
  std::vector<double> x(dim * (std::size_t{1} << m_high));
  for (int r = 0; r < shifts; ++r) {
    ptseq::lattice l = sequence;
    l.scramble(2024 + static_cast<std::uint64_t>(r));
    l.draw(std::uint64_t{1} << m_high, x.data());
    // The sums of the first 2^k points, each prefix a shifted rule.
    double sum = 0.0;
    std::uint64_t done = 0;
    for (int k = m_low; k <= m_high; ++k) {
      for (; done < (std::uint64_t{1} << k); ++done) sum += f(&x[done * dim], dim);
      const double error = sum / static_cast<double>(done) - 1.0;
      squares[k - m_low] += error * error;
    }
  }
  for (int k = m_low; k <= m_high; ++k) {
    sizes.push_back(std::ldexp(1.0, k));
    rmse.push_back(std::sqrt(squares[k - m_low] / shifts));
  }
  const double fitted = slope(sizes, rmse);
  RecordProperty("slope", std::to_string(fitted));
  std::printf("lattice rmse slope over 2^%d ... 2^%d points, s = %d: %.3f\n", m_low, m_high, dim, fitted);
  EXPECT_LT(fitted, -1.8);
  // And every doubling helps: no size is worse than the one before.
  for (std::size_t i = 1; i < rmse.size(); ++i) EXPECT_LT(rmse[i], rmse[i - 1]) << "2^" << m_low + i;
}

}  // namespace
