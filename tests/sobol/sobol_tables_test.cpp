// The constant tables: the telling rows, the constraints on every entry, and
// Property A for every prefix of the dimensions, re-checked from the very
// arrays the generators read.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <set>
#include <vector>

#include "sobol/sobol_tables_internal.h"

using ptseq::SOBOL_DEGREE_MAX;
using ptseq::SOBOL_DIM_MAX;
using ptseq::sobol_initial_directions;
using ptseq::sobol_polynomials;

namespace {

int bit_length(std::uint32_t p) {
  int bits = 0;
  for (; p != 0; p >>= 1) bits++;
  return bits;
}

int degree(int dim) { return bit_length(static_cast<std::uint32_t>(sobol_polynomials[dim - 1])) - 1; }

// a * b modulo p over GF(2), for p of degree s <= 13.
std::uint32_t mulmod(std::uint32_t a, std::uint32_t b, std::uint32_t p, int s) {
  std::uint32_t product = 0;
  for (int i = 0; i < s; i++) {
    if ((b >> i) & 1u) product ^= a << i;
  }
  for (int i = 2 * s - 2; i >= s; i--) {
    if ((product >> i) & 1u) product ^= p << (i - s);
  }
  return product;
}

std::uint32_t powmod_x(std::uint64_t e, std::uint32_t p, int s) {
  std::uint32_t result = 1, base = s == 1 ? (2u ^ p) : 2u;  // x mod p
  for (; e != 0; e >>= 1) {
    if (e & 1u) result = mulmod(result, base, p, s);
    base = mulmod(base, base, p, s);
  }
  return result;
}

std::vector<std::uint64_t> prime_factors(std::uint64_t n) {
  std::vector<std::uint64_t> factors;
  for (std::uint64_t f = 2; f * f <= n; f++) {
    if (n % f != 0) continue;
    factors.push_back(f);
    while (n % f == 0) n /= f;
  }
  if (n > 1) factors.push_back(n);
  return factors;
}

// p of degree s is primitive when x has multiplicative order 2^s - 1 modulo
// p (which also rules out reducible p: their unit groups are smaller).
bool primitive(std::uint32_t p, int s) {
  const std::uint64_t order = (std::uint64_t{1} << s) - 1;
  if ((p & 1u) == 0 || powmod_x(order, p, s) != 1u) return false;
  for (std::uint64_t q : prime_factors(order)) {
    if (powmod_x(order / q, p, s) == 1u) return false;
  }
  return true;
}

// Euler's totient.
std::uint64_t totient(std::uint64_t n) {
  std::uint64_t t = n;
  for (std::uint64_t q : prime_factors(n)) t = t / q * (q - 1);
  return t;
}

}  // namespace

