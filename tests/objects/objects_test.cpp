// Several generator objects held and drawn at once, interleaved, give
// exactly the points of the process-wide modules started with the same
// parameters one after the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "ptseq.h"
#include "ptseq.hpp"
#include "tests/support/channel_capture.h"

namespace {

constexpr int POINTS = 3000;
// Sizes of the interleaved draws: one point, a few, many, and the rest.
const int CHUNKS[] = {1, 7, 300, 1, 1000};

// The module's points of index 0 ... n - 1 in dimension dim, point after point.
std::vector<float> module_sobol(int dim, int n) {
  std::vector<float> points(static_cast<std::size_t>(dim) * n);
  i4_sobol_start(dim);
  for (int k = 0; k < n; k++) {
    int seed = k;
    i4_sobol(&seed, &points[static_cast<std::size_t>(k) * dim]);
  }
  i4_sobol_stop();
  return points;
}

std::vector<double> module_halton(int dim, int n) {
  std::vector<double> points(static_cast<std::size_t>(dim) * n);
  const std::vector<int> zeros(dim, 0), ones(dim, 1);
  halton_start(dim, zeros.data(), zeros.data(), ones.data());
  for (int k = 0; k < n; k++) halton(k, &points[static_cast<std::size_t>(k) * dim]);
  halton_stop();
  return points;
}

std::vector<double> module_niederreiter(int dim, int base, int n) {
  std::string dir = (std::filesystem::temp_directory_path() / "ptseq-objects-XXXXXX").string();
  std::vector<double> points(static_cast<std::size_t>(dim) * n);
  if (mkdtemp(dir.data()) == nullptr) {
    ADD_FAILURE() << "no temporary directory";
    return points;
  }
  const std::string arith = dir + "/gfarit.txt", plys = dir + "/gfplys.txt";
  niederreiter_start(dim, base, 0, arith.c_str(), plys.c_str(), true);
  for (int k = 0; k < n; k++) niederreiter(&points[static_cast<std::size_t>(k) * dim]);
  niederreiter_stop();
  std::filesystem::remove_all(dir);
  return points;
}

// Base-q digits the module keeps: the most for which q^m - 1 fits a 32-bit
// signed integer, at most 20.
int module_digits(int q) {
  int m = 0;
  std::int64_t power = 1;
  while (m < 20 && power * q - 1 <= INT32_MAX) {
    power *= q;
    m++;
  }
  return m;
}

TEST(ObjectsAtOnce, InterleavedDrawsGiveTheModulesPoints) {
  ptseq_test::channel_capture capture;
  constexpr int SMALL_DIM = 3, LARGE_DIM = 40, HALTON_DIM = 5, NIED_DIM = 6, NIED_BASE = 7;
  const std::vector<float> sobol_small = module_sobol(SMALL_DIM, POINTS);
  const std::vector<float> sobol_large = module_sobol(LARGE_DIM, POINTS);
  const std::vector<double> halton_points = module_halton(HALTON_DIM, POINTS);
  const std::vector<double> nied_points = module_niederreiter(NIED_DIM, NIED_BASE, POINTS);
  ASSERT_TRUE(capture.errors().empty()) << capture.errors().front();

  ptseq::sobol small(SMALL_DIM), large(LARGE_DIM);
  ptseq::sobol small_doubles(SMALL_DIM);
  ptseq::halton halton(HALTON_DIM);
  ptseq::niederreiter nied(NIED_DIM, NIED_BASE);
  std::vector<float> small_out(sobol_small.size()), large_out(sobol_large.size());
  std::vector<double> small_double_out(sobol_small.size()), halton_out(halton_points.size());
  std::vector<double> nied_out(nied_points.size());
  std::size_t first = 0;
  for (int round = 0; first < POINTS; round++) {
    const std::size_t n = std::min<std::size_t>(CHUNKS[round % std::size(CHUNKS)], POINTS - first);
    small.draw(n, &small_out[first * SMALL_DIM]);
    halton.draw(n, &halton_out[first * HALTON_DIM]);
    large.draw(n, &large_out[first * LARGE_DIM]);
    nied.draw(n, &nied_out[first * NIED_DIM]);
    small_doubles.draw(n, &small_double_out[first * SMALL_DIM]);
    first += n;
  }
  EXPECT_TRUE(capture.errors().empty()) << "an object used the error channel";

  EXPECT_EQ(small_out, sobol_small);
  EXPECT_EQ(large_out, sobol_large);
  EXPECT_EQ(halton_out, halton_points);
  // A Sobol double is its 30-bit numerator over 2^30, exactly; the float is
  // that double rounded.
  for (std::size_t k = 0; k < small_double_out.size(); k++) {
    const double x = small_double_out[k], numerator = std::ldexp(x, 30);
    ASSERT_EQ(numerator, std::floor(numerator)) << "coordinate " << k;
    ASSERT_LT(numerator, std::ldexp(1.0, 30)) << "coordinate " << k;
    ASSERT_EQ(static_cast<float>(x), sobol_small[k]) << "coordinate " << k;
  }
  // The object keeps more base-7 digits than the module; its leading ones are
  // the module's: the module's point y = N / 7^m and the object's x lie in
  // the same interval [N / 7^m, (N + 1) / 7^m).
  const double cell = 1.0 / std::pow(static_cast<double>(NIED_BASE), module_digits(NIED_BASE));
  for (std::size_t k = 0; k < nied_out.size(); k++) {
    const double x = nied_out[k], y = nied_points[k];
    ASSERT_TRUE(x >= y - 1e-15 && x < y + cell) << "coordinate " << k << ": object " << x << ", module " << y;
  }
}

}  // namespace
