// Scrambled Faure objects: the documented randomization computed here from
// the counter-based generator, the net property of the scrambled points,
// and uniformity over many seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "core/counter_random_internal.h"
#include "faure/faure.hpp"
#include "faure/faure_handle.h"

namespace {

using u128 = unsigned __int128;

// The digits of coordinate i of point k, digit j the coefficient of
// q^-(j + 1): P^i times the base-q digits a of k, from the closed form
// C(l, j) i^(l - j) of the Pascal matrix power, modulo q (exact in 128 bits
// for the small bases used here).
std::vector<std::uint64_t> coordinate_digits(std::uint64_t q, std::uint64_t k, int i, int count) {
  std::vector<std::uint64_t> a;
  do {
    a.push_back(k % q);
    k /= q;
  } while (k > 0);
  std::vector<std::uint64_t> y(count, 0);
  for (int j = 0; j < count && j < static_cast<int>(a.size()); j++) {
    u128 sum = 0;
    for (int l = j; l < static_cast<int>(a.size()); l++) {
      u128 c = 1;  // C(l, j) exactly
      for (int t = 1; t <= j; t++) c = c * static_cast<u128>(l - j + t) / static_cast<u128>(t);
      u128 power = 1;
      for (int t = 0; t < l - j; t++) power = power * static_cast<u128>(i) % q;
      sum += c % q * power % q * a[l];
    }
    y[j] = static_cast<std::uint64_t>(sum % q);
  }
  return y;
}

// The scrambled point as ptseq::faure::scramble documents it.
std::vector<double> scrambled_reference(int base, int dim, std::uint64_t k, std::uint64_t seed) {
  const std::uint64_t q = static_cast<std::uint64_t>(base);
  int K = 1;
  for (u128 power = q; power < (u128{1} << 53); power *= q) K++;
  std::vector<double> weights(K);
  double x = 1.0 / static_cast<double>(base);
  for (int j = 0; j < K; j++) {
    weights[j] = x;
    x = x / static_cast<double>(base);
  }
  std::vector<double> point(dim);
  for (int d = 0; d < dim; d++) {
    const std::vector<std::uint64_t> y = coordinate_digits(q, k, d, K);
    ptseq::counter_random entries(seed, 2 * static_cast<std::uint64_t>(d));
    ptseq::counter_random shift(seed, 2 * static_cast<std::uint64_t>(d) + 1);
    std::vector<std::vector<std::uint64_t>> L(K, std::vector<std::uint64_t>(K, 0));
    for (int j = 0; j < K; j++) {
      for (int c = 0; c < j; c++) L[j][c] = entries.below(q);
      do {
        L[j][j] = entries.below(q);
      } while (std::gcd(L[j][j], q) != 1);
    }
    double r = 0.0;
    for (int j = 0; j < K; j++) {
      u128 z = shift.below(q);
      for (int l = 0; l <= j; l++) z += static_cast<u128>(L[j][l]) * y[l];
      const double digit = static_cast<double>(static_cast<std::uint64_t>(z % q));
      r = j == 0 ? digit * weights[0] : digit * weights[j] + r;
    }
    point[d] = r < 1.0 ? r : 1.0 - 1.0 / 9007199254740992.0;
  }
  return point;
}

std::vector<double> draw(ptseq::faure &g, std::uint64_t n, ptseq::layout order = ptseq::layout::rows,
                         std::uint64_t leap = 0) {
  std::vector<double> out(n * g.dim());
  g.draw(n, out.data(), order, leap);
  return out;
}

TEST(FaureScramble, PointsFollowTheDocumentedRandomization) {
  struct {
    int dim, base;
    std::uint64_t first, seed;
    int n;
  } cases[] = {
      {2, 2, 0, 1, 40},
      {3, 3, 25, 7, 30},
      {5, 5, 120, 99, 30},
      {4, 11, 10, 3, 20},
      {7, 7, 1ull << 40, 5, 8},
      {12, 13, 168, 0, 5},
      {2, 2, (1ull << 62) - 3, 11, 6},
  };
  for (auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base) + " from " +
                             std::to_string(c.first) + " seed " + std::to_string(c.seed);
    ptseq::faure g(c.dim, c.base);
    g.seek(c.first);
    g.scramble(c.seed);
    EXPECT_TRUE(g.scrambled()) << name;
    EXPECT_EQ(g.index(), c.first) << name;
    const std::vector<double> points = draw(g, c.n);
    for (int p = 0; p < c.n; p++) {
      const std::vector<double> want = scrambled_reference(c.base, c.dim, c.first + p, c.seed);
      for (int i = 0; i < c.dim; i++)
        ASSERT_EQ(points[p * c.dim + i], want[i]) << name << " point " << p << " coord " << i;
    }
  }
}

