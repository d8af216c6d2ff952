// Niederreiter objects: tables computed in memory, longer digit strings whose
// leading digits are the module's, random access, bulk layouts and leaps, the
// same refusals as the module's start, and the C handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter.hpp"
#include "niederreiter/niederreiter_engine_internal.h"
#include "niederreiter/niederreiter_handle.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using nied_test::temp_dir;
using ptseq_test::channel_capture;

namespace {

const int PRIME_POWERS[] = {2,  3,  4,  5,  7,  8,  9,  11, 13, 16, 17, 19,
                            23, 25, 27, 29, 31, 32, 37, 41, 43, 47, 49};

struct table_files {
  temp_dir dir;
  std::string arith = dir.file("gfarit.txt");
  std::string plys = dir.file("gfplys.txt");
  table_files() {
    channel_capture capture;
    EXPECT_EQ(ptseq::gfarit(arith.c_str()), 1);
    EXPECT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  }
};
const table_files &files() {
  static table_files made;
  return made;
}

std::uint64_t power(std::uint64_t q, int k) {
  std::uint64_t p = 1;
  for (int i = 0; i < k; ++i) p *= q;
  return p;
}

// An object moved to index, in memory or on the table files.
ptseq::niederreiter at(int dim, int base, std::uint64_t index) {
  ptseq::niederreiter g(dim, base);
  g.seek(index);
  return g;
}
ptseq::niederreiter at_files(int dim, int base, std::uint64_t index) {
  ptseq::niederreiter g(dim, base, files().arith, files().plys);
  g.seek(index);
  return g;
}

class NiederreiterObject : public nied_test::stopped_generator {};

}  // namespace

TEST(NiederreiterTables, ComputedInMemoryEqualWhatTheFilesHold) {
  for (int q : PRIME_POWERS) {
    ptseq::gf_field from_file;
    ptseq::load_field(q, files().arith.c_str(), from_file);
    const ptseq::computed_tables &memory = ptseq::tables_in_memory(q);
    ASSERT_EQ(memory.field.Q, q);
    EXPECT_EQ(memory.field.P, from_file.P) << q;
    for (int a = 0; a < q; ++a) {
      for (int b = 0; b < q; ++b) {
        ASSERT_EQ(memory.field.gf_add[a][b], from_file.gf_add[a][b]) << q << ": " << a << " + " << b;
        ASSERT_EQ(memory.field.gf_mul[a][b], from_file.gf_mul[a][b]) << q << ": " << a << " * " << b;
        ASSERT_EQ(memory.field.gf_sub[a][b], from_file.gf_sub[a][b]) << q << ": " << a << " - " << b;
      }
    }
    const std::vector<ptseq::gf_poly> read = ptseq::read_polynomials(files().plys.c_str(), q, 50);
    ASSERT_EQ(memory.polynomials.size(), read.size()) << q;
    for (std::size_t k = 0; k < read.size(); ++k) {
      ASSERT_EQ(memory.polynomials[k].deg, read[k].deg) << q << ", polynomial " << k;
      for (int c = 0; c <= read[k].deg; ++c) ASSERT_EQ(memory.polynomials[k].coef[c], read[k].coef[c]) << q;
    }
  }
}

// Cut to the module's digits, an object's coordinates are the module's; the
// object in memory and the object on the files agree.
TEST_F(NiederreiterObject, LeadingDigitsAreTheModulesInBasesTwoThreeSevenAndFortyNine) {
  const struct {
    int base, module_digits, object_digits;
  } cases[] = {{2, 20, 53}, {3, 19, 33}, {7, 11, 18}, {49, 5, 9}};
  files();
  channel_capture capture;
  for (const auto &c : cases) {
    const int dim = 50;
    const std::uint64_t skip = power(c.base, c.module_digits) - 3 * c.base * c.base - 5;
    ptseq::niederreiter object = at(dim, c.base, skip);
    ptseq::niederreiter on_files = at_files(dim, c.base, skip);
    ASSERT_EQ(object.digit_count(), c.object_digits) << c.base;
    EXPECT_EQ(object.index_max(), power(c.base, c.object_digits) - 1) << c.base;
    niederreiter_start(dim, c.base, static_cast<int>(skip), files().arith.c_str(), files().plys.c_str(),
                       false);
    ASSERT_TRUE(capture.errors().empty()) << c.base;
    const std::uint64_t cut = power(c.base, c.object_digits - c.module_digits);
    const double module_full = static_cast<double>(power(c.base, c.module_digits));
    std::vector<double> module_point(dim), object_point(dim), file_point(dim);
    for (int n = 0; n < 3 * c.base * c.base; ++n) {
      niederreiter(module_point.data());
      for (int i = 0; i < dim; ++i) {
        const auto module_numerator = static_cast<std::uint64_t>(std::llround(module_point[i] * module_full));
        ASSERT_EQ(object.numerator(i) / cut, module_numerator)
            << "base " << c.base << ", index " << skip + n << ", dimension " << i;
      }
      object.draw(1, object_point.data());
      on_files.draw(1, file_point.data());
      ASSERT_EQ(object_point, file_point) << c.base;
    }
    niederreiter_stop();
  }
}

