// Niederreiter objects: tables computed in memory, longer digit strings whose
// leading digits are the module's, random access, bulk layouts and leaps, the
// same refusals as the module's start, and the C handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter.hpp"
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

std::string error_of(const std::function<void()> &body) {
  try {
    body();
  } catch (const ptseq::error &e) {
    return e.what();
  }
  return "";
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
    ptseq::niederreiter object(dim, c.base, skip);
    ptseq::niederreiter on_files(dim, c.base, skip, files().arith, files().plys);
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
        ptseq::niederreiter g(dim, base, start);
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
    EXPECT_EQ(again, std::vector<double>(all.begin(), all.begin() + dim)) << "reset goes back to skip";
    copy.draw(1, later.data());
    run.seek(count);
    run.draw(1, again.data());
    EXPECT_EQ(later, again) << "a copy draws on from where the original was";
  }
}

TEST(NiederreiterObjectErrors, ConstructorsRefuseWithTheModulesTexts) {
  const struct {
    int dim, base;
    std::uint64_t skip;
    std::string text;
  } cases[] = {
      {0, 2, 0, "niederreiter - INLO - Error!\n  Bad spatial dimension.\n"},
      {51, 2, 0, "niederreiter - INLO - Error!\n  Bad spatial dimension.\n"},
      {2, 0, 0, "niederreiter - inlo - Error!\n  Base must be greater than 1.\n  base = 0\n"},
      {2, 1, 0, "niederreiter - INLO - Error!\n  Base not prime power or out of range.\n"},
      {2, 6, 0, "niederreiter - INLO - Error!\n  Base not prime power or out of range.\n"},
      {2, 53, 0, "niederreiter - SETFLD - Error!\n  Bad value of Q = 53\n"},
      {2, 2, std::uint64_t{1} << 53, "niederreiter - INLO - Error!\n  SKIP is too long!\n"},
      {2, 49, power(49, 9), "niederreiter - INLO - Error!\n  SKIP is too long!\n"},
      {2, 3, ~std::uint64_t{0}, "niederreiter - INLO - Error!\n  SKIP is too long!\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(error_of([&] { ptseq::niederreiter g(c.dim, c.base, c.skip); }), c.text)
        << c.dim << ", " << c.base;
    EXPECT_EQ(error_of([&] { ptseq::niederreiter g(c.dim, c.base, c.skip, files().arith, files().plys); }),
              c.text)
        << c.dim << ", " << c.base;
  }
  const std::string missing = "/nonexistent/tables.txt";
  EXPECT_EQ(error_of([&] { ptseq::niederreiter g(2, 4, 0, missing, files().plys); }),
            "niederreiter - SETFLD - Error!\n  Could not open the input file: \"" + missing + "\"\n");
  EXPECT_EQ(error_of([&] { ptseq::niederreiter g(2, 7, 0, missing, missing); }),
            "niederreiter - calcc - Error!\n  Could not open the input file: \"" + missing + "\"\n");
}

TEST(NiederreiterObjectErrors, DrawsPastTheLastIndexThrowBeforeWritingAnything) {
  ptseq::niederreiter g(3, 49);
  const std::uint64_t last = g.index_max();
  const struct {
    std::uint64_t index, n, leap;
    bool fits;
  } cases[] = {
      {last, 1, 0, true},
      {last, 2, 0, false},
      {last - 4, 2, 3, true},
      {last - 4, 2, 4, false},
      {0, 2, ~std::uint64_t{0}, false},
      {1, ~std::uint64_t{0}, 0, false},
  };
  for (const auto &c : cases) {
    g.seek(c.index);
    std::vector<double> out(6, -1.0);
    const std::string text = error_of([&] { g.draw(c.n, out.data(), ptseq::layout::rows, c.leap); });
    if (c.fits) {
      EXPECT_EQ(text, "") << c.index << ", " << c.n << ", " << c.leap;
      continue;
    }
    EXPECT_EQ(text, "niederreiter - draw - Error!\n  Too many calls! The last index is " +
                        std::to_string(last) + ".\n")
        << c.index << ", " << c.n << ", " << c.leap;
    EXPECT_EQ(out, std::vector<double>(6, -1.0)) << "nothing written";
    EXPECT_EQ(g.index(), c.index) << "the index is kept";
  }
  EXPECT_EQ(error_of([&] { g.seek(last + 1); }), "niederreiter - seek - Error!\n  Index " +
                                                     std::to_string(last + 1) + " is past the last index " +
                                                     std::to_string(last) + ".\n");
}

TEST(NiederreiterHandle, DrawsSeeksAndReportsThroughStatusAndText) {
  char err[256] = "";
  ptseq_niederreiter_t *g = nullptr;
  ASSERT_EQ(ptseq_niederreiter_new(&g, 3, 7, 5, nullptr, nullptr, err, sizeof err), PTSEQ_OK) << err;
  EXPECT_EQ(ptseq_niederreiter_dim(g), 3);
  EXPECT_EQ(ptseq_niederreiter_base(g), 7);
  EXPECT_EQ(ptseq_niederreiter_skip(g), 5u);
  std::vector<double> handle_points(12), object_points(12);
  ASSERT_EQ(ptseq_niederreiter_next(g, 4, 1, PTSEQ_COLUMNS, handle_points.data(), err, sizeof err), PTSEQ_OK);
  ptseq::niederreiter(3, 7, 5).draw(4, object_points.data(), ptseq::layout::columns, 1);
  EXPECT_EQ(handle_points, object_points);
  EXPECT_EQ(ptseq_niederreiter_index(g), 13u);
  EXPECT_EQ(ptseq_niederreiter_next(g, 1, 0, 7, handle_points.data(), err, sizeof err), PTSEQ_ERROR);
  EXPECT_STREQ(err, "ptseq_niederreiter_next: bad layout 7.\n");
  EXPECT_EQ(ptseq_niederreiter_seek(g, ~std::uint64_t{0}, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(ptseq_niederreiter_index(g), 13u);
  ptseq_niederreiter_free(g);

  ptseq_niederreiter_t *refused = reinterpret_cast<ptseq_niederreiter_t *>(&err);
  EXPECT_EQ(ptseq_niederreiter_new(&refused, 0, 2, 0, nullptr, nullptr, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(refused, nullptr);
  EXPECT_STREQ(err, "niederreiter - INLO - Error!\n  Bad spatial dimension.\n");
  EXPECT_EQ(ptseq_niederreiter_new(&refused, 2, 4, 0, files().arith.c_str(), nullptr, err, sizeof err),
            PTSEQ_ERROR);
  EXPECT_EQ(ptseq_niederreiter_next(nullptr, 1, 0, PTSEQ_ROWS, handle_points.data(), err, sizeof err),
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
      ptseq::niederreiter bulk(dim, base, first);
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
      ptseq::niederreiter(dim, base, first).draw(n, rows.data());
      ptseq::niederreiter(dim, base, first).draw(n, columns.data(), ptseq::layout::columns);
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
    ptseq::niederreiter g(dim, bases[k], 1000 * static_cast<std::uint64_t>(k));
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
