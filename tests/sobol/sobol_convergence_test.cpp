// The root mean square error of randomized quasi-Monte Carlo estimates of
// a smooth integral, fitted over n = 2^8 ... 2^16: higher-order points of
// order 2 fall at least like n^-1.85, where scrambled Sobol points fall like
// n^-1.5. (A few seconds of work: not run under the sanitizers.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ptseq.hpp"

namespace {

// The least-squares slope of log RMSE against log n, over 32 randomizations
// of f(x) = exp(sum_{j <= 4} x_j / j), whose integral is prod j (e^(1/j) - 1).
double rmse_slope(int order) {
  const int dim = 4, replicates = 32;
  double exact = 1.0;
  for (int j = 1; j <= dim; ++j) exact *= j * (std::exp(1.0 / j) - 1.0);
  std::vector<double> log_n, log_rmse;
  for (int m = 8; m <= 16; ++m) {
    const std::uint64_t n = std::uint64_t{1} << m;
    double mean_square = 0.0;
    for (int r = 0; r < replicates; ++r) {
      ptseq::generator g("sobol", dim, {{"order", std::to_string(order)}});
      g.scramble(1000 + static_cast<std::uint64_t>(r));
      std::vector<double> x(n * dim);
      g.draw(n, x.data());
      double sum = 0.0;
      for (std::uint64_t i = 0; i < n; ++i) {
        double exponent = 0.0;
        for (int j = 0; j < dim; ++j) exponent += x[i * dim + static_cast<std::uint64_t>(j)] / (j + 1);
        sum += std::exp(exponent);
      }
      const double error = sum / static_cast<double>(n) - exact;
      mean_square += error * error / replicates;
    }
    log_n.push_back(m * std::log(2.0));
    log_rmse.push_back(0.5 * std::log(mean_square));
  }
  double mx = 0.0, my = 0.0;
  for (std::size_t i = 0; i < log_n.size(); ++i)
    mx += log_n[i] / log_n.size(), my += log_rmse[i] / log_n.size();
  double sxy = 0.0, sxx = 0.0;
  for (std::size_t i = 0; i < log_n.size(); ++i) {
    sxy += (log_n[i] - mx) * (log_rmse[i] - my);
    sxx += (log_n[i] - mx) * (log_n[i] - mx);
  }
  return sxy / sxx;
}

TEST(SobolConvergence, OrderTwoPointsFallFasterThanScrambledSobolPoints) {
  const double plain = rmse_slope(1), order_two = rmse_slope(2);
  RecordProperty("plain_slope", std::to_string(plain));
  RecordProperty("order_two_slope", std::to_string(order_two));
  EXPECT_LE(order_two, -1.85) << "plain scrambled Sobol: " << plain;
  EXPECT_LT(plain, -1.3);
  EXPECT_GT(plain, -1.7) << "scrambled Sobol points fall like n^-1.5 on this integrand";
}

}  // namespace
