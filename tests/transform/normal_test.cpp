// The multivariate normal map: its factor, its refusals, its points.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "transform/transform.hpp"

namespace {

// Multiplies the row-major d by d factor l by its own transpose. The k loop runs over whole rows,
// so a stray entry above the diagonal of l would show in the product instead of being ignored.
std::vector<double> product_llt(const std::vector<double> &l, int d) {
  std::vector<double> c(d * d, 0.0);
  for (int i = 0; i < d; i++)
    for (int j = 0; j < d; j++)
      for (int k = 0; k < d; k++) c[i * d + j] += l[i * d + k] * l[j * d + k];
  return c;
}

TEST(NormalMap, CholeskyOfKnownMatrices) {
  struct row {
    const char *name;
    // In the 2x2 row the factor is sqrt(4) = 2, 2 / 2 = 1 and sqrt(3 - 1 * 1) = sqrt(2). A zero
    // pivot leaves a zero column and does not count towards the rank: "rank 1" has 1 - 1 * 1 = 0
    // left for its second.
    std::vector<double> cov, factor;
    int rank;
  } table[] = {
      {"2x2", {4, 2, 2, 3}, {2, 0, 1, std::sqrt(2.0)}, 2},
      {"3x3", {4, 12, -16, 12, 37, -43, -16, -43, 98}, {2, 0, 0, 6, 1, 0, -8, 5, 3}, 3},
      {"rank 1", {1, 1, 1, 1}, {1, 0, 1, 0}, 1},
      {"zero row", {1, 0, 0, 0, 0, 0, 0, 0, 4}, {1, 0, 0, 0, 0, 0, 0, 0, 2}, 2},
  };
  for (const row &r : table) {
    const int d = static_cast<int>(std::sqrt(r.cov.size()));
    ptseq::normal_map m(std::vector<double>(d, 0.0), r.cov);
    EXPECT_EQ(m.rank(), r.rank) << r.name;
    for (int i = 0; i < d * d; i++)
      EXPECT_NEAR(m.factor()[i], r.factor[i], 1e-15) << r.name << " entry " << i;
  }
}

TEST(NormalMap, SemiDefiniteFactorGivesTheMatrix) {
  // v v^T + w w^T in 4 dimensions: rank 2.
  const double v[] = {1, 2, -1, 0.5}, w[] = {0, 1, 3, -2};
  std::vector<double> cov(16);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) cov[i * 4 + j] = v[i] * v[j] + w[i] * w[j];
  // By hand, the first column comes out as v, which leaves w w^T, and the second as w, which
  // leaves nothing: two columns, hence rank 2.
  ptseq::normal_map m(std::vector<double>(4, 0.0), cov);
  EXPECT_EQ(m.rank(), 2);
  const std::vector<double> back = product_llt(m.factor(), 4);
  for (int i = 0; i < 16; i++) EXPECT_NEAR(back[i], cov[i], 1e-12) << "entry " << i;
}

TEST(NormalMap, RefusesWhatIsNoCovariance) {
  struct row {
    const char *name;
    // "indefinite" fails at its second pivot, 1 - 2 * 2 = -3. A zero pivot alone is acceptable, as
    // "zero row" shows above, but not with a 1 below it.
    std::vector<double> mean, cov;
    const char *parameter;
  } table[] = {
      {"indefinite", {0, 0}, {1, 2, 2, 1}, "cov"},
      {"negative diagonal", {0, 0}, {-1, 0, 0, 1}, "cov"},
      {"not symmetric", {0, 0}, {2, 1, 0, 2}, "cov"},
      {"wrong size", {0, 0}, {1, 0, 0}, "cov"},
      {"not finite", {0, 0}, {1, NAN, NAN, 1}, "cov"},
      {"zero pivot, nonzero column", {0, 0, 0}, {0, 0, 0, 0, 1, 1, 0, 1, 0}, "cov"},
      {"no mean", {}, {}, "mean"},
      {"mean not finite", {INFINITY}, {1}, "mean"},
  };
  for (const row &r : table) {
    try {
      ptseq::normal_map m(r.mean, r.cov);
      // Reached only if the constructor did not throw; the failure is recorded and the remaining
      // rows still run.
      ADD_FAILURE() << r.name << " accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << r.name;
      EXPECT_EQ(e.parameter(), r.parameter) << r.name;
      EXPECT_NE(std::string(e.what()).find(r.parameter), std::string::npos) << r.name << ": " << e.what();
    }
  }
}

TEST(NormalMap, PointsAreMeanPlusFactorTimesQuantiles) {
  ptseq::normal_map m({1.0, -2.0}, {4, 2, 2, 3});
  std::vector<double> points = {0.0, 0.5, 0.975, 0.25};
  m.apply(points.data(), 2);
  // The quantile of 0 is minus infinity, so the first coordinate is expected at edge_shift
  // instead.
  const double z0 = ptseq::ndtri(ptseq::edge_shift);
  EXPECT_EQ(points[0], 1.0 + 2.0 * z0);
  // The comparison is exact, so the order of operations matters: the factor's row is summed first
  // and the mean added last.
  EXPECT_EQ(points[1], -2.0 + (1.0 * z0 + std::sqrt(2.0) * 0.0));
  const double z1 = ptseq::ndtri(0.975), z2 = ptseq::ndtri(0.25);
  EXPECT_EQ(points[2], 1.0 + 2.0 * z1);
  EXPECT_EQ(points[3], -2.0 + (1.0 * z1 + std::sqrt(2.0) * z2));
  for (double x : points) EXPECT_TRUE(std::isfinite(x));
}

}  // namespace
