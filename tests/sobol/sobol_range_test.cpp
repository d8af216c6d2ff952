// The Sobol object's range and words: the last index of 30 and 62 bits is
// drawable and is the Gray-code point, one past it is the end, the errors
// name the user's parameter in one sentence, and the scrambled points are
// the documented matrix scrambling however far the columns were expanded.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/counter_random_internal.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_handle.h"
#include "tests/sobol/sobol_reference.h"

using sobol_test::reference_directions;

namespace {

constexpr std::uint64_t LAST_30 = (std::uint64_t{1} << 30) - 1;
constexpr std::uint64_t LAST_62 = (std::uint64_t{1} << 62) - 1;
const ptseq::sobol_table T2003 = ptseq::sobol_table::joe_kuo_2003;
const ptseq::sobol_table T2008 = ptseq::sobol_table::joe_kuo_2008;

struct refusal {
  ptseq::errc code;
  std::string parameter;
  std::string text;
};

refusal refusal_of(const std::function<void()> &body) {
  try {
    body();
  } catch (const ptseq::error &e) {
    return {e.code(), e.parameter(), e.what()};
  }
  return {ptseq::errc::file, "", "(no error)"};
}

void expect_refusal(const refusal &got, ptseq::errc code, const std::string &parameter,
                    const std::string &text, const std::string &label) {
  EXPECT_EQ(got.code, code) << label;
  EXPECT_EQ(got.parameter, parameter) << label;
  EXPECT_EQ(got.text, text) << label;
}

// The bits-bit numerator of dimension d (1-based) at index n.
std::uint64_t reference_numerator(int d, int bits, std::uint64_t n) {
  const std::vector<std::uint64_t> v = reference_directions(d, bits);
  const std::uint64_t gray = n ^ (n >> 1);
  std::uint64_t numerator = 0;
  for (int j = 0; j < bits; j++) {
    if ((gray >> j) & 1u) numerator ^= v[j];
  }
  return numerator;
}

// The same under the scrambling of the class's comment: digit k (bit
// bits - k) is the parity of row k of the random lower-triangular matrix
// and the numerator, then the digital shift.
std::uint64_t scrambled_numerator(std::uint64_t seed, int i, int bits, std::uint64_t numerator) {
  const std::uint64_t all = (std::uint64_t{1} << bits) - 1;
  ptseq::counter_random matrix(seed, 2 * static_cast<std::uint64_t>(i));
  std::uint64_t y = 0;
  for (int k = 1; k <= bits; k++) {
    const int diagonal = bits - k;
    const std::uint64_t left = all & ~((std::uint64_t{2} << diagonal) - 1);
    const std::uint64_t row = (std::uint64_t{1} << diagonal) | (matrix.next() & left);
    y |= static_cast<std::uint64_t>(__builtin_parityll(row & numerator)) << diagonal;
  }
  ptseq::counter_random shift(seed, 2 * static_cast<std::uint64_t>(i) + 1);
  return y ^ (shift.next() & all);
}

double coordinate(int bits, std::uint64_t numerator) {
  return bits == 30 ? static_cast<double>(numerator) * 0x1p-30
                    : static_cast<double>(numerator >> 9) * 0x1p-53;
}

// The point of index n of a 2003-table object, scrambled from seed or not.
std::vector<double> reference_point(int dim, int bits, std::uint64_t n, bool scrambled, std::uint64_t seed) {
  std::vector<double> point;
  for (int i = 0; i < dim; i++) {
    std::uint64_t x = reference_numerator(i + 1, bits, n);
    if (scrambled) x = scrambled_numerator(seed, i, bits, x);
    point.push_back(coordinate(bits, x));
  }
  return point;
}

std::vector<double> draw(ptseq::sobol &g, std::uint64_t n, ptseq::layout order = ptseq::layout::rows,
                         std::uint64_t leap = 0) {
  std::vector<double> x(n * static_cast<std::uint64_t>(g.dim()), -1.0);
  g.draw(n, x.data(), order, leap);
  return x;
}

}  // namespace

