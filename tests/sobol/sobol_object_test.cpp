// The Sobol objects and their C handles, against the process-wide module and
// against the Gray-code formula computed here; and the module's bulk draw
// against its own per-point draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_handle.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;
using sobol_test::reference_directions;
using sobol_test::reference_numerators;

namespace {

// Largest index a 30-bit object can draw, 2^30 - 1 = 1073741823. An object's index may also stand
// one higher, at 2^30, which means the range is used up: seek accepts that position, but a draw of
// one point from it throws.
constexpr std::uint64_t INDEX_MAX_32 = (std::uint64_t{1} << 30) - 1;
constexpr std::uint64_t INDEX_MAX_64 = (std::uint64_t{1} << 62) - 1;
const ptseq::sobol_table T2003 = ptseq::sobol_table::joe_kuo_2003;

// Runs the body and returns the text of the ptseq::error it throws, so that whole messages can be
// compared. A body that throws nothing gives "(no error)", which then fails the comparison;
// exceptions of other types pass through.
std::string error_of(const std::function<void()> &body) {
  try {
    body();
  } catch (const ptseq::error &e) {
    return e.what();
  }
  return "(no error)";
}

// The range error of a draw of n points from index with 30 bits.
std::string too_far_30(std::uint64_t index, std::uint64_t n, const std::string &leap = "") {
  // The leap text is pasted in as it is, so the caller supplies the comma too, as in ", leap 5".
  // The last index and the hint are fixed here, so the text fits 30-bit objects only.
  return "the draw would pass the last index 1073741823 (index " + std::to_string(index) + ", n " +
         std::to_string(n) + leap + "); use bits=62 for longer runs";
}

// The module's points of the given indices, for dim_num dimensions.
std::vector<std::vector<float>> module_points(int dim_num, const std::vector<int> &indices) {
  channel_capture capture;
  // A start while the module is started is refused, so a start left over from an earlier call or
  // test is stopped first. This function itself leaves the module started on return.
  if (i4_sobol_isstart()) i4_sobol_stop();
  i4_sobol_start(dim_num);
  std::vector<std::vector<float>> points;
  for (int n : indices) {
    // i4_sobol advances the seed it is given, so it gets a copy and the index list stays
    // unchanged.
    int seed = n;
    points.emplace_back(dim_num);
    i4_sobol(&seed, points.back().data());
  }
  EXPECT_TRUE(capture.errors().empty());
  return points;
}

// The 62-bit numerator of coordinate d of the point of index n, from the
// Gray code of n, and the object's double: its leading 53 bits over 2^53.
double reference_double_64(int d, std::uint64_t n) {
  const std::vector<std::uint64_t> v = reference_directions(d, 62);
  // Bit j of the Gray code says whether direction j takes part. For n = 5, 101 ^ 010 = 111, so
  // directions 0, 1 and 2 are XORed together.
  const std::uint64_t gray = n ^ (n >> 1);
  std::uint64_t numerator = 0;
  for (int j = 0; j < 62; j++) {
    if ((gray >> j) & 1u) numerator ^= v[j];
  }
  // Shifting out 9 of the 62 bits leaves 53, which a double holds exactly. The low bits are cut,
  // not rounded, so the largest result is (2^53 - 1) / 2^53 and stays below 1.
  return static_cast<double>(numerator >> 9) / 9007199254740992.0;
}

}  // namespace

