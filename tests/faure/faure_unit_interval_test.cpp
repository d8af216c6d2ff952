// Every Faure coordinate is below 1, in every draw path: at indices whose
// digits make the rounded sum reach 1 (or a rounding above), a coordinate is
// the largest double below 1, and everywhere else the sum itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "faure/faure.h"
#include "faure/faure.hpp"

namespace {

using u128 = unsigned __int128;

const double BELOW_ONE = std::nextafter(1.0, 0.0);

// Digit j of coordinate i of point k: sum over l >= j of C(l, j) i^(l - j)
// a_l modulo q for the base-q digits a of k (exact in 128 bits here).
std::vector<std::uint64_t> coordinate_digits(std::uint64_t q, const std::vector<std::uint64_t> &a, int i) {
  std::vector<std::uint64_t> y(a.size(), 0);
  for (size_t j = 0; j < a.size(); j++) {
    u128 sum = 0;
    for (size_t l = j; l < a.size(); l++) {
      u128 c = 1;
      for (size_t t = 1; t <= j; t++) c = c * static_cast<u128>(l - j + t) / t;
      u128 power = 1;
      for (size_t t = 0; t < l - j; t++) power = power * static_cast<u128>(i) % q;
      sum += c % q * power % q * a[l];
    }
    y[j] = static_cast<std::uint64_t>(sum % q);
  }
  return y;
}

// The rounded sums of point k, formed in the generator's order (coordinate
// 0 by Horner's rule from the top digit, the others from digit 0 up),
// before any is kept below 1.
std::vector<double> rounded_sums(int base, int dim, std::uint64_t k) {
  const std::uint64_t q = static_cast<std::uint64_t>(base);
  const double qd = base;
  std::vector<std::uint64_t> a;
  do {
    a.push_back(k % q);
    k /= q;
  } while (k > 0);
  std::vector<double> r(dim);
  double h = static_cast<double>(a.back());
  for (size_t j = a.size() - 1; j-- > 0;) h = static_cast<double>(a[j]) + h / qd;
  r[0] = h / qd;
  for (int i = 1; i < dim; i++) {
    const std::vector<std::uint64_t> y = coordinate_digits(q, a, i);
    double x = 1.0 / qd, value = 0.0;
    for (std::uint64_t digit : y) {
      value = static_cast<double>(digit) * x + value;
      x = x / qd;
    }
    r[i] = value;
  }
  return r;
}

std::vector<double> draw(ptseq::faure &g, std::uint64_t from, std::uint64_t n, ptseq::layout order,
                         std::uint64_t leap = 0) {
  g.seek(from);
  std::vector<double> out(n * static_cast<std::uint64_t>(g.dim()));
  g.draw(n, out.data(), order, leap);
  return out;
}

// Point p of a draw of n points in the given layout.
double at(const std::vector<double> &out, std::uint64_t n, int dim, std::uint64_t p, int i,
          ptseq::layout order) {
  return order == ptseq::layout::rows ? out[p * dim + i] : out[p + i * n];
}

// Indices near 1.2e16 and beyond where coordinate `hit` of the rounded sum
// is 1 or more: q^m - 1, and for the further coordinates the index whose
// digits there are all q - 1 (found by inverting the Pascal matrix power).
struct near_one {
  int dim, base;
  std::uint64_t index;
  int hit;
};
const near_one CASES[] = {
    {2, 2, (std::uint64_t{1} << 54) - 1, 0},  // the exact inverse of a power of two
    {2, 2, 11962869049098282ull, 1},          //
    {2, 2, (std::uint64_t{1} << 63) - 1, 1},  // both coordinates
    {3, 3, 16677181699666568ull, 0},          // 3^34 - 1
    {5, 5, 11920928955078124ull, 0},          // 5^23 - 1
    {5, 5, 10483355094225109ull, 1},          // a rounding above 1
    {5, 5, 9903983014575103ull, 3},           //
    {10, 11, 45949729863572160ull, 0},        // 11^16 - 1
    {11, 11, 43162802318958036ull, 1},        //
    {1000, 1009, 1055229678769825440ull, 0},  // 1009^6 - 1
};

// The indices drawn around each case: NEAR before it to NEAR after.
constexpr std::uint64_t NEAR = 6;

TEST(FaureUnitInterval, SumsThatReachOneGiveTheLargestDoubleBelowOneInEveryPath) {
  for (const near_one &c : CASES) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base) + " index " +
                             std::to_string(c.index);
    ASSERT_GE(rounded_sums(c.base, c.dim, c.index)[c.hit], 1.0) << name << ": not an index near 1";
    const std::uint64_t first = c.index - NEAR, n = 2 * NEAR + 1;
    std::vector<std::vector<double>> want(n);
    for (std::uint64_t p = 0; p < n; p++) {
      want[p] = rounded_sums(c.base, c.dim, first + p);
      for (double &x : want[p]) x = std::min(x, BELOW_ONE);
    }
    ptseq::faure g(c.dim, c.base);
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      const std::string how = name + (order == ptseq::layout::rows ? " rows" : " columns");
      const std::vector<double> run = draw(g, first, n, order);
      const std::vector<double> leaped = draw(g, first, 5, order, 2);
      for (std::uint64_t p = 0; p < n; p++) {
        const std::vector<double> single = draw(g, first + p, 1, order);
        for (int i = 0; i < c.dim; i++) {
          const std::string where = how + " point " + std::to_string(p) + " coord " + std::to_string(i);
          ASSERT_EQ(at(run, n, c.dim, p, i, order), want[p][i]) << where << " (run)";
          ASSERT_EQ(single[i], want[p][i]) << where << " (one point)";
          if (p % 3 == 0) {
            ASSERT_EQ(at(leaped, 5, c.dim, p / 3, i, order), want[p][i]) << where << " (leap)";
          }
        }
      }
    }
  }
}