TEST(SobolTables, TellingRows) {
  struct row {
    int dim, polynomial;
    std::vector<int> m;
  };
  const row rows[] = {
      {1, 1, {1}},
      {2, 3, {1}},
      {3, 7, {1, 1}},
      {4, 11, {1, 3, 7}},
      {5, 13, {1, 1, 5}},
      {6, 19, {1, 3, 1, 1}},
      {7, 25, {1, 1, 3, 7}},
      {8, 37, {1, 3, 3, 9, 9}},
      {9, 59, {1, 3, 7, 13, 3}},
      {10, 47, {1, 1, 5, 11, 27}},
      {11, 61, {1, 3, 5, 1, 15}},
      {12, 55, {1, 1, 7, 3, 29}},
      {13, 41, {1, 3, 7, 7, 21}},
      {14, 67, {1, 1, 1, 9, 23, 37}},
      {15, 97, {1, 3, 3, 5, 19, 33}},
      {16, 91, {1, 1, 3, 13, 11, 7}},
      {17, 109, {1, 1, 7, 13, 25, 5}},
      {18, 103, {1, 3, 5, 11, 7, 11}},
      {19, 115, {1, 1, 1, 3, 13, 39}},
      {20, 131, {1, 3, 1, 15, 17, 63, 13}},
      {21, 193, {1, 1, 5, 5, 1, 59, 33}},
      {22, 137, {1, 3, 3, 3, 25, 17, 115}},
      {23, 145, {1, 1, 7, 15, 29, 15, 41}},
      {24, 143, {1, 3, 1, 7, 3, 23, 79}},
      {25, 241, {1, 3, 7, 9, 31, 29, 17}},
      {26, 157, {1, 1, 5, 13, 11, 3, 29}},
      {27, 185, {1, 1, 1, 9, 5, 21, 119}},
      {28, 167, {1, 1, 3, 1, 23, 13, 75}},
      {29, 229, {1, 3, 7, 11, 27, 31, 73}},
      {30, 171, {1, 1, 7, 7, 19, 25, 105}},
      {31, 213, {1, 3, 1, 5, 21, 9, 7}},
      {32, 191, {1, 1, 1, 15, 5, 49, 59}},
      {33, 253, {1, 3, 1, 1, 1, 33, 65}},
      {34, 203, {1, 3, 5, 15, 17, 19, 21}},
      {35, 211, {1, 1, 7, 11, 13, 29, 3}},
      {36, 239, {1, 3, 7, 5, 7, 11, 113}},
      {37, 247, {1, 1, 5, 11, 15, 19, 61}},
      {38, 285, {1, 1, 1, 1, 9, 27, 89, 7}},
      {39, 369, {1, 1, 3, 7, 31, 15, 45, 23}},
      {40, 299, {1, 3, 3, 9, 25, 25, 107, 39}},
      {41, 301, {1, 1, 7, 7, 3, 63, 21, 217}},
      {53, 501, {1, 3, 5, 7, 23, 53, 85, 117}},
      {54, 529, {1, 3, 3, 13, 11, 57, 121, 41, 235}},
      {101, 1019, {1, 3, 1, 5, 19, 37, 5, 111, 85}},
      {102, 1033, {1, 1, 7, 3, 19, 7, 1, 189, 221, 519}},
      {161, 2041, {1, 1, 3, 1, 15, 39, 59, 15, 209, 457}},
      {162, 2053, {1, 3, 5, 7, 15, 1, 33, 3, 461, 393, 7}},
      {337, 4073, {1, 3, 1, 1, 21, 17, 45, 9, 381, 659, 1565}},
      {338, 4179, {1, 1, 1, 1, 25, 11, 59, 223, 315, 251, 1583, 3915}},
      {481, 8137, {1, 1, 5, 13, 23, 41, 7, 219, 391, 319, 1825, 1741}},
      {482, 8219, {1, 1, 5, 7, 1, 51, 91, 253, 25, 517, 1639, 1051, 2319}},
      {1111, 16381, {1, 1, 3, 15, 17, 15, 15, 187, 15, 155, 183, 3019, 6541}},
  };
  for (const row &r : rows) {
    EXPECT_EQ(sobol_polynomials[r.dim - 1], r.polynomial) << "dimension " << r.dim;
    for (int k = 0; k < SOBOL_DEGREE_MAX; k++) {
      const int expected = k < static_cast<int>(r.m.size()) ? r.m[k] : 0;
      EXPECT_EQ(sobol_initial_directions[r.dim - 1][k], expected) << "dimension " << r.dim << " m_" << k + 1;
    }
  }
}

TEST(SobolTables, InitialValuesOddBelowPowerAndOnePerDegree) {
  for (int dim = 1; dim <= SOBOL_DIM_MAX; dim++) {
    const int count = dim == 1 ? 1 : degree(dim);
    ASSERT_LE(count, SOBOL_DEGREE_MAX) << "dimension " << dim;
    EXPECT_EQ(sobol_initial_directions[dim - 1][0], 1) << "dimension " << dim;
    for (int k = 1; k <= SOBOL_DEGREE_MAX; k++) {
      const int m = sobol_initial_directions[dim - 1][k - 1];
      if (k > count) {
        EXPECT_EQ(m, 0) << "dimension " << dim << " has a value beyond its degree at m_" << k;
      } else {
        EXPECT_TRUE(m % 2 == 1 && m < (1 << k)) << "dimension " << dim << " m_" << k << " = " << m;
      }
    }
  }
}