// Two objects of different dimensions and the module, interleaved: the
// same floats, and doubles that are the numerators over 2^30.
TEST(SobolObject, InterleavedObjectsGiveTheModulePoints) {
  const int dims[] = {3, 40};
  // Must equal the sum of the chunks below, 1 + 7 + 2 + 64 + 33 + 1 + 100 + 52 = 260; with longer
  // chunks the loops would read past the end of the expected points.
  const int count = 260;
  std::vector<int> indices;
  for (int n = 0; n < count; n++) indices.push_back(n);
  // The module holds one dimension at a time, so its two point sets are computed one after the
  // other, before the objects are interleaved.
  std::vector<std::vector<float>> expected[2] = {module_points(dims[0], indices),
                                                 module_points(dims[1], indices)};
  ptseq::sobol a(dims[0]), b(dims[1]);
  ptseq::sobol a_float(dims[0]), b_float(dims[1]);
  // Uneven lengths make the draws begin at indices 0, 1, 8, 10, 74, 107, 108 and 208, mixing
  // single points with long runs.
  const int chunks[] = {1, 7, 2, 64, 33, 1, 100, 52};
  int drawn[2] = {0, 0};
  for (int chunk : chunks) {
    for (int g = 0; g < 2; g++) {
      // A reference, not a copy: the draw has to advance a or b itself, or the next chunk would
      // start again at the old index.
      ptseq::sobol &object = g == 0 ? a : b;
      const int dim = dims[g];
      std::vector<double> x(static_cast<std::size_t>(chunk * dim));
      object.draw(static_cast<std::uint64_t>(chunk), x.data());
      for (int k = 0; k < chunk; k++) {
        const int n = drawn[g] + k;
        const std::vector<std::int32_t> numerators = reference_numerators(dim, static_cast<std::uint32_t>(n));
        for (int i = 0; i < dim; i++) {
          // 1073741824 is 2^30. Dividing a 30-bit numerator by it is exact in a double, so
          // equality can be tested without a tolerance.
          ASSERT_EQ(x[k * dim + i], numerators[i] / 1073741824.0)
              << "dim " << dim << " index " << n << " i " << i;
          // The module returns floats, so the object's double is rounded to float before the two
          // are compared.
          ASSERT_EQ(static_cast<float>(x[k * dim + i]), expected[g][n][i]) << "dim " << dim << " index " << n;
        }
      }
      drawn[g] += chunk;
      EXPECT_EQ(object.index(), static_cast<std::uint64_t>(drawn[g]));
    }
    for (int g = 0; g < 2; g++) {
      ptseq::sobol &object = g == 0 ? a_float : b_float;
      const int dim = dims[g];
      std::vector<float> f(static_cast<std::size_t>(chunk * dim));
      // Read before the draw, because the draw moves the index on by chunk.
      const std::uint64_t first = object.index();
      object.draw(static_cast<std::uint64_t>(chunk), f.data());
      for (int k = 0; k < chunk; k++) {
        for (int i = 0; i < dim; i++) {
          ASSERT_EQ(f[k * dim + i], expected[g][first + k][i])
              << "float, dim " << dim << " index " << first + k;
        }
      }
    }
  }
}

// Points far apart and the largest index, in every dimension of the table.
TEST(SobolObject, FloatsEqualTheModuleAtScatteredIndices) {
  // 65535 and 65536 lie on either side of a power of two. The last entry is 2^30 - 2, one below
  // INDEX_MAX_32; the SobolColumns cases list 2^30 - 1 as a seed too large for the module.
  const std::vector<int> indices = {0, 1, 5, 1000, 65535, 65536, 1 << 29, (1 << 30) - 3, (1 << 30) - 2};
  for (int dim : {1, 2, 7, 1111}) {
    const std::vector<std::vector<float>> expected = module_points(dim, indices);
    ptseq::sobol object(dim);
    for (std::size_t t = 0; t < indices.size(); t++) {
      object.seek(static_cast<std::uint64_t>(indices[t]));
      std::vector<float> f(dim);
      object.draw(1, f.data());
      EXPECT_EQ(f, expected[t]) << "dim " << dim << " index " << indices[t];
    }
  }
}