// In base 2, dimension 0 is the radical inverse of the index and dimension 1
// has digit j = the sum over r >= j of binomial(r, j) a_r mod 2, where
// binomial(r, j) is odd when the bits of j are bits of r; computed here from
// those formulas far above the module's range.
TEST(NiederreiterObjectFar, BaseTwoAtIndicesAboveTwoToTheForty) {
  const std::uint64_t starts[] = {(std::uint64_t{1} << 40) + 12345, (std::uint64_t{1} << 53) - 9,
                                  (std::uint64_t{5} << 47) + 1};
  for (std::uint64_t start : starts) {
    ptseq::niederreiter g(2, 2);
    g.seek(start);
    std::vector<double> points(2 * 8);
    g.draw(8, points.data());
    for (int k = 0; k < 8; ++k) {
      const std::uint64_t n = start + k;
      std::uint64_t radical = 0, pascal = 0;
      for (int j = 0; j < 53; ++j) {
        radical |= ((n >> j) & 1) << (52 - j);
        int digit = 0;
        for (int r = j; r < 53; ++r) digit ^= static_cast<int>((n >> r) & 1) & ((r & j) == j);
        pascal |= static_cast<std::uint64_t>(digit) << (52 - j);
      }
      EXPECT_EQ(points[2 * k], std::ldexp(static_cast<double>(radical), -53)) << n;
      EXPECT_EQ(points[2 * k + 1], std::ldexp(static_cast<double>(pascal), -53)) << n;
    }
    EXPECT_EQ(g.index(), start + 8);
  }
}

// Seek, layouts and leaps all give the points of one sequential run.
TEST(NiederreiterObjectDraws, SeekLayoutsAndLeapsAgreeWithOneSequentialRun) {
  for (int base : {2, 3, 4, 7, 9, 49}) {
    const int dim = 7, count = 300;
    ptseq::niederreiter run(dim, base);
    std::vector<double> all(static_cast<std::size_t>(count) * dim);
    run.draw(count, all.data());
    EXPECT_EQ(run.index(), static_cast<std::uint64_t>(count));
    for (std::uint64_t leap : {0u, 1u, 4u, 9u}) {
      for (std::uint64_t start : {0u, 1u, 17u}) {
        const std::uint64_t n = (count - 1 - start) / (leap + 1);
        ptseq::niederreiter g = at(dim, base, start);
        std::vector<double> columns(n * dim);
        g.draw(n, columns.data(), ptseq::layout::columns, leap);
        EXPECT_EQ(g.index(), start + n * (leap + 1));
        g.seek(start);
        std::vector<double> rows(n * dim);
        g.draw(n, rows.data(), ptseq::layout::rows, leap);
        for (std::uint64_t k = 0; k < n; ++k) {
          for (int i = 0; i < dim; ++i) {
            const double expected = all[(start + k * (leap + 1)) * dim + i];
            ASSERT_EQ(rows[k * dim + i], expected) << base << ", leap " << leap << ", start " << start;
            ASSERT_EQ(columns[k + i * n], expected) << base << ", leap " << leap << ", start " << start;
          }
        }
      }
    }
    ptseq::niederreiter copy = run;
    run.reset();
    std::vector<double> again(dim), later(dim);
    run.draw(1, again.data());
    EXPECT_EQ(again, std::vector<double>(all.begin(), all.begin() + dim)) << "reset goes back to index 0";
    copy.draw(1, later.data());
    run.seek(count);
    run.draw(1, again.data());
    EXPECT_EQ(later, again) << "a copy draws on from where the original was";
  }
}