TEST(SobolTables, EveryPrimitivePolynomialOnceInOrder) {
  // Polynomials per degree 1 ... 13.
  const int counts[SOBOL_DEGREE_MAX] = {1, 1, 2, 2, 6, 6, 18, 16, 48, 60, 176, 144, 630};
  EXPECT_EQ(sobol_polynomials[0], 1);
  int seen[SOBOL_DEGREE_MAX + 1] = {};
  std::set<int> distinct;
  for (int dim = 2; dim <= SOBOL_DIM_MAX; dim++) {
    const int p = sobol_polynomials[dim - 1];
    const int s = degree(dim);
    ASSERT_TRUE(s >= 1 && s <= SOBOL_DEGREE_MAX) << "dimension " << dim << " polynomial " << p;
    EXPECT_TRUE(primitive(static_cast<std::uint32_t>(p), s)) << "dimension " << dim << " polynomial " << p;
    EXPECT_TRUE(distinct.insert(p).second) << "dimension " << dim << " repeats polynomial " << p;
    EXPECT_GE(s, degree(dim - 1)) << "dimension " << dim << " lowers the degree";
    // From dimension 41 on, ascending within a degree.
    if (dim > 41 && s == degree(dim - 1)) {
      EXPECT_GT(p, sobol_polynomials[dim - 2]) << "dimension " << dim << " out of ascending order";
    }
    seen[s]++;
  }
  for (int s = 1; s <= SOBOL_DEGREE_MAX; s++) {
    EXPECT_EQ(seen[s], counts[s - 1]) << "degree " << s;
    // As many as there are primitive polynomials of degree s, so none is missing.
    EXPECT_EQ(static_cast<std::uint64_t>(seen[s]), totient((std::uint64_t{1} << s) - 1) / s)
        << "degree " << s;
  }
}

// Row i, column k - 1 of the matrix holds the leading bit (bit k - 1) of m_k
// of dimension i + 1. For k beyond the degree these bits obey the
// polynomial's own recurrence a_k = c_1 a_(k-1) ^ ... ^ c_s a_(k-s): the
// extra term m_(k-s) of the m recurrence lies below bit k - 1. Every leading
// square block is non-singular exactly when elimination without any row or
// column exchange finds a pivot on every diagonal cell.
TEST(SobolTables, PropertyAForEveryPrefix) {
  using bits = std::bitset<SOBOL_DIM_MAX>;
  std::vector<bits> rows(SOBOL_DIM_MAX);
  rows[0][0] = true;  // dimension 1: every m is 1
  for (int r = 1; r < SOBOL_DIM_MAX; r++) {
    const int p = sobol_polynomials[r];
    const int s = degree(r + 1);
    for (int k = 1; k <= SOBOL_DIM_MAX; k++) {
      bool a = false;
      if (k <= s) {
        a = (sobol_initial_directions[r][k - 1] >> (k - 1)) & 1;
      } else {
        for (int i = 1; i <= s; i++) a ^= ((p >> (s - i)) & 1) && rows[r][k - 1 - i];
      }
      rows[r][k - 1] = a;
    }
  }
  for (int n = 0; n < SOBOL_DIM_MAX; n++) {
    ASSERT_TRUE(rows[n][n]) << "the first " << n + 1 << " dimensions lack Property A";
    for (int below = n + 1; below < SOBOL_DIM_MAX; below++) {
      if (rows[below][n]) rows[below] ^= rows[n];
    }
  }
}