// The last index of either width is drawable in every draw path, is the
// Gray-code point, and leaves the object at the end: drawing refuses there
// (with the hint for 30 bits), seeking back works, one past it is refused.
TEST(SobolRange, TheLastIndexIsDrawableAndOnePastItIsTheEnd) {
  struct {
    int bits, dim;
    bool scrambled;
    std::uint64_t last;
    const char *at_end;
  } cases[] = {
      {30, 3, false, LAST_30,
       "the generator is at the end of its range (index 1073741824, last index 1073741823); seek back or "
       "reset to draw again; use bits=62 for longer runs"},
      {30, 7, true, LAST_30, nullptr},
      {62, 3, false, LAST_62,
       "the generator is at the end of its range (index 4611686018427387904, last index "
       "4611686018427387903); seek back or reset to draw again"},
      {62, 7, true, LAST_62, nullptr},
  };
  const std::uint64_t seed = 2024;
  for (const auto &c : cases) {
    const std::string label = "bits " + std::to_string(c.bits) + (c.scrambled ? ", scrambled" : "");
    ptseq::sobol g(c.dim, T2003, c.bits);
    if (c.scrambled) g.scramble(seed);
    EXPECT_EQ(g.index_max(), c.last) << label;
    EXPECT_EQ(g.limits().index_max, c.last) << label;
    const std::vector<double> last_point = reference_point(c.dim, c.bits, c.last, c.scrambled, seed);
    const std::vector<double> before = reference_point(c.dim, c.bits, c.last - 1, c.scrambled, seed);
    // One point, two consecutive points in both layouts, and a leap onto it.
    g.seek(c.last);
    EXPECT_EQ(draw(g, 1), last_point) << label;
    EXPECT_EQ(g.index(), c.last + 1) << label;
    g.seek(c.last - 1);
    std::vector<double> two = draw(g, 2);
    EXPECT_EQ(std::vector<double>(two.begin(), two.begin() + c.dim), before) << label;
    EXPECT_EQ(std::vector<double>(two.begin() + c.dim, two.end()), last_point) << label;
    g.seek(c.last - 1);
    two = draw(g, 2, ptseq::layout::columns);
    EXPECT_EQ(two[1], last_point[0]) << label << ", columns";
    EXPECT_EQ(two[2 * c.dim - 1], last_point[c.dim - 1]) << label << ", columns";
    g.seek(c.last - 13);
    two = draw(g, 2, ptseq::layout::rows, 12);
    EXPECT_EQ(std::vector<double>(two.begin() + c.dim, two.end()), last_point) << label << ", leap";
    EXPECT_EQ(g.index(), c.last + 1) << label;
    if (c.bits == 30) {
      std::vector<float> f(static_cast<std::size_t>(c.dim));
      g.seek(c.last);
      g.draw(1, f.data());
      for (int i = 0; i < c.dim; i++) EXPECT_EQ(f[i], static_cast<float>(last_point[i])) << label;
    }
    // At the end nothing is drawn, and the index stays.
    std::vector<double> one(static_cast<std::size_t>(c.dim), -1.0);
    const refusal r = refusal_of([&] { g.draw(1, one.data()); });
    EXPECT_EQ(r.code, ptseq::errc::out_of_range) << label;
    if (c.at_end != nullptr) {
      EXPECT_EQ(r.text, c.at_end) << label;
    }
    EXPECT_EQ(one, std::vector<double>(static_cast<std::size_t>(c.dim), -1.0)) << label;
    EXPECT_EQ(g.index(), c.last + 1) << label;
    g.seek(c.last + 1);
    EXPECT_EQ(refusal_of([&] { g.seek(c.last + 2); }).code, ptseq::errc::out_of_range) << label;
    EXPECT_EQ(g.index(), c.last + 1) << label;
    g.seek(0);
    EXPECT_EQ(draw(g, 1), reference_point(c.dim, c.bits, 0, c.scrambled, seed)) << label;
  }
}

// Every refused draw and seek: the code, the parameter and the sentence,
// with nothing written and the index kept.
TEST(SobolRange, RefusalsWriteNothingAndKeepTheIndex) {
  struct {
    int bits;
    std::uint64_t first, n, leap;
    const char *text;
  } cases[] = {
      {30, LAST_30, 2, 0,
       "the draw would pass the last index 1073741823 (index 1073741823, n 2); use bits=62 for longer runs"},
      {30, 1073741800, 100, 0,
       "the draw would pass the last index 1073741823 (index 1073741800, n 100); use bits=62 for longer "
       "runs"},
      {30, LAST_30 - 10, 3, 5,
       "the draw would pass the last index 1073741823 (index 1073741813, n 3, leap 5); use bits=62 for "
       "longer runs"},
      {30, 0, 2, UINT64_MAX,
       "the draw would pass the last index 1073741823 (index 0, n 2, leap 18446744073709551615); use "
       "bits=62 for longer runs"},
      {30, 1, UINT64_MAX, 0,
       "the draw would pass the last index 1073741823 (index 1, n 18446744073709551615); use bits=62 for "
       "longer runs"},
      {62, LAST_62, 2, 0,
       "the draw would pass the last index 4611686018427387903 (index 4611686018427387903, n 2)"},
  };
  for (const auto &c : cases) {
    ptseq::sobol g(2, T2003, c.bits);
    g.seek(c.first);
    std::vector<double> x(4, -1.0);
    expect_refusal(refusal_of([&] { g.draw(c.n, x.data(), ptseq::layout::rows, c.leap); }),
                   ptseq::errc::out_of_range, "n", c.text, c.text);
    EXPECT_EQ(x, std::vector<double>(4, -1.0)) << c.text;
    EXPECT_EQ(g.index(), c.first) << c.text;
  }
  ptseq::sobol g(2);
  g.seek(5);
  expect_refusal(refusal_of([&] { g.seek(LAST_30 + 2); }), ptseq::errc::out_of_range, "index",
                 "index must be at most 1073741824, one past the last index 1073741823 (got 1073741825); use "
                 "bits=62 for longer runs",
                 "seek");
  EXPECT_EQ(g.index(), 5u);
  // Single precision holds 30 bits only.
  ptseq::sobol wide(2, T2003, 62);
  std::vector<float> f(2, -1.0f);
  expect_refusal(refusal_of([&] { wide.draw(1, f.data()); }), ptseq::errc::bad_parameter, "bits",
                 "single-precision points need bits=30 (this generator has bits=62); draw doubles instead",
                 "float draw");
  EXPECT_EQ(f, std::vector<float>(2, -1.0f));
  EXPECT_EQ(wide.index(), 0u);
}