// One 62-bit object is moved by seek to four distant places, and each coordinate is compared with
// the value computed straight from the Gray code of its index, which needs no earlier point. The
// runs are short because each reference value rebuilds its direction numbers.
TEST(SobolObject, SixtyFourBitPointsFollowTheGrayCodeFarOut) {
  const int dim = 9;
  struct {
    std::uint64_t first;
    std::uint64_t n;
  } cases[] = {
      {(std::uint64_t{1} << 40) + 12345, 5},
      {(std::uint64_t{1} << 41) - 2, 4},  // across a power of two
      {(std::uint64_t{1} << 61) + 7, 3},
      {INDEX_MAX_64 - 2, 3},  // up to the largest index
  };
  ptseq::sobol object(dim, T2003, 62);
  EXPECT_EQ(object.index_max(), INDEX_MAX_64);
  for (const auto &c : cases) {
    object.seek(c.first);
    std::vector<double> x(static_cast<std::size_t>(c.n) * dim);
    object.draw(c.n, x.data());
    for (std::uint64_t k = 0; k < c.n; k++) {
      for (int i = 0; i < dim; i++) {
        const double value = x[k * dim + i];
        // The reference counts dimensions from 1, the output buffer from 0.
        ASSERT_EQ(value, reference_double_64(i + 1, c.first + k))
            << "index " << c.first + k << " dim " << i + 1;
        ASSERT_TRUE(value >= 0.0 && value < 1.0);
      }
    }
  }
  // The last case starts at INDEX_MAX_64 - 2 and draws 3 points, so the largest index is used and
  // the object stands one past it.
  EXPECT_EQ(object.index(), INDEX_MAX_64 + 1);
}

// Below 2^30 the 62-bit numerators are the 30-bit ones followed by zeros.
TEST(SobolObject, SixtyFourBitObjectAgreesWithThirtyTwoBitBelowTwoToThirty) {
  const int dim = 50;
  // The last start, INDEX_MAX_32 - 9, makes the ten points end exactly on the largest 30-bit
  // index.
  for (std::uint64_t first : {std::uint64_t{0}, std::uint64_t{123456}, INDEX_MAX_32 - 9}) {
    ptseq::sobol a(dim);
    ptseq::sobol b(dim, T2003, 62);
    a.seek(first);
    b.seek(first);
    std::vector<double> x(10 * dim), y(10 * dim);
    a.draw(10, x.data(), ptseq::layout::columns);
    b.draw(10, y.data(), ptseq::layout::columns);
    EXPECT_EQ(x, y) << "from " << first;
  }
}

// Every layout, leap and length gives the points of the indices
// first + k (1 + leap), each as a single draw after a seek gives it.
TEST(SobolObject, BulkLayoutsAndLeaps) {
  // The case of dimension 2 draws at INDEX_MAX_32 - 8, - 6, - 4, - 2 and at INDEX_MAX_32 itself.
  // The next index would be INDEX_MAX_32 + 2, so this is the case in which the index is held at
  // one past the largest.
  struct {
    int dim;
    std::uint64_t first, n, leap;
  } cases[] = {
      {1, 0, 40, 0},
      {1, 5, 17, 3},
      {3, 0, 33, 0},
      {4, 100, 9, 1},
      {5, 0, 70, 0},
      {5, 63, 20, 2},
      {40, 1000, 65, 0},
      {40, 7, 12, 1023},
      {1111, 0, 9, 0},
      {1111, 3, 5, 5},
      {2, INDEX_MAX_32 - 8, 5, 1},
      {13, 0, 6, 0},
      {13, 77, 30, 0},
  };
  for (const auto &c : cases) {
    ptseq::sobol single(c.dim);
    std::vector<double> expected(c.n * c.dim);
    for (std::uint64_t k = 0; k < c.n; k++) {
      // A leap is the number of indices skipped between points, so the step is 1 + leap: from 5
      // with leap 3 the points are 5, 9, 13 and so on. Seeking before each draw keeps the expected
      // values independent of the bulk path.
      single.seek(c.first + k * (1 + c.leap));
      single.draw(1, expected.data() + k * c.dim);
    }
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      ptseq::sobol object(c.dim);
      object.seek(c.first);
      // Coordinates lie in [0, 1), so a place the draw failed to write would still show -1.0.
      std::vector<double> x(c.n * c.dim, -1.0);
      object.draw(c.n, x.data(), order, c.leap);
      for (std::uint64_t k = 0; k < c.n; k++) {
        for (int i = 0; i < c.dim; i++) {
          // With dim 3 and n 33, coordinate 1 of point 2 is at 2 * 3 + 1 = 7 in rows and at 2 + 1
          // * 33 = 35 in columns.
          const double value = order == ptseq::layout::rows ? x[k * c.dim + i] : x[k + i * c.n];
          ASSERT_EQ(value, expected[k * c.dim + i])
              << "dim " << c.dim << " from " << c.first << " leap " << c.leap << " columns "
              << (order == ptseq::layout::columns) << " point " << k << " coordinate " << i;
        }
      }
      // Past the end the index stops one past the largest.
      EXPECT_EQ(object.index(), std::min(c.first + c.n * (1 + c.leap), INDEX_MAX_32 + 1));
    }
    // The same in two halves: the second half continues from the index.
    ptseq::sobol halves(c.dim);
    halves.seek(c.first);
    std::vector<double> x(c.n * c.dim);
    // An odd n splits unevenly, 9 into 4 and 5. The second draw fits only if the first also leaps
    // after its last point: from 100 with leap 1, four points must leave the index at 108.
    const std::uint64_t half = c.n / 2;
    halves.draw(half, x.data(), ptseq::layout::rows, c.leap);
    halves.draw(c.n - half, x.data() + half * c.dim, ptseq::layout::rows, c.leap);
    EXPECT_EQ(x, expected) << "dim " << c.dim << " in two halves";
  }
}