namespace {

// The leading-bit matrix of the first n dimensions of a table, as in
// PropertyAForEveryPrefix: row i, column k - 1 is the leading bit of m_k of
// dimension i + 1, with m_k past the initial values from the recurrence.
std::vector<std::vector<bool>> leading_bits(ptseq::sobol_table table, int n) {
  std::vector<std::vector<bool>> rows(n, std::vector<bool>(n));
  rows[0][0] = true;
  for (int r = 1; r < n; r++) {
    const int p = ptseq::sobol_polynomial(table, r);
    const int s = ptseq::sobol_degree(p);
    for (int k = 1; k <= n; k++) {
      bool a = false;
      if (k <= s) {
        a = (ptseq::sobol_initial(table, r, k - 1) >> (k - 1)) & 1u;
      } else {
        for (int i = 1; i <= s; i++) a ^= ((p >> (s - i)) & 1) && rows[r][k - 1 - i];
      }
      rows[r][k - 1] = a;
    }
  }
  return rows;
}

// a * b modulo p over GF(2), for p of degree s <= 18, in 64-bit words.
std::uint64_t mulmod18(std::uint64_t a, std::uint64_t b, std::uint64_t p, int s) {
  std::uint64_t product = 0;
  for (int i = 0; i < s; i++) {
    if ((b >> i) & 1u) product ^= a << i;
  }
  for (int i = 2 * s - 2; i >= s; i--) {
    if ((product >> i) & 1u) product ^= p << (i - s);
  }
  return product;
}

std::uint64_t powmod_x18(std::uint64_t e, std::uint64_t p, int s) {
  std::uint64_t result = 1, base = s == 1 ? (2u ^ p) : 2u;
  for (; e != 0; e >>= 1) {
    if (e & 1u) result = mulmod18(result, base, p, s);
    base = mulmod18(base, base, p, s);
  }
  return result;
}

// As primitive(), for the degrees of the 2008 and tkrg-a-ap5 tables (products
// of degree up to 38 fit in a word).
bool primitive18(std::uint64_t p, int s) {
  const std::uint64_t order = (std::uint64_t{1} << s) - 1;
  if ((p & 1u) == 0 || powmod_x18(order, p, s) != 1u) return false;
  for (std::uint64_t q : prime_factors(order)) {
    if (powmod_x18(order / q, p, s) == 1u) return false;
  }
  return true;
}

// Packs the rows into words for elimination.
std::vector<std::vector<std::uint64_t>> packed(const std::vector<std::vector<bool>> &rows) {
  const std::size_t n = rows.size(), words = (n + 63) / 64;
  std::vector<std::vector<std::uint64_t>> p(n, std::vector<std::uint64_t>(words));
  for (std::size_t r = 0; r < n; r++) {
    for (std::size_t k = 0; k < n; k++) {
      if (rows[r][k]) p[r][k / 64] |= std::uint64_t{1} << (k % 64);
    }
  }
  return p;
}

// The number of leading square blocks that are non-singular, elimination
// without exchanges (so the first failing prefix, or n when none fails).
int leading_nonsingular_blocks(std::vector<std::vector<std::uint64_t>> m) {
  const int n = static_cast<int>(m.size());
  for (int c = 0; c < n; c++) {
    if (!((m[c][c / 64] >> (c % 64)) & 1u)) return c;
    for (int r = c + 1; r < n; r++) {
      if ((m[r][c / 64] >> (c % 64)) & 1u) {
        for (std::size_t w = c / 64; w < m[r].size(); w++) m[r][w] ^= m[c][w];
      }
    }
  }
  return n;
}

// A table's row as its data file gives it: the dimension, the polynomial
// and the initial direction numbers.
struct table_row {
  int dim, polynomial;
  std::vector<std::uint32_t> m;
};

void expect_rows(ptseq::sobol_table t, const std::vector<table_row> &rows) {
  for (const table_row &r : rows) {
    EXPECT_EQ(ptseq::sobol_polynomial(t, r.dim - 1), r.polynomial) << "dimension " << r.dim;
    ASSERT_EQ(ptseq::sobol_initial_count(t, r.dim - 1), static_cast<int>(r.m.size()))
        << "dimension " << r.dim;
    for (std::size_t k = 0; k < r.m.size(); k++)
      EXPECT_EQ(ptseq::sobol_initial(t, r.dim - 1, static_cast<int>(k)), r.m[k]) << "dimension " << r.dim;
  }
}

// Every row from dimension 2 on: a distinct primitive polynomial of
// nondecreasing degree at most degree_max, with odd initial values
// m_k < 2^k. Returns the count of rows of each degree.
std::vector<int> check_every_row(ptseq::sobol_table t, int dim_max, int degree_max) {
  std::vector<int> per_degree(static_cast<std::size_t>(degree_max) + 1);
  std::set<int> distinct;
  int previous_degree = 0;
  for (int dim = 2; dim <= dim_max; dim++) {
    const int p = ptseq::sobol_polynomial(t, dim - 1);
    const int s = ptseq::sobol_degree(p);
    EXPECT_TRUE(s >= previous_degree && s <= degree_max) << "dimension " << dim;
    if (::testing::Test::HasFailure()) return per_degree;  // the first bad row, not all after it
    EXPECT_TRUE(primitive18(static_cast<std::uint64_t>(p), s)) << "dimension " << dim << " polynomial " << p;
    EXPECT_TRUE(distinct.insert(p).second) << "dimension " << dim << " repeats polynomial " << p;
    EXPECT_EQ(ptseq::sobol_initial_count(t, dim - 1), s) << "dimension " << dim;
    for (int k = 1; k <= s; k++) {
      const std::uint32_t m = ptseq::sobol_initial(t, dim - 1, k - 1);
      EXPECT_TRUE(m % 2 == 1 && m < (1u << k)) << "dimension " << dim << " m_" << k << " = " << m;
    }
    if (::testing::Test::HasFailure()) return per_degree;
    per_degree[static_cast<std::size_t>(s)]++;
    previous_degree = s;
  }
  return per_degree;
}

}  // namespace