TEST(FaureScramble, BulkSinglePointLeapAndColumnDrawsAgree) {
  for (int dim : {1, 3, 11}) {
    ptseq::faure g(dim);
    g.scramble(2024);
    g.seek(500);
    const std::vector<double> rows = draw(g, 60);
    g.seek(500);
    const std::vector<double> columns = draw(g, 60, ptseq::layout::columns);
    g.seek(500);
    std::vector<double> single;
    for (int p = 0; p < 60; p++) {
      const std::vector<double> one = draw(g, 1);
      single.insert(single.end(), one.begin(), one.end());
    }
    EXPECT_EQ(single, rows) << "dim " << dim;
    g.seek(500);
    const std::vector<double> leaped = draw(g, 20, ptseq::layout::rows, 2);
    for (int p = 0; p < 60; p++) {
      for (int i = 0; i < dim; i++) {
        EXPECT_EQ(columns[p + i * 60], rows[p * dim + i]) << "dim " << dim << " point " << p;
        if (p % 3 == 0) {
          EXPECT_EQ(leaped[p / 3 * dim + i], rows[p * dim + i]) << "dim " << dim << " point " << p;
        }
        EXPECT_TRUE(rows[p * dim + i] >= 0.0 && rows[p * dim + i] < 1.0) << "dim " << dim << " point " << p;
      }
    }
  }
}