// Copy construction, copy assignment and move must each carry the dimension and the index along,
// and a copy must share no running state with its source.
TEST(SobolObject, CopiesRunIndependently) {
  ptseq::sobol a(6);
  std::vector<double> x(6 * 10), y(6 * 10), z(6 * 10);
  a.draw(10, x.data());
  // The copy is taken at index 10, so both objects go on to draw points 10 to 19. Shared state
  // would make b continue at 20 instead.
  ptseq::sobol b = a;
  a.draw(10, y.data());
  b.draw(10, z.data());
  EXPECT_EQ(y, z);
  a = b;
  EXPECT_EQ(a.index(), 20u);
  // b is not used again after the move; c has to report b's dimension and index.
  ptseq::sobol c = std::move(b);
  EXPECT_EQ(c.dim(), 6);
  EXPECT_EQ(c.index(), 20u);
}

// A draw past the range throws before it writes and leaves the index.
TEST(SobolObject, RangeErrorsWriteNothing) {
  // The leap of 5 steps by 6 from INDEX_MAX_32 - 10, so its third point falls at INDEX_MAX_32 + 2.
  // The two UINT64_MAX cases would wrap in plain 64-bit arithmetic: 1 + leap becomes 0, and index
  // 1 plus the count becomes 0, both of which look in range.
  struct {
    const char *name;
    std::uint64_t first, n, leap;
    std::string text;
  } cases[] = {
      {"one past the largest", INDEX_MAX_32 + 1, 1, 0,
       "the generator is at the end of its range (index 1073741824, last index 1073741823); seek back or "
       "reset to draw again; use bits=62 for longer runs"},
      {"two from the largest", INDEX_MAX_32, 2, 0, too_far_30(INDEX_MAX_32, 2)},
      {"a leap over the end", INDEX_MAX_32 - 10, 3, 5, too_far_30(INDEX_MAX_32 - 10, 3, ", leap 5")},
      {"the largest leap", 0, 2, UINT64_MAX, too_far_30(0, 2, ", leap 18446744073709551615")},
      {"a count that wraps", 1, UINT64_MAX, 0, too_far_30(1, UINT64_MAX)},
  };
  for (const auto &c : cases) {
    ptseq::sobol object(2);
    object.seek(c.first);
    // Room for two points only. The huge count is harmless here because the refusal comes before
    // the first write.
    std::vector<double> x(4, -1.0);
    EXPECT_EQ(error_of([&] { object.draw(c.n, x.data(), ptseq::layout::rows, c.leap); }), c.text) << c.name;
    EXPECT_EQ(x, std::vector<double>(4, -1.0)) << c.name;
    EXPECT_EQ(object.index(), c.first) << c.name;
  }
  ptseq::sobol wide(2, T2003, 62);
  wide.seek(INDEX_MAX_64);
  double x[4] = {-1, -1, -1, -1};
  // Index INDEX_MAX_64 alone could be drawn, but the second point could not, so the whole draw is
  // refused. The text has no hint, as the hint of a 62-bit object is empty.
  EXPECT_EQ(error_of([&] { wide.draw(2, x); }),
            "the draw would pass the last index 4611686018427387903 (index 4611686018427387903, n 2)");
  EXPECT_EQ(x[2], -1.0);
  // The largest index itself is drawn; then the index is one past it.
  wide.draw(1, x);
  EXPECT_EQ(wide.index(), INDEX_MAX_64 + 1);
  ptseq::sobol object(1);
  // The single point at INDEX_MAX_32 - 1 is in range, and only the leap after it passes the end.
  // That is no error; the index is held at the end position.
  object.seek(INDEX_MAX_32 - 1);
  object.draw(1, x, ptseq::layout::rows, 1000);
  EXPECT_EQ(object.index(), INDEX_MAX_32 + 1) << "a leap past the end stops one past the largest index";
  // One past the last index is the highest position seek accepts; this asks for one more. The
  // failed seek leaves the index alone, as the last check shows.
  EXPECT_EQ(error_of([&] { object.seek(INDEX_MAX_32 + 2); }),
            "index must be at most 1073741824, one past the last index 1073741823 (got 1073741825); use "
            "bits=62 for longer runs");
  // A draw of no points is accepted even at the end of the range, where a draw of one throws.
  object.draw(0, x);
  EXPECT_EQ(object.index(), INDEX_MAX_32 + 1);
}

