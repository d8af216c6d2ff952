// The tkrg-a-ap5 table: its first dimensions against a hand computation of
// the recurrence, Property A where Joe and Kuo's 2008 table loses it, and
// Property A' on blocks of five adjacent dimensions.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sobol/sobol.hpp"
#include "sobol/sobol_engine_internal.h"
#include "sobol/sobol_handle.h"
#include "sobol_property_a.h"

namespace {

using ptseq::sobol_table;
using sobol_property_a::leading_rank;
const sobol_table TKRG = sobol_table::tkrg_a_ap5;
const sobol_table T2008 = sobol_table::joe_kuo_2008;

std::vector<double> points(int dim, sobol_table table, std::uint64_t n) {
  ptseq::sobol g(dim, table);
  std::vector<double> x(n * static_cast<std::uint64_t>(dim));
  g.draw(n, x.data());
  return x;
}

// m_1 ... m_6 by hand from the rows of the file (the polynomials in the
// full coding, highest degree first):
//   dimension 2, 7 = x^2 + x + 1, m = 1 3:     m_k = 2 m_(k-1) ^ 4 m_(k-2) ^ m_(k-2)
//   dimension 3, 11 = x^3 + x + 1, m = 1 1 7:  m_k = 4 m_(k-2) ^ 8 m_(k-3) ^ m_(k-3)
//   dimension 4, 13 = x^3 + x^2 + 1, m = 1 1 1: m_k = 2 m_(k-1) ^ 8 m_(k-3) ^ m_(k-3)
// Read with the coefficients the other way round, dimensions 3 and 4 would
// swap recurrences and give m_4 = 7 and 1.
TEST(SobolTkrg, FirstDimensionsFollowTheRecurrenceByHand) {
  const std::uint32_t m[4][6] = {
      {1, 1, 1, 1, 1, 1},
      {1, 3, 3, 9, 29, 23},
      {1, 1, 7, 13, 21, 11},
      {1, 1, 1, 11, 31, 55},
  };
  const std::vector<double> x = points(4, TKRG, 64);
  // The point of index 2^k - 1 (Gray code 2^(k-1)) is v_k = m_k / 2^k.
  for (int j = 0; j < 4; j++) {
    for (int k = 1; k <= 6; k++) {
      const std::uint64_t index = (std::uint64_t{1} << k) - 1;
      EXPECT_EQ(x[index * 4 + static_cast<std::uint64_t>(j)], m[j][k - 1] / static_cast<double>(1 << k))
          << "dimension " << j + 1 << " v_" << k;
    }
  }
  // Points that exclusive-OR several directions: index 4 (Gray code 6,
  // v_2 ^ v_3) and 8 (Gray code 12, v_3 ^ v_4) of dimension 2.
  EXPECT_EQ(x[4 * 4 + 1], 0.625);
  EXPECT_EQ(x[8 * 4 + 1], 0.9375);
}

// The whole table through the C handle (table number 2024) and with 62
// bits: below index 2^30 both give the 30-bit points of the class.
TEST(SobolTkrg, HandleAndBothPrecisionsGiveTheSamePoints) {
  constexpr int dim = ptseq::SOBOL_TKRG_DIM_MAX;
  constexpr std::uint64_t n = 4;
  const std::vector<double> expected = points(dim, TKRG, n);
  char err[256] = "";
  ptseq_sobol_t *h = nullptr;
  ASSERT_EQ(ptseq_sobol_new(&h, dim, 2024, err, sizeof err), PTSEQ_OK) << err;
  std::vector<double> x(expected.size(), -1.0);
  ASSERT_EQ(ptseq_sobol_next(h, n, x.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK) << err;
  ptseq_sobol_free(h);
  EXPECT_EQ(x, expected) << "handle";
  ptseq::sobol wide(dim, TKRG, 62);
  EXPECT_EQ(ptseq::sobol_table_name(wide.table()), "tkrg-a-ap5");
  wide.seek((std::uint64_t{1} << 30) - n);
  std::vector<double> far(expected.size()), far_expected(expected.size());
  wide.draw(n, far.data());
  ptseq::sobol narrow(dim, TKRG);
  narrow.seek((std::uint64_t{1} << 30) - n);
  narrow.draw(n, far_expected.data());
  EXPECT_EQ(far, far_expected) << "62 bits below 2^30";
}

// The shift register the rank tests run gives the leading bits of the
// engine's own direction numbers, in every dimension.
TEST(SobolTkrg, LeadingBitsAreTheEnginesInEveryDimension) {
  constexpr int columns = 30;
  ptseq::sobol_engine<std::uint32_t> engine;
  engine.expand(ptseq::sobol_source(TKRG), ptseq::SOBOL_TKRG_DIM_MAX, columns);
  sobol_property_a::matrix bits(mzd_init(ptseq::SOBOL_TKRG_DIM_MAX, columns));
  for (int r = 0; r < ptseq::SOBOL_TKRG_DIM_MAX; r++) {
    sobol_property_a::leading_bits(TKRG, r, columns, bits.get());
    for (int k = 0; k < columns; k++) {
      const int expected = static_cast<int>(engine.direction(r, k) >> (columns - 1));
      ASSERT_EQ(mzd_read_bit(bits.get(), r, k), expected) << "dimension " << r + 1 << " v_" << k + 1;
    }
  }
}

// Past the first word the leading bits go 64 at a time; they are those of
// the register run bit by bit.
TEST(SobolTkrg, LeadingBitsByWordsAreThoseBitByBit) {
  constexpr int count = 300;
  for (sobol_table table : {TKRG, T2008}) {
    const int dims = ptseq::sobol_table_dim_max(table);
    sobol_property_a::matrix bits(mzd_init(dims, count));
    for (int r = 1; r < dims; r += 97) {
      sobol_property_a::leading_bits(table, r, count, bits.get());
      const int p = ptseq::sobol_polynomial(table, r);
      const int s = ptseq::sobol_degree(p);
      std::vector<int> t(count + 1);
      for (int k = 1; k <= count; k++) {
        if (k <= s) {
          t[k] = static_cast<int>((ptseq::sobol_initial(table, r, k - 1) >> (k - 1)) & 1u);
          continue;
        }
        for (int i = 1; i <= s; i++) t[k] ^= ((p >> (s - i)) & 1) & t[k - i];
      }
      for (int k = 1; k <= count; k++)
        ASSERT_EQ(mzd_read_bit(bits.get(), r, k - 1), t[k])
            << static_cast<int>(table) << " dimension " << r + 1 << " v_" << k;
    }
  }
}

// Property A for the first d dimensions is full rank of the d x d
// leading-bit matrix. The 2008 table keeps it up to 1111 dimensions only;
// the tkrg-a-ap5 table keeps it at the sizes where the 2008 table fails and
// on to 21201.
TEST(SobolTkrg, PropertyAWhereThe2008TableLosesIt) {
  struct {
    sobol_table table;
    const char *name;
    std::vector<int> holds, fails;
  } cases[] = {
      {TKRG, "tkrg-a-ap5", {10, 1111, 1112, 2048, 2744, 4096, 21201}, {}},
      {T2008, "2008", {10, 1111}, {1112, 2048, 2744, 4096}},
  };
  for (const auto &c : cases) {
    const int largest = c.table == TKRG ? 21201 : 4096;
    const sobol_property_a::matrix bits = sobol_property_a::leading_bit_matrix(c.table, largest);
    for (int d : c.holds)
      EXPECT_EQ(leading_rank(bits.get(), d), d) << c.name << " table, " << d << " dimensions";
    for (int d : c.fails)
      EXPECT_LT(leading_rank(bits.get(), d), d) << c.name << " table, " << d << " dimensions";
  }
}

// The cells of side 2^-digits that points [first, first + count) fall in,
// over dimensions from (0-based) to from + dims - 1.
std::set<std::uint64_t> cells(const std::vector<double> &x, int dim, int from, int dims, int digits,
                              std::uint64_t count) {
  std::set<std::uint64_t> seen;
  for (std::uint64_t i = 0; i < count; i++) {
    std::uint64_t cell = 0;
    for (int j = from; j < from + dims; j++) {
      const double v = x[i * static_cast<std::uint64_t>(dim) + static_cast<std::uint64_t>(j)];
      cell = (cell << digits) | static_cast<std::uint64_t>(v * (1 << digits));
    }
    seen.insert(cell);
  }
  return seen;
}

// The rank criteria against the points themselves: 2^10 points of ten
// dimensions in 2^10 cubes of side 1/2, and 4^5 points of five adjacent
// dimensions in 4^5 cubes of side 1/4, exactly when the rank is full. The
// 2008 table's blocks of five from 2 and 6 on lack Property A'.
TEST(SobolTkrg, RankCriteriaAgreeWithThePoints) {
  for (sobol_table table : {TKRG, T2008}) {
    const std::vector<double> x = points(10, table, 1024);
    const bool property_a = leading_rank(sobol_property_a::leading_bit_matrix(table, 10).get(), 10) == 10;
    EXPECT_TRUE(property_a) << static_cast<int>(table);
    EXPECT_EQ(cells(x, 10, 0, 10, 1, 1024).size(), 1024u) << static_cast<int>(table);
  }
  struct {
    sobol_table table;
    int first;
    bool holds;
  } blocks[] = {{TKRG, 1, true},  {TKRG, 2, true},   {TKRG, 6, true},  {TKRG, 96, true},
                {T2008, 1, true}, {T2008, 2, false}, {T2008, 6, false}};
  for (const auto &b : blocks) {
    const std::string name =
        std::to_string(static_cast<int>(b.table)) + " table, block from " + std::to_string(b.first);
    const int dim = b.first + 4;
    const std::vector<double> x = points(dim, b.table, 1024);
    const bool full = cells(x, dim, b.first - 1, 5, 2, 1024).size() == 1024;
    EXPECT_EQ(full, b.holds) << name;
    EXPECT_EQ(sobol_property_a::block_of_five_rank(b.table, b.first) == 10, b.holds) << name;
  }
}

// Property A' on blocks of five adjacent dimensions sampled over the whole
// table, its last block among them.
TEST(SobolTkrg, PropertyAPrimeOnSampledBlocksOfFive) {
  std::vector<int> firsts;
  for (int first = 1; first <= ptseq::SOBOL_TKRG_DIM_MAX - 4; first += 487) firsts.push_back(first);
  firsts.push_back(ptseq::SOBOL_TKRG_DIM_MAX - 4);
  for (int first : firsts)
    EXPECT_EQ(sobol_property_a::block_of_five_rank(TKRG, first), 10) << "block from dimension " << first;
}

}  // namespace