// A draw whose n * dim doubles pass the address range is refused before
// anything is written, in both layouts, through the object and the handle:
// also where n * dim * 8 wraps to a small number or to 0, which a caller
// computing its buffer size the same way would have allocated.
TEST(SobolRange, DrawsPastTheAddressRangeAreRefusedUnwritten) {
  struct {
    int dim;
    std::uint64_t n;
    ptseq::sobol_table table;
  } cases[] = {
      {8, std::uint64_t{1} << 61, T2003},        // 2^64 bytes: wraps to 0
      {4, std::uint64_t{1} << 62, T2003},        // 2^67 bytes: wraps to 0
      {3, std::uint64_t{1} << 61, T2003},        // 3 * 2^64 bytes: wraps to 0
      {5, (std::uint64_t{1} << 61) + 1, T2003},  // wraps to 40 bytes
      {1, (std::uint64_t{1} << 60) + 1, T2003},  // 2^63 + 8 bytes: no wrap, past the address range
      {21201, std::uint64_t{1} << 50, T2008},
  };
  const std::vector<double> sentinel(16, -1.0);
  for (const auto &c : cases) {
    const std::string text = "n " + std::to_string(c.n) + " points of " + std::to_string(c.dim) +
                             " coordinates do not fit in memory";
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      const std::string label = text + (order == ptseq::layout::rows ? " (rows)" : " (columns)");
      ptseq::sobol g(c.dim, c.table, 62);
      std::vector<double> x = sentinel;
      expect_refusal(refusal_of([&] { g.draw(c.n, x.data(), order); }), ptseq::errc::no_memory, "n", text,
                     label);
      EXPECT_EQ(x, sentinel) << label;
      EXPECT_EQ(g.index(), 0u) << label;
    }
    if (c.table != T2003) continue;
    ptseq_sobol64_t *h = nullptr;
    char err[256] = "";
    ASSERT_EQ(ptseq_sobol64_new(&h, c.dim, 2003, err, sizeof err), PTSEQ_OK) << err;
    for (int order : {PTSEQ_ROWS, PTSEQ_COLUMNS}) {
      const std::string label = text + " (handle, layout " + std::to_string(order) + ")";
      std::vector<double> x = sentinel;
      EXPECT_EQ(ptseq_sobol64_next(h, c.n, x.data(), order, 0, err, sizeof err), PTSEQ_NO_MEMORY) << label;
      EXPECT_EQ(std::string(err), text) << label;
      EXPECT_EQ(x, sentinel) << label;
      EXPECT_EQ(ptseq_sobol64_index(h), 0u) << label;
    }
    ptseq_sobol64_free(h);
  }
}