TEST(SobolObject, ConstructionDefaultsAndLimits) {
  EXPECT_EQ(ptseq::sobol_table_from_name("2003"), T2003);
  EXPECT_EQ(ptseq::sobol_table_from_name("2008"), ptseq::sobol_table::joe_kuo_2008);
  EXPECT_EQ(ptseq::sobol_table_dim_max(T2003), 1111);
  // The cast makes an enum value that names no table, to reach the refusal that
  // sobol_table_from_name is not involved in.
  EXPECT_EQ(error_of([] { ptseq::sobol_table_dim_max(static_cast<ptseq::sobol_table>(2005)); }),
            "table must be 2003, 2008 or tkrg-a-ap5 (got 2005)");
  ptseq::sobol g(1111);
  EXPECT_EQ(g.dim(), 1111);
  EXPECT_EQ(g.table(), T2003);
  EXPECT_EQ(g.bits(), 30);
  EXPECT_EQ(g.index_max(), INDEX_MAX_32);
  // The same words close the range errors of a 30-bit object, after the semicolon in too_far_30.
  EXPECT_EQ(g.limits().hint, "use bits=62 for longer runs");
  EXPECT_FALSE(g.scrambled());
  EXPECT_EQ(g.seed(), 0u);
  ptseq::sobol wide(1111, T2003, 62);
  EXPECT_EQ(wide.index_max(), INDEX_MAX_64);
  EXPECT_EQ(wide.limits().hint, "");
}