TEST(SobolTables2008, TellingRowsAndEveryEntry) {
  const ptseq::sobol_table t = ptseq::sobol_table::joe_kuo_2008;
  expect_rows(
      t, {
             {1, 1, {1}},
             {2, 3, {1}},
             {3, 7, {1, 3}},
             {4, 11, {1, 3, 1}},
             {5, 13, {1, 1, 1}},
             {21201,
              524263,
              {1, 1, 7, 11, 15, 7, 37, 239, 337, 245, 1557, 3681, 7357, 9639, 27367, 26869, 114603, 86317}},
         });
  check_every_row(t, ptseq::SOBOL_2008_DIM_MAX, ptseq::SOBOL_2008_DEGREE_MAX);
}

// Property A for the first n dimensions is the non-singularity of the
// n x n leading-bit matrix. Elimination without exchanges checks every
// prefix up to 1111 at once. Joe and Kuo kept Property A in their 2008
// search up to 1111 dimensions only, and beyond that it holds by chance
// (the first larger prefix already lacks it; a sample of sizes up to 4096
// shows it holding for 1500 and failing for 1112, 2048, 2744 and 4096), so
// past 1111 the test pins where it stops instead.
TEST(SobolTables2008, PropertyAForEveryPrefixTo1111) {
  const ptseq::sobol_table t = ptseq::sobol_table::joe_kuo_2008;
  EXPECT_EQ(leading_nonsingular_blocks(packed(leading_bits(t, 1200))), 1111);
}

// The tkrg-a-ap5 table: its rows as in the file, and every row a distinct
// primitive polynomial of nondecreasing degree (every one of degrees 2 to
// 19, and 20 from degree 20) with odd initial values m_k < 2^k.
TEST(SobolTablesTkrg, TellingRowsAndEveryEntry) {
  const ptseq::sobol_table t = ptseq::sobol_table::tkrg_a_ap5;
  expect_rows(t, {
                     {1, 1, {1}},
                     {2, 7, {1, 3}},
                     {3, 11, {1, 1, 7}},
                     {4, 13, {1, 1, 1}},
                     {50000, 1100331, {1,   3,    7,    5,    7,    33,    107,   51,     397,    345,
                                       873, 1579, 7059, 2593, 4519, 58555, 39623, 240347, 242303, 563961}},
                 });
  const std::vector<int> per_degree =
      check_every_row(t, ptseq::SOBOL_TKRG_DIM_MAX, ptseq::SOBOL_TKRG_DEGREE_MAX);
  // The number of primitive polynomials of degree s is phi(2^s - 1) / s.
  for (int s = 2; s < ptseq::SOBOL_TKRG_DEGREE_MAX; s++)
    EXPECT_EQ(per_degree[s], static_cast<int>(totient((std::uint64_t{1} << s) - 1) / s)) << "degree " << s;
  EXPECT_EQ(per_degree[ptseq::SOBOL_TKRG_DEGREE_MAX], 1206);
}