// What a refused call threw: its code, parameter and text.
struct refusal {
  ptseq::errc code;
  std::string parameter, text;
};
bool operator==(const refusal &a, const refusal &b) {
  return a.code == b.code && a.parameter == b.parameter && a.text == b.text;
}
std::ostream &operator<<(std::ostream &out, const refusal &r) {
  return out << static_cast<int>(r.code) << " " << r.parameter << ": " << r.text;
}
refusal refusal_of(const std::function<void()> &body) {
  try {
    body();
  } catch (const ptseq::error &e) {
    return {e.code(), e.parameter(), e.what()};
  }
  return {ptseq::errc::bad_parameter, "", "accepted"};
}

TEST(NiederreiterObjectErrors, ConstructorsRefuseInTheUsersWords) {
  const ptseq::errc bad = ptseq::errc::bad_parameter;
  const struct {
    int dim, base;
    refusal expected;
  } cases[] = {
      {0, 2, {bad, "dim", "dim must be between 1 and 50 (got 0)"}},
      {51, 2, {bad, "dim", "dim must be between 1 and 50 (got 51)"}},
      {0, 6, {bad, "dim", "dim must be between 1 and 50 (got 0)"}},
      {2, 0, {bad, "base", "base must be a prime power between 2 and 50 (got 0)"}},
      {2, 1, {bad, "base", "base must be a prime power between 2 and 50 (got 1)"}},
      {2, 6, {bad, "base", "base must be a prime power between 2 and 50 (got 6); the nearest are 5 and 7"}},
      {2,
       48,
       {bad, "base", "base must be a prime power between 2 and 50 (got 48); the nearest are 47 and 49"}},
      {2, 53, {bad, "base", "base must be a prime power between 2 and 50 (got 53)"}},
      {2, 64, {bad, "base", "base must be a prime power between 2 and 50 (got 64)"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(refusal_of([&] { ptseq::niederreiter g(c.dim, c.base); }), c.expected) << "in memory";
    EXPECT_EQ(refusal_of([&] { ptseq::niederreiter g(c.dim, c.base, files().arith, files().plys); }),
              c.expected)
        << "on files";
  }
}

// Bad table files name the file, the fault and, where one is to blame, the
// line; the arithmetic file is read only for orders that are not prime.
TEST(NiederreiterObjectErrors, TableFilesThatCannotBeReadAreNamedWithTheirFault) {
  const temp_dir dir;
  const std::string missing = dir.file("missing.txt");
  const std::string bad_entry = dir.file("bad_entry.txt");
  nied_test::write_file(bad_entry, "4\n0 1 2 3\n1 0 3 9\n");
  const std::string bad_coefficient = dir.file("bad_coefficient.txt");
  nied_test::write_file(bad_coefficient, "2\n1 0 1\n1 1 9\n");
  // Polynomials that would repeat columns: one repeated, one reducible over
  // GF(2) (x^2 = x x), one reducible over GF(4) only through its field
  // tables (x^2 + 1 = (x + 1)^2 in characteristic 2).
  const std::string repeated = dir.file("repeated.txt");
  nied_test::write_file(repeated, "2\n1 0 1\n1 1 1\n1 0 1\n");
  const std::string reducible = dir.file("reducible.txt");
  nied_test::write_file(reducible, "2\n1 0 1\n2 0 0 1\n");
  const std::string reducible_four = dir.file("reducible_four.txt");
  nied_test::write_file(reducible_four, "4\n2 1 0 1\n");
  const std::string arith = files().arith, plys = files().plys;
  const ptseq::errc bad = ptseq::errc::bad_parameter, file = ptseq::errc::file;
  const std::string together =
      "arithmetic_file and polynomial_file go together: give both table files or neither";
  const struct {
    int base;
    std::string arithmetic, polynomial;
    refusal expected;
  } cases[] = {
      {4, arith, "", {bad, "polynomial_file", together}},
      {4, "", plys, {bad, "arithmetic_file", together}},
      {4, missing, plys, {file, "arithmetic_file", "arithmetic_file '" + missing + "' cannot be opened"}},
      {4, arith, missing, {file, "polynomial_file", "polynomial_file '" + missing + "' cannot be opened"}},
      {7, missing, missing, {file, "polynomial_file", "polynomial_file '" + missing + "' cannot be opened"}},
      {4,
       bad_entry,
       plys,
       {file, "arithmetic_file",
        "arithmetic_file '" + bad_entry +
            "' has the entry 9 outside 0 ... 3 in the tables for q = 4 at line 3"}},
      {2,
       arith,
       bad_coefficient,
       {file, "polynomial_file",
        "polynomial_file '" + bad_coefficient +
            "' has the coefficient 9 outside 0 ... 1 for q = 2 at line 3"}},
      {3,
       arith,
       bad_coefficient,
       {file, "polynomial_file",
        "polynomial_file '" + bad_coefficient + "' lacks a polynomial for q = 2 at line 4"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(refusal_of([&] { ptseq::niederreiter g(2, c.base, c.arithmetic, c.polynomial); }), c.expected);
  }
  const struct {
    int base, dim;
    std::string polynomial;
    std::string text;
  } unsound[] = {
      {2, 3, repeated,
       "polynomial_file '" + repeated + "' repeats the polynomial of line 2 for q = 2 at line 4"},
      {2, 2, reducible,
       "polynomial_file '" + reducible + "' has a polynomial that is reducible over GF(2) at line 3"},
      {4, 1, reducible_four,
       "polynomial_file '" + reducible_four + "' has a polynomial that is reducible over GF(4) at line 2"},
  };
  for (const auto &c : unsound) {
    EXPECT_EQ(refusal_of([&] { ptseq::niederreiter g(c.dim, c.base, arith, c.polynomial); }),
              (refusal{file, "polynomial_file", c.text}));
  }
  // The same polynomials, distinct and irreducible, are taken.
  const std::string sound = dir.file("sound.txt");
  nied_test::write_file(sound, "2\n1 0 1\n1 1 1\n2 1 1 1\n");
  EXPECT_EQ(ptseq::niederreiter(3, 2, arith, sound).dim(), 3);
  // Both names empty: the tables in memory.
  EXPECT_EQ(at(2, 4, 9).index(), ptseq::niederreiter(2, 4, "", "").index() + 9);
}

// The range rule: the last index is drawable, a draw that reaches or leaps
// past it leaves the object at the end (index_max + 1, a position seek
// accepts), and a draw whose last point would pass it is refused before
// anything is written, the index kept.
TEST(NiederreiterObjectRange, TheLastIndexIsDrawableAndADrawPastItEndsAtTheEnd) {
  for (int base : {2, 3, 8, 49}) {
    const int dim = 3;
    ptseq::niederreiter g(dim, base);
    const std::uint64_t last = g.index_max();
    const double scale = 1.0 / (static_cast<double>(last) + 1.0);
    g.seek(last);
    std::vector<double> expected(dim);
    for (int i = 0; i < dim; ++i) expected[i] = static_cast<double>(g.numerator(i)) * scale;
    const struct {
      std::uint64_t index, n, leap;
      ptseq::layout order;
    } reaching[] = {
        {last, 1, 0, ptseq::layout::rows},       {last - 3, 4, 0, ptseq::layout::columns},
        {last - 11, 2, 10, ptseq::layout::rows}, {last - 11, 2, 10, ptseq::layout::columns},
        {last - 20, 2, 15, ptseq::layout::rows}, {last - 5, 1, ~std::uint64_t{0}, ptseq::layout::rows},
    };
    for (const auto &c : reaching) {
      SCOPED_TRACE(testing::Message()
                   << "base " << base << ", from " << c.index << ", n " << c.n << ", leap " << c.leap);
      g.seek(c.index);
      std::vector<double> out(c.n * dim);
      g.draw(c.n, out.data(), c.order, c.leap);
      EXPECT_EQ(g.index(), last + 1);
      const std::uint64_t stride = c.order == ptseq::layout::rows ? 1 : c.n;
      const std::uint64_t k = c.n - 1;
      const std::uint64_t k_index = c.index + k * (c.leap + 1);
      if (k_index == last) {
        for (int i = 0; i < dim; ++i)
          EXPECT_EQ(out[c.order == ptseq::layout::rows ? k * dim + i : k + i * stride], expected[i]);
      }
      // At the end: a draw refuses, n = 0 passes, seeking there and back works.
      std::vector<double> one(dim, -1.0);
      EXPECT_EQ(refusal_of([&] { g.draw(1, one.data()); }).code, ptseq::errc::out_of_range);
      EXPECT_EQ(one, std::vector<double>(dim, -1.0));
      EXPECT_EQ(refusal_of([&] { g.numerator(0); }).code, ptseq::errc::out_of_range);
      g.draw(0, nullptr);
      g.seek(last + 1);
      EXPECT_EQ(g.index(), last + 1);
      EXPECT_EQ(refusal_of([&] { g.seek(last + 2); }).parameter, "index");
      g.seek(last);
      g.draw(1, one.data());
      EXPECT_EQ(one, expected);
    }
    const struct {
      std::uint64_t index, n, leap;
    } refused[] = {
        {last, 2, 0},     {last - 4, 2, 4}, {0, 2, ~std::uint64_t{0}}, {1, ~std::uint64_t{0}, 0},
        {last + 1, 1, 0},
    };
    for (const auto &c : refused) {
      g.seek(c.index);
      std::vector<double> out(2 * dim, -1.0);
      const refusal r = refusal_of([&] { g.draw(c.n, out.data(), ptseq::layout::rows, c.leap); });
      EXPECT_EQ(r.code, ptseq::errc::out_of_range) << base << ": " << r;
      EXPECT_EQ(r.parameter, "n") << base << ": " << r;
      EXPECT_EQ(out, std::vector<double>(2 * dim, -1.0)) << "nothing written";
      EXPECT_EQ(g.index(), c.index) << "the index is kept";
    }
  }
}

TEST(NiederreiterHandle, DrawsSeeksAndReportsThroughStatusAndText) {
  char err[256] = "";
  ptseq_niederreiter_t *g = nullptr;
  ASSERT_EQ(ptseq_niederreiter_new(&g, 3, 7, 5, nullptr, nullptr, err, sizeof err), PTSEQ_OK) << err;
  EXPECT_EQ(ptseq_niederreiter_dim(g), 3);
  EXPECT_EQ(ptseq_niederreiter_base(g), 7);
  EXPECT_EQ(ptseq_niederreiter_skip(g), 5u);
  std::vector<double> handle_points(12), object_points(12);
  ASSERT_EQ(ptseq_niederreiter_next(g, 4, handle_points.data(), PTSEQ_COLUMNS, 1, err, sizeof err), PTSEQ_OK);
  at(3, 7, 5).draw(4, object_points.data(), ptseq::layout::columns, 1);
  EXPECT_EQ(handle_points, object_points);
  EXPECT_EQ(ptseq_niederreiter_index(g), 13u);
  EXPECT_EQ(ptseq_niederreiter_next(g, 1, handle_points.data(), 7, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_STREQ(err, "ptseq_niederreiter_next: bad layout 7.\n");
  EXPECT_EQ(ptseq_niederreiter_seek(g, ~std::uint64_t{0}, err, sizeof err), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(ptseq_niederreiter_index(g), 13u);
  ptseq_niederreiter_free(g);

  ptseq_niederreiter_t *refused = reinterpret_cast<ptseq_niederreiter_t *>(&err);
  EXPECT_EQ(ptseq_niederreiter_new(&refused, 0, 2, 0, nullptr, nullptr, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(refused, nullptr);
  EXPECT_STREQ(err, "dim must be between 1 and 50 (got 0)");
  EXPECT_EQ(ptseq_niederreiter_new(&refused, 2, 4, 0, files().arith.c_str(), nullptr, err, sizeof err),
            PTSEQ_ERROR);
  EXPECT_EQ(ptseq_niederreiter_next(nullptr, 1, handle_points.data(), PTSEQ_ROWS, 0, err, sizeof err),
            PTSEQ_ERROR);
  EXPECT_STREQ(err, "ptseq_niederreiter_next: the generator handle is null.\n");
  ASSERT_EQ(ptseq_niederreiter_new(&g, 2, 4, 0, files().arith.c_str(), files().plys.c_str(), err, sizeof err),
            PTSEQ_OK)
      << err;
  ptseq_niederreiter_free(g);
}

// The bulk module draw is the per-point draw with dropped points between,
// column-major, and stops at the first error.
TEST_F(NiederreiterObject, ModuleColumnsAreThePerPointDraws) {
  files();
  channel_capture capture;
  const int dim = 3, n = 6;
  for (int leap : {-2, 0, 3}) {
    niederreiter_start(dim, 4, 1, files().arith.c_str(), files().plys.c_str(), false);
    std::vector<double> columns(n * dim);
    niederreiter_columns(n, leap, columns.data());
    niederreiter_stop();
    niederreiter_start(dim, 4, 1, files().arith.c_str(), files().plys.c_str(), false);
    std::vector<double> point(dim);
    for (int k = 0; k < n; ++k) {
      niederreiter(point.data());
      for (int i = 0; i < dim; ++i) EXPECT_EQ(columns[k + i * n], point[i]) << leap << ", " << k;
      for (int d = 0; d < leap; ++d) niederreiter(point.data());
    }
    niederreiter_stop();
  }
  EXPECT_TRUE(capture.errors().empty());
  // Through the last index: the point of it is written, then the error.
  niederreiter_start(1, 2, 1048573, files().arith.c_str(), files().plys.c_str(), false);
  std::vector<double> out(4, -1.0);
  niederreiter_columns(4, 0, out.data());
  // Coordinate 0 is the base-2 radical inverse of the index.
  auto radical = [](int n) {
    double x = 0, weight = 0.5;
    for (; n > 0; n /= 2, weight /= 2) x += (n % 2) * weight;
    return x;
  };
  EXPECT_EQ(out, (std::vector<double>{radical(1048573), radical(1048574), radical(1048575), -1.0}));
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"niederrreiter - GOLO - Error!\n  Too many calls!\n"});
}

// A bulk draw through blocks, carries and up to the last index gives the
// points that seeking each index computes from its digits afresh.
TEST(NiederreiterObjectDraws, BulkDrawsEqualThePointsSeekComputesForEachIndex) {
  for (int base : {2, 3, 4, 7, 8, 9, 25, 49}) {
    const int dim = 20;
    ptseq::niederreiter probe(dim, base);
    const std::uint64_t q = static_cast<std::uint64_t>(base);
    for (std::uint64_t first :
         {std::uint64_t{0}, q * q - 3, q * q * q * q - q - 1, probe.index_max() - 2 * q}) {
      const std::uint64_t n = std::min<std::uint64_t>(3 * q * q + 5, probe.index_max() - first + 1);
      ptseq::niederreiter bulk = at(dim, base, first);
      std::vector<double> points(n * dim);
      bulk.draw(n, points.data());
      for (std::uint64_t k = 0; k < n; ++k) {
        probe.seek(first + k);
        std::vector<double> one(dim);
        probe.draw(1, one.data());
        for (int i = 0; i < dim; ++i) {
          ASSERT_EQ(points[k * dim + i], one[i])
              << "base " << base << ", index " << first + k << ", dim " << i;
        }
      }
    }
  }
}

// Base-2 row draws go block after block, from a table, wherever the index
// reaches the start of a block: for blocks of 8 to 1024 points, from
// starts on and off a block, across several blocks and in two draws (the
// second going on from the state the blocks left), scrambled or not, on
// the baseline, AVX2 and AVX-512 code (those the processor has), up to the
// last index, they are the values seek computes, and so is the point they
// leave the generator at.
TEST(NiederreiterObjectDraws, BaseTwoBlockDrawsAreTheValuesSeekComputes) {
  const int paths =
#ifdef PTSEQ_NIED_AVX2
      ptseq::nied_avx512()         ? 3
      : ptseq::nied_avx2_present() ? 2
                                   : 1;
#else
      1;
#endif
  for (int dim : {1, 2, 3, 5, 12, 50}) {
    for (bool scrambled : {false, true}) {
      ptseq::niederreiter probe(dim, 2);
      if (scrambled) probe.scramble(17);
      const double scale = 1.0 / static_cast<double>(power(2, probe.digit_count()));
      // Enough points for whole blocks in each draw from every start (the
      // fewer the dimensions, the longer the blocks).
      const std::uint64_t n = 3000 + 8200 / static_cast<std::uint64_t>(dim), head = n / 2;
      for (std::uint64_t first :
           {std::uint64_t{0}, std::uint64_t{5}, (std::uint64_t{1} << 40) - 3, probe.index_max() - (n - 1)}) {
        for (int path = 0; path < paths; ++path) {
#ifdef PTSEQ_NIED_AVX2
          ptseq::nied_avx2_allowed = path >= 1;
          ptseq::nied_avx512_allowed = path == 2;
#endif
          ptseq::niederreiter g(dim, 2);
          if (scrambled) g.scramble(17);
          g.seek(first);
          std::vector<double> rows(n * dim);
          g.draw(head, rows.data());
          g.draw(n - head, rows.data() + head * dim);
          const std::string where = "dim " + std::to_string(dim) + (scrambled ? ", scrambled" : "") +
                                    ", path " + std::to_string(path) + ", index ";
          for (std::uint64_t k = 0; k < n; ++k) {
            probe.seek(first + k);
            for (int i = 0; i < dim; ++i) {
              ASSERT_EQ(rows[k * dim + i], static_cast<double>(probe.numerator(i)) * scale)
                  << where << first + k << ", coordinate " << i;
            }
          }
          if (first + n > probe.index_max()) continue;
          probe.seek(first + n);
          for (int i = 0; i < dim; ++i) ASSERT_EQ(g.numerator(i), probe.numerator(i)) << where << first + n;
        }
#ifdef PTSEQ_NIED_AVX2
        ptseq::nied_avx2_allowed = true;
        ptseq::nied_avx512_allowed = true;
#endif
      }
    }
  }
}

// In 50 dimensions every polynomial degree of the odd bases appears, so the
// block draw reads every size of column 0's group: its points, in rows and
// in columns, through the steps of counter digit 1 alone, the carries
// beyond it and the last index, are the values seek computes from the
// digits, scaled.
TEST(NiederreiterObjectDraws, BlockDrawsInOddBasesAreTheValuesSeekComputes) {
  for (int base : {3, 5, 7, 11, 25, 27, 47, 49}) {
    const int dim = 50;
    ptseq::niederreiter probe(dim, base);
    const std::uint64_t q = static_cast<std::uint64_t>(base);
    const double scale = 1.0 / static_cast<double>(power(q, probe.digit_count()));
    for (std::uint64_t first : {std::uint64_t{0}, q * q - 2, q * q * q - q - 1, probe.index_max() - q * q}) {
      const std::uint64_t n = std::min<std::uint64_t>(2 * q * q + 3, probe.index_max() - first + 1);
      std::vector<double> rows(n * dim), columns(n * dim);
      at(dim, base, first).draw(n, rows.data());
      at(dim, base, first).draw(n, columns.data(), ptseq::layout::columns);
      for (std::uint64_t k = 0; k < n; ++k) {
        probe.seek(first + k);
        for (int i = 0; i < dim; ++i) {
          const double expected = static_cast<double>(probe.numerator(i)) * scale;
          ASSERT_EQ(rows[k * dim + i], expected)
              << "base " << base << ", index " << first + k << ", dim " << i;
          ASSERT_EQ(columns[k + i * n], expected)
              << "base " << base << ", index " << first + k << ", dim " << i;
        }
      }
    }
  }
}

// Objects in parallel threads, each base's tables computed on first use by
// whichever thread comes first, draw what the same objects draw one after
// the other.
TEST(NiederreiterObjectThreads, ParallelObjectsDrawWhatSerialOnesDraw) {
  const int bases[] = {5, 11, 13, 27, 5, 11, 13, 27};
  const int dim = 12, n = 3000;
  auto run = [&](int k) {
    ptseq::niederreiter g = at(dim, bases[k], 1000 * static_cast<std::uint64_t>(k));
    if (k % 2 == 1) g.scramble(static_cast<std::uint64_t>(k));
    std::vector<double> points(static_cast<std::size_t>(n) * dim);
    g.draw(n, points.data(), k % 3 == 0 ? ptseq::layout::columns : ptseq::layout::rows);
    return points;
  };
  std::vector<std::vector<double>> parallel(std::size(bases));
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < std::size(bases); ++k) {
    threads.emplace_back([&, k] { parallel[k] = run(static_cast<int>(k)); });
  }
  for (auto &t : threads) t.join();
  for (std::size_t k = 0; k < std::size(bases); ++k) EXPECT_EQ(parallel[k], run(static_cast<int>(k))) << k;
}