// The C functions return a status and put the error text in the caller's buffer. The test holds
// those texts and the points against a C++ object taken through the same seeks and draws, then
// repeats the main steps for the separate 62-bit handle type.
TEST(SobolHandle, StatusTextsAndPoints) {
  char err[256] = "untouched";
  ptseq_sobol_t *g = nullptr;
  // Dimension 0 is what is refused here. Table 0 is accepted and stands for the default: the
  // handle made below with table 0 matches ptseq::sobol(5).
  EXPECT_EQ(ptseq_sobol_new(&g, 0, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(std::string(err), error_of([] { ptseq::sobol s(0); }));
  EXPECT_EQ(ptseq_sobol_new(&g, 3, 7, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), "table must be 2003, 2008 or tkrg-a-ap5 (got 7)");
  // A short buffer gets the start of the text, terminated; no buffer, nothing.
  char small[8];
  // Eight bytes hold seven characters and the terminator, hence "dim mus".
  EXPECT_EQ(ptseq_sobol_new(&g, 1112, 2003, small, sizeof small), PTSEQ_ERROR);
  EXPECT_EQ(std::string(small), "dim mus");
  EXPECT_EQ(ptseq_sobol_new(&g, 1112, 2003, nullptr, 0), PTSEQ_ERROR);

  ASSERT_EQ(ptseq_sobol_new(&g, 5, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_sobol_dim(g), 5);
  ptseq::sobol reference(5);
  std::vector<double> x(5 * 20), y(5 * 20);
  EXPECT_EQ(ptseq_sobol_seek(g, 100, err, sizeof err), PTSEQ_OK);
  reference.seek(100);
  // Twenty points with leap 2 move the index by 20 * 3, from 100 to 160.
  EXPECT_EQ(ptseq_sobol_next(g, 20, x.data(), PTSEQ_COLUMNS, 2, err, sizeof err), PTSEQ_OK);
  reference.draw(20, y.data(), ptseq::layout::columns, 2);
  EXPECT_EQ(x, y);
  EXPECT_EQ(ptseq_sobol_index(g), 160u);
  std::vector<float> f(5 * 4), ff(5 * 4);
  // Float and double draws share one index, so this continues at 160 on the handle and on the
  // reference alike.
  EXPECT_EQ(ptseq_sobol_next_float(g, 4, f.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  reference.draw(4, ff.data());
  EXPECT_EQ(f, ff);

  // Emptied first, so that the text checked next can only come from the call with the bad layout.
  std::strcpy(err, "");
  EXPECT_EQ(ptseq_sobol_next(g, 1, x.data(), 2, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err),
            "ptseq_sobol_next: the layout should be PTSEQ_ROWS (0) or PTSEQ_COLUMNS (1)\n"
            "  But this input value is LAYOUT = 2\n");
  EXPECT_EQ(ptseq_sobol_seek(g, INDEX_MAX_32, err, sizeof err), PTSEQ_OK);
  // x still holds points of the earlier draw, so it is refilled to show that the refused draw
  // writes nothing.
  x.assign(x.size(), -1.0);
  // Running past the range has a status of its own, apart from PTSEQ_ERROR for bad arguments, so a
  // caller can tell the two apart without reading the text.
  EXPECT_EQ(ptseq_sobol_next(g, 2, x.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(std::string(err), too_far_30(INDEX_MAX_32, 2));
  EXPECT_EQ(x[0], -1.0);
  EXPECT_EQ(ptseq_sobol_index(g), INDEX_MAX_32);
  ptseq_sobol_free(g);

  EXPECT_EQ(ptseq_sobol_next(nullptr, 1, x.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), "ptseq_sobol_next: the generator handle is null.\n");
  EXPECT_EQ(ptseq_sobol_seek(nullptr, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), "ptseq_sobol_seek: the generator handle is null.\n");
  EXPECT_EQ(ptseq_sobol_new(nullptr, 2, 0, err, sizeof err), PTSEQ_ERROR);
  ASSERT_EQ(ptseq_sobol_new(&g, 2, 0, err, sizeof err), PTSEQ_OK);
  // A null buffer is refused when points are asked for, and the index stays at 0. With n = 0,
  // further down, nothing would be written and null is accepted.
  EXPECT_EQ(ptseq_sobol_next(g, 1, nullptr, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), "ptseq_sobol_next: the output buffer is null.\n");
  EXPECT_EQ(ptseq_sobol_next_float(g, 1, nullptr, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(ptseq_sobol_index(g), 0u);
  EXPECT_EQ(ptseq_sobol_next(g, 0, nullptr, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  ptseq_sobol_free(g);
  ptseq_sobol_free(nullptr);

  ptseq_sobol64_t *h = nullptr;
  EXPECT_EQ(ptseq_sobol64_new(&h, 1112, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), error_of([] { ptseq::sobol s(1112, T2003, 62); }));
  ASSERT_EQ(ptseq_sobol64_new(&h, 2, 2003, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_sobol64_dim(h), 2);
  // 2^50 is far beyond what a 30-bit object can reach, so the matching points show that the handle
  // really uses 62 bits.
  EXPECT_EQ(ptseq_sobol64_seek(h, std::uint64_t{1} << 50, err, sizeof err), PTSEQ_OK);
  double p[2];
  EXPECT_EQ(ptseq_sobol64_next(h, 1, p, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(p[0], reference_double_64(1, std::uint64_t{1} << 50));
  EXPECT_EQ(p[1], reference_double_64(2, std::uint64_t{1} << 50));
  EXPECT_EQ(ptseq_sobol64_index(h), (std::uint64_t{1} << 50) + 1);
  // INDEX_MAX_64 + 1 would still be a valid position; one more is out of range, and the index
  // keeps its value from the draw before.
  EXPECT_EQ(ptseq_sobol64_seek(h, INDEX_MAX_64 + 2, err, sizeof err), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(ptseq_sobol64_index(h), (std::uint64_t{1} << 50) + 1);
  // The last index is drawable through the handle too.
  EXPECT_EQ(ptseq_sobol64_seek(h, INDEX_MAX_64, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_sobol64_next(h, 1, p, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(p[1], reference_double_64(2, INDEX_MAX_64));
  EXPECT_EQ(ptseq_sobol64_index(h), INDEX_MAX_64 + 1);
  ptseq_sobol64_free(h);
  EXPECT_EQ(ptseq_sobol64_next(nullptr, 1, p, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(std::string(err), "ptseq_sobol64_next: the generator handle is null.\n");
}

// i4_sobol_columns against the loop it stands for, from the same module
// state: the points, the seed, the error, and the state left for the next
// draw. The refused-start case runs on the unexpanded table.
TEST(SobolColumns, EqualsThePerPointLoop) {
  // In the case that stops partway the seed rises by 2 per point from 1073741815, so the fifth
  // point would need 1073741823 = 2^30 - 1. A negative leap adds nothing in the loop, and the bulk
  // call has to treat it the same way.
  struct {
    const char *name;
    int dim, seed, n, leap;
    bool refused_start;  // draw after a refused start
  } cases[] = {
      {"sequential", 5, 0, 40, 0, false},
      {"from a jump", 40, 1000, 70, 0, false},
      {"negative seed and leap", 3, -7, 9, -3, false},
      {"a leap", 7, 3, 25, 4, false},
      {"stops at the first too-large seed", 2, 1073741815, 10, 1, false},
      {"too large from the start", 2, 1073741823, 3, 0, false},
      {"after a refused start", 40, 128, 30, 0, true},
      {"after a refused start, with a leap", 40, 300, 8, 2, true},
      {"no points", 3, 4, 0, 0, false},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    // Two runs from the same state: the loop, then the bulk call.
    std::vector<double> out[2];
    int seed[2];
    std::vector<std::string> errors[2];
    std::vector<float> next_point[2];
    // Run 0 is the per-point loop and gives the expected results, run 1 is the bulk call. The
    // module is process-wide, so each run rebuilds its state from a stop and a start.
    for (int run = 0; run < 2; run++) {
      capture.clear();
      if (i4_sobol_isstart()) i4_sobol_stop();
      i4_sobol_start(c.dim);
      // A draw at 127 gives the module a past and leaves its next index at 128, the seed at which
      // the first refused-start case begins.
      int s = 127;
      std::vector<float> point(c.dim);
      i4_sobol(&s, point.data());
      if (c.refused_start) {
        // The stop has to come first, otherwise the start would be refused for being already done
        // and not for its dimension 0.
        i4_sobol_stop();
        i4_sobol_start(0);
      }
      // Drops the text of the refused start, so that errors[run] holds only what the draws report.
      capture.clear();
      out[run].assign(static_cast<std::size_t>(c.n) * c.dim, -1.0);
      seed[run] = c.seed;
      if (run == 0) {
        for (int k = 0; k < c.n; k++) {
          i4_sobol(&seed[run], point.data());
          // Checked before the copy, so a refused point leaves its places at -1.0, and before the
          // leap, so the seed stays as the failing draw left it.
          if (!capture.errors().empty()) break;
          for (int i = 0; i < c.dim; i++) out[run][k + static_cast<std::size_t>(i) * c.n] = point[i];
          // i4_sobol has already added 1, so the leap comes on top: from 3 with leap 4 the seeds
          // are 3, 8, 13.
          if (c.leap > 0) seed[run] += c.leap;
        }
      } else {
        i4_sobol_columns(&seed[run], c.n, c.leap, out[run].data());
      }
      errors[run] = capture.errors();
      capture.clear();
      next_point[run].assign(c.dim, -1.0f);
      // None of the cases ends at seed 400, so this draw has to jump from whatever state the run
      // left behind.
      int next = 400;
      i4_sobol(&next, next_point[run].data());
      // After a refused start there is no valid point to expect, so there the two runs are only
      // compared with each other.
      if (!c.refused_start) {
        EXPECT_EQ(next_point[run], sobol_test::reference_point(c.dim, 400)) << c.name;
      }
    }
    EXPECT_EQ(out[1], out[0]) << c.name;
    EXPECT_EQ(seed[1], seed[0]) << c.name;
    EXPECT_EQ(errors[1], errors[0]) << c.name;
    EXPECT_EQ(next_point[1], next_point[0]) << c.name << ": the state left for the next draw";
  }
  // A leap past INT_MAX (where the loop's int would overflow): the seed
  // stays at INT_MAX, too large for the next point.
  {
    capture.clear();
    if (i4_sobol_isstart()) i4_sobol_stop();
    i4_sobol_start(2);
    int seed = 5;
    std::vector<double> out(2 * 2, -1.0);
    // After the first point the seed is 6, and 6 + INT_MAX - 3 would be INT_MAX + 3.
    i4_sobol_columns(&seed, 2, INT_MAX - 3, out.data());
    EXPECT_EQ(seed, INT_MAX);
    EXPECT_EQ(capture.last_error(),
              "sobol - i4_sobol - Error\n  The value of SEED seems to be too large\n"
              "  SEED =   2147483647\n  MAXCOL = 30\n");
    // In column order with n = 2, out[0] and out[1] are the first coordinate of points 0 and 1:
    // the first point was written, the second refused.
    EXPECT_EQ(out[1], -1.0);
    EXPECT_EQ(out[0], static_cast<double>(sobol_test::reference_point(2, 5)[0]));
  }
  // Without a start: the start error, nothing written, the seed kept.
  capture.clear();
  i4_sobol_stop();
  int seed = -2;
  double out[3] = {-1, -1, -1};
  i4_sobol_columns(&seed, 3, 0, out);
  EXPECT_EQ(capture.last_error(), "sobol - i4_sobol - Fatal error!\n  startup is not done.\n");
  // The seed stays at -2, so the missing start is reported before a negative seed is replaced by
  // 0, as happens when a draw fails for too large a seed.
  EXPECT_EQ(seed, -2);
  EXPECT_EQ(out[0], -1.0);
}

// The 2008 table in both objects: its limits, and the 62-bit points below
// 2^30 are the 30-bit ones (their numerators followed by zeros).
TEST(SobolObject, TheTwoThousandEightTable) {
  const ptseq::sobol_table t = ptseq::sobol_table::joe_kuo_2008;
  EXPECT_EQ(ptseq::sobol_table_dim_max(t), 21201);
  EXPECT_EQ(error_of([] { ptseq::sobol g(21202, ptseq::sobol_table::joe_kuo_2008); }),
            "dim must be between 1 and 21201 with the 2008 table (got 21202); the tkrg-a-ap5 table has up to "
            "50000");
  // More than the 1111 dimensions of the 2003 table, so an object that fell back to that table
  // could not be built.
  const int dim = 3000;
  ptseq::sobol a(dim, t);
  ptseq::sobol b(dim, t, 62);
  EXPECT_EQ(b.table(), t);
  for (std::uint64_t first : {std::uint64_t{0}, std::uint64_t{777777}, INDEX_MAX_32 - 3}) {
    a.seek(first);
    b.seek(first);
    std::vector<double> x(4 * dim), y(4 * dim);
    a.draw(4, x.data());
    b.draw(4, y.data());
    EXPECT_EQ(x, y) << "from " << first;
  }
  // The 2003 table differs from dimension 3 on.
  ptseq::sobol c(3);
  ptseq::sobol d(3, t);
  std::vector<double> x(3 * 4), y(3 * 4);
  c.draw(4, x.data());
  d.draw(4, y.data());
  // Index 2 has Gray code 3, so the value XORs the first two directions of dimension 3. The first
  // is 0.5 in both tables; the second is 0.25 in the 2003 table, giving 0.75, and 0.75 in the 2008
  // table, giving 0.25.
  EXPECT_EQ(x[2 * 3 + 2], 0.75);
  EXPECT_EQ(y[2 * 3 + 2], 0.25);
}
