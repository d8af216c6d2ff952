// The fast construction against a direct O(s n^2) component-by-component
// search written out here from the definition of P_alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "lattice/lattice.hpp"
#include "lattice/lattice_cbc_internal.h"

namespace {

double omega(int alpha, double x) {
  const double pi = 3.141592653589793;
  if (alpha == 2) return 2.0 * pi * pi * (x * x - x + 1.0 / 6.0);
  return -(2.0 / 3.0) * std::pow(pi, 4) * (std::pow(x, 4) - 2.0 * std::pow(x, 3) + x * x - 1.0 / 30.0);
}

// P_alpha of the rule of size points with the vector z (entries reduced
// modulo size) and the first z.size() weights.
double criterion(std::uint64_t size, const std::vector<std::uint64_t> &z, const std::vector<double> &gamma,
                 int alpha) {
  double sum = 0.0;
  for (std::uint64_t i = 0; i < size; ++i) {
    double product = 1.0;
    for (std::size_t j = 0; j < z.size(); ++j)
      product *=
          1.0 + gamma[j] * omega(alpha, static_cast<double>(i * z[j] % size) / static_cast<double>(size));
    sum += product;
  }
  return -1.0 + sum / static_cast<double>(size);
}

bool power_of_two(std::uint64_t n) { return (n & (n - 1)) == 0; }

// The units up to sign: 1 ... (n - 1)/2 for a prime, the odd numbers below
// n/2 for a power of 2.
std::vector<std::uint64_t> candidates(std::uint64_t n) {
  std::vector<std::uint64_t> units;
  for (std::uint64_t z = 1; 2 * z < n; ++z)
    if (!power_of_two(n) || z % 2 == 1) units.push_back(z);
  if (units.empty()) units.push_back(1);
  return units;
}

// The sizes a vector is chosen for: n, or every 2^k, k = 1 ... m.
std::vector<std::uint64_t> sizes(std::uint64_t n) {
  if (!power_of_two(n)) return {n};
  std::vector<std::uint64_t> all;
  for (std::uint64_t size = 2; size <= n; size *= 2) all.push_back(size);
  return all;
}

// Each component minimises the worst ratio of a size's P to its best at
// that step; values within a relative 1e-10 of the least tie, and the
// smaller z wins.
ptseq::lattice_rule direct_cbc(std::uint64_t n, const std::vector<double> &gamma, int alpha) {
  std::vector<std::uint64_t> z = {1};
  const std::vector<std::uint64_t> units = candidates(n);
  for (std::size_t j = 1; j < gamma.size(); ++j) {
    std::vector<std::vector<double>> values;
    std::vector<double> best;
    for (std::uint64_t size : sizes(n)) {
      std::vector<double> at_size;
      for (std::uint64_t c : units) {
        std::vector<std::uint64_t> trial = z;
        trial.push_back(c);
        at_size.push_back(criterion(size, trial, gamma, alpha));
      }
      double least = at_size[0];
      for (double v : at_size) least = std::min(least, v);
      values.push_back(at_size);
      best.push_back(least);
    }
    std::vector<double> worst(units.size(), 0.0);
    for (std::size_t c = 0; c < units.size(); ++c)
      for (std::size_t s = 0; s < best.size(); ++s) worst[c] = std::max(worst[c], values[s][c] / best[s]);
    double least = worst[0];
    for (double w : worst) least = std::min(least, w);
    std::size_t chosen = 0;
    while (worst[chosen] > least * (1.0 + 1e-10)) ++chosen;
    z.push_back(units[chosen]);
  }
  return {n, z, criterion(n, z, gamma, alpha)};
}

std::vector<double> inverse_squares(int s) {
  std::vector<double> gamma;
  for (int j = 1; j <= s; ++j) gamma.push_back(1.0 / (j * j));
  return gamma;
}

struct cbc_case {
  std::uint64_t n;
  std::vector<double> gamma;
  int alpha;
};

TEST(LatticeCbc, TheFastConstructionGivesTheDirectSearchsVectorAndCriterion) {
  const cbc_case cases[] = {
      {2, inverse_squares(3), 2},     {3, inverse_squares(3), 2},
      {8, inverse_squares(4), 2},     {64, inverse_squares(5), 2},
      {256, inverse_squares(6), 2},   {1024, {1.0, 0.9, 0.8, 0.5, 0.3}, 2},
      {512, {0.5, 0.5, 0.5, 0.5}, 4}, {31, inverse_squares(4), 2},
      {127, inverse_squares(6), 2},   {509, {1.0, 0.9, 0.8, 0.5, 0.3}, 2},
      {1021, inverse_squares(5), 2},  {251, {0.5, 0.5, 0.5, 0.5}, 4},
  };
  for (const cbc_case &c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + ", s " + std::to_string(c.gamma.size()) + ", alpha " +
                 std::to_string(c.alpha));
    const ptseq::lattice_rule fast = ptseq::detail::lattice_cbc(c.n, c.alpha, c.gamma);
    const ptseq::lattice_rule direct = direct_cbc(c.n, c.gamma, c.alpha);
    EXPECT_EQ(fast.z, direct.z);
    // P = -1 + a mean near 1: sums in other orders differ by a few ulps of 1.
    const double tolerance = 1e-11 * direct.criterion + 1e-14;
    EXPECT_NEAR(fast.criterion, direct.criterion, tolerance);
    // The criterion given is that of the vector given.
    EXPECT_NEAR(fast.criterion, criterion(c.n, fast.z, c.gamma, c.alpha), tolerance);
  }
}

TEST(LatticeCbc, TheConstructedVectorIsFarBetterThanTheDiagonal) {
  // z = (1, ..., 1) puts every point on the diagonal: the worst rule there is.
  const std::vector<double> gamma = inverse_squares(6);
  for (std::uint64_t n : {std::uint64_t{1021}, std::uint64_t{4096}}) {
    const ptseq::lattice_rule rule = ptseq::detail::lattice_cbc(n, 2, gamma);
    const std::vector<std::uint64_t> diagonal(gamma.size(), 1);
    EXPECT_LT(rule.criterion, 0.01 * criterion(n, diagonal, gamma, 2)) << n;
  }
}

TEST(LatticeCbc, BuiltRulesArePrefixesAcrossDimensionsAndMatchTheCache) {
  const std::vector<double> gamma = inverse_squares(8);
  const ptseq::lattice_rule eight = ptseq::build_lattice_rule(4096, 8, 2, gamma);
  const ptseq::lattice_rule five = ptseq::build_lattice_rule(4096, 5, 2, {gamma.begin(), gamma.begin() + 5});
  EXPECT_EQ(std::vector<std::uint64_t>(eight.z.begin(), eight.z.begin() + 5), five.z);
  ptseq::lattice_options options;
  options.n = 4096;
  ptseq::lattice object(8, options);
  EXPECT_EQ(object.generating_vector(), eight.z);
  EXPECT_EQ(object.criterion(), eight.criterion);
  EXPECT_EQ(ptseq::build_lattice_rule(4096, 8, 2, {}).z, eight.z);  // the default weights are 1/j^2
}

}  // namespace