TEST(FaureScramble, SeedsDecideThePointsAndCopiesKeepThem) {
  ptseq::faure a(6), b(6), plain(6);
  a.scramble(77);
  b.scramble(77);
  EXPECT_FALSE(plain.scrambled());
  const std::vector<double> pa = draw(a, 50);
  EXPECT_EQ(pa, draw(b, 50));
  // A copy draws on as the original; scrambling again with the same seed
  // after other draws gives the same points again.
  ptseq::faure c = a;
  EXPECT_EQ(draw(c, 30), draw(a, 30));
  b.scramble(78);
  b.reset();
  const std::vector<double> other = draw(b, 50);
  b.scramble(77);
  b.reset();
  EXPECT_EQ(draw(b, 50), pa);
  int same = 0;
  const std::vector<double> unscrambled = draw(plain, 50);
  for (size_t t = 0; t < pa.size(); t++) same += (pa[t] == other[t]) + (pa[t] == unscrambled[t]);
  EXPECT_EQ(same, 0);

  char err[64];
  ptseq_faure_t *h = nullptr;
  ASSERT_EQ(ptseq_faure_new(&h, 6, 0, err, sizeof err), PTSEQ_OK);
  ASSERT_EQ(ptseq_faure_scramble(h, 77, err, sizeof err), PTSEQ_OK);
  std::vector<double> from_c(6 * 50);
  ASSERT_EQ(ptseq_faure_next(h, 50, from_c.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(from_c, pa);
  EXPECT_EQ(ptseq_faure_scramble(nullptr, 1, err, sizeof err), PTSEQ_ERROR);
  EXPECT_STREQ(err, "ptseq_faure_scramble: the generator handle is null.\n");
  ptseq_faure_free(h);
}

// For a prime q, every elementary interval of volume q^-m (side q^-d_i in coordinate i,
// d_1 + ... + d_s = m) holds exactly one of the q^m points.
bool is_zero_m_s_net(const std::vector<double> &points, int q, int s, int m) {
  std::vector<int> d(s, 0);
  bool ok = true;
  // Every composition of m into s parts.
  std::function<void(int, int)> each = [&](int i, int left) {
    if (!ok) return;
    if (i == s - 1) {
      d[i] = left;
      std::vector<int> count(static_cast<size_t>(std::pow(q, m) + 0.5), 0);
      const size_t n = count.size();
      for (size_t p = 0; p < n; p++) {
        size_t box = 0;
        for (int c = 0; c < s; c++) {
          const double side = std::pow(q, d[c]);
          // Unscrambled points sit on the grid, their doubles a rounding
          // below or above it: a nudge far below the finest box keeps them
          // in their own.
          box = box * static_cast<size_t>(side) + static_cast<size_t>(points[p * s + c] * side + 1e-9);
        }
        if (++count[box] > 1) ok = false;
      }
      return;
    }
    for (int part = 0; part <= left; part++) {
      d[i] = part;
      each(i + 1, left - part);
    }
  };
  each(0, m);
  return ok;
}

TEST(FaureScramble, ScrambledBlocksStayZeroMSNets) {
  struct {
    int q, s, m;
  } cases[] = {{2, 2, 8}, {3, 3, 5}, {5, 5, 3}, {7, 4, 2}, {7, 7, 2}, {11, 6, 2}};
  for (auto &c : cases) {
    const std::uint64_t n = static_cast<std::uint64_t>(std::pow(c.q, c.m) + 0.5);
    for (std::uint64_t block : {0, 5}) {
      ptseq::faure g(c.s, c.q);
      g.seek(block * n);
      ASSERT_TRUE(is_zero_m_s_net(draw(g, n), c.q, c.s, c.m))
          << "unscrambled q " << c.q << " block " << block;
      for (std::uint64_t seed : {1, 2, 3}) {
        g.scramble(seed);
        g.seek(block * n);
        EXPECT_TRUE(is_zero_m_s_net(draw(g, n), c.q, c.s, c.m))
            << "q " << c.q << " s " << c.s << " m " << c.m << " block " << block << " seed " << seed;
      }
    }
  }
}

TEST(FaureScramble, EachCoordinateIsUniformOverSeeds) {
  // Pearson's statistic over BINS equal bins for the coordinates of one
  // point under SEEDS seeds; CRITICAL is the chi-squared quantile of
  // 1 - 0.001 for BINS - 1 = 9 degrees of freedom. The seeds are fixed, so
  // the test is deterministic.
  const int SEEDS = 2000, BINS = 10;
  const double CRITICAL = 27.877;
  struct {
    int dim, base;
    std::uint64_t index;
  } cases[] = {{2, 2, 0}, {2, 2, 1}, {3, 3, 9}, {5, 5, 624}, {4, 7, 1ull << 40}, {10, 11, 12345}};
  for (auto &c : cases) {
    std::vector<std::vector<int>> counts(c.dim, std::vector<int>(BINS, 0));
    for (int seed = 0; seed < SEEDS; seed++) {
      ptseq::faure g(c.dim, c.base);
      g.scramble(static_cast<std::uint64_t>(seed));
      g.seek(c.index);
      const std::vector<double> point = draw(g, 1);
      for (int i = 0; i < c.dim; i++) counts[i][static_cast<int>(point[i] * BINS)]++;
    }
    const double expected = static_cast<double>(SEEDS) / BINS;
    for (int i = 0; i < c.dim; i++) {
      double chi2 = 0.0;
      for (int b = 0; b < BINS; b++) chi2 += (counts[i][b] - expected) * (counts[i][b] - expected) / expected;
      EXPECT_LT(chi2, CRITICAL) << "dim " << c.dim << " base " << c.base << " index " << c.index << " coord "
                                << i;
    }
  }
}

}  // namespace