TEST(SobolRange, ConstructionRefusals) {
  struct {
    int dim, table, bits;
    const char *parameter, *text;
  } cases[] = {
      {0, 2003, 30, "dim",
       "dim must be between 1 and 1111 with the 2003 table (got 0); the 2008 table has up to 21201"},
      {-4, 2003, 62, "dim",
       "dim must be between 1 and 1111 with the 2003 table (got -4); the 2008 table has up to 21201"},
      {1112, 2003, 30, "dim",
       "dim must be between 1 and 1111 with the 2003 table (got 1112); the 2008 table has up to 21201"},
      {INT_MIN, 2003, 30, "dim",
       "dim must be between 1 and 1111 with the 2003 table (got -2147483648); the 2008 table has up to "
       "21201"},
      {21202, 2008, 62, "dim",
       "dim must be between 1 and 21201 with the 2008 table (got 21202); the tkrg-a-ap5 table has up to "
       "50000"},
      {0, 2008, 30, "dim", "dim must be between 1 and 21201 with the 2008 table (got 0)"},
      {50001, 2024, 30, "dim", "dim must be between 1 and 50000 with the tkrg-a-ap5 table (got 50001)"},
      {0, 2024, 62, "dim", "dim must be between 1 and 50000 with the tkrg-a-ap5 table (got 0)"},
      {3, 2024, 31, "bits", "bits must be 30 or 62 (got 31)"},
      {3, 2003, 31, "bits", "bits must be 30 or 62 (got 31)"},
      {3, 2008, 64, "bits", "bits must be 30 or 62 (got 64)"},
      {3, 7, 30, "table", "table must be 2003, 2008 or tkrg-a-ap5 (got 7)"},
      {0, 2005, 0, "table", "table must be 2003, 2008 or tkrg-a-ap5 (got 2005)"},
  };
  for (const auto &c : cases) {
    expect_refusal(
        refusal_of([&] { ptseq::sobol g(c.dim, static_cast<ptseq::sobol_table>(c.table), c.bits); }),
        ptseq::errc::bad_parameter, c.parameter, c.text, c.text);
  }
  expect_refusal(refusal_of([] { ptseq::sobol_table_from_name("2008 "); }), ptseq::errc::bad_parameter,
                 "table", "table must be 2003, 2008 or tkrg-a-ap5 (got 2008 )", "table name");
  EXPECT_EQ(ptseq::sobol_table_from_name("2008"), T2008);
  EXPECT_EQ(ptseq::sobol_table_from_name("tkrg-a-ap5"), ptseq::sobol_table::tkrg_a_ap5);
  expect_refusal(refusal_of([] { ptseq::sobol_table_from_name("TKRG-A-AP5"); }), ptseq::errc::bad_parameter,
                 "table", "table must be 2003, 2008 or tkrg-a-ap5 (got TKRG-A-AP5)", "table name");
  // The largest dimension of each table is made.
  for (int bits : {30, 62}) {
    ptseq::sobol g(21201, T2008, bits);
    EXPECT_EQ(g.dim(), 21201);
    EXPECT_EQ(g.bits(), bits);
    EXPECT_EQ(g.table(), T2008);
  }
}

// Scrambled points are the documented scrambling of the Gray-code points,
// whether a draw expanded few columns first or went far out at once, and
// copies made before any draw give the same; seed() says the scrambling.
TEST(SobolRange, ScrambledColumnsExpandedInAnyOrderGiveTheSamePoints) {
  struct {
    int bits;
    std::vector<std::uint64_t> indices;
  } cases[] = {
      {30, {0, 1, 2, 255, 256, (1u << 20) + 3, LAST_30 - 1, 5}},
      {62, {0, 3, 1000, std::uint64_t{1} << 40, (std::uint64_t{1} << 61) + 9, LAST_62, 17}},
  };
  const int dim = 4;
  for (const auto &c : cases) {
    ptseq::sobol g(dim, T2003, c.bits);
    EXPECT_EQ(g.seed(), 0u);
    EXPECT_FALSE(g.scrambled());
    g.scramble(99);
    EXPECT_EQ(g.seed(), 99u);
    EXPECT_TRUE(g.scrambled());
    ptseq::sobol far = g;
    far.seek(c.indices[c.indices.size() - 2]);
    draw(far, 1);  // every column the others need expanded first
    for (std::uint64_t n : c.indices) {
      const std::vector<double> expected = reference_point(dim, c.bits, n, true, 99);
      g.seek(n);
      far.seek(n);
      EXPECT_EQ(draw(g, 1), expected) << "bits " << c.bits << " index " << n;
      EXPECT_EQ(draw(far, 1), expected) << "bits " << c.bits << " index " << n << ", expanded first";
    }
  }
}

// Below 2^30 both widths give the same points, in both layouts and with a leap.
TEST(SobolRange, ThirtyAndSixtyTwoBitsAgreeBelowTwoToThirty) {
  struct {
    ptseq::sobol_table table;
    int dim;
    std::uint64_t first, n, leap;
  } cases[] = {
      {T2003, 6, 0, 300, 0},
      {T2003, 40, 1000, 50, 3},
      {T2008, 300, LAST_30 - 20, 21, 0},
      {T2008, 2, LAST_30 - 30, 4, 9},
  };
  for (const auto &c : cases) {
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      ptseq::sobol a(c.dim, c.table, 30);
      ptseq::sobol b(c.dim, c.table, 62);
      a.seek(c.first);
      b.seek(c.first);
      EXPECT_EQ(draw(a, c.n, order, c.leap), draw(b, c.n, order, c.leap))
          << "dim " << c.dim << " from " << c.first;
      // Past 2^30 - 1 the 30-bit object is at its end; the 62-bit one goes on.
      EXPECT_EQ(a.index(), std::min(b.index(), LAST_30 + 1));
    }
  }
}