TEST(FaureUnitInterval, ScrambledPointsNearTheseIndicesStayBelowOne) {
  for (const near_one &c : CASES) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base);
    ptseq::faure g(c.dim, c.base);
    g.scramble(31);
    const std::uint64_t first = c.index - NEAR, n = 2 * NEAR + 1;
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      const std::vector<double> run = draw(g, first, n, order);
      for (std::uint64_t p = 0; p < n; p++) {
        const std::vector<double> single = draw(g, first + p, 1, order);
        for (int i = 0; i < c.dim; i++) {
          const double x = at(run, n, c.dim, p, i, order);
          ASSERT_TRUE(x >= 0.0 && x < 1.0) << name << " point " << p << " coord " << i;
          ASSERT_EQ(single[i], x) << name << " point " << p << " coord " << i;
        }
      }
    }
  }
}

// The module's seeds stay below the largest power q^m in 32 bits, so its
// coordinates stay within q^-m of 1; its last seeds, whose digits are all
// q - 1, give the objects' values.
TEST(FaureUnitInterval, TheModulesLastSeedsGiveTheObjectsValuesBelowOne) {
  for (int q : {2, 3, 5, 7, 11, 46349}) {
    const int dim = q < 11 ? q : 11;
    std::int64_t limit = q;
    while (limit <= INT32_MAX / q) limit *= q;
    ptseq::faure g(dim, q);
    faure_start(dim, q);
    std::vector<double> r(dim);
    for (std::int64_t s = limit - 3; s < limit; s++) {
      int seed = static_cast<int>(s);
      faure(&seed, r.data());
      EXPECT_EQ(r, draw(g, static_cast<std::uint64_t>(s), 1, ptseq::layout::rows)) << "base " << q;
      for (double x : r) EXPECT_LT(x, 1.0) << "base " << q << " seed " << s;
    }
    faure_stop();
  }
}

}  // namespace
