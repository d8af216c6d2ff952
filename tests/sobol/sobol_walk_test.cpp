// The vector walks of the row-major bulk draws against the points drawn one
// at a time (the plain formulas, point after point): every tile size, block
// and stream of the walk, both precisions, scrambled or not; and the vector
// conversions against the plain ones at the numerators where they could go
// wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_engine_walk_internal.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

namespace {

constexpr std::uint64_t INDEX_MAX_32 = (std::uint64_t{1} << 30) - 1;

struct walk_case {
  int dim, bits;
  std::uint64_t first, n;
  bool scrambled;
};

ptseq::sobol make(const walk_case &c) {
  ptseq::sobol g(c.dim, c.dim > 1111 ? ptseq::sobol_table::joe_kuo_2008 : ptseq::sobol_table::joe_kuo_2003,
                 c.bits);
  if (c.scrambled) g.scramble(97);
  return g;
}

std::string label(const walk_case &c) {
  return "dim " + std::to_string(c.dim) + " bits " + std::to_string(c.bits) + " from " +
         std::to_string(c.first) + " n " + std::to_string(c.n) + (c.scrambled ? " scrambled" : "");
}

// The points first ... first + n - 1, each drawn alone after a seek by the
// plain path (a draw with a leap: move to the index, convert one by one).
template <typename Value>
std::vector<Value> one_by_one(const walk_case &c) {
  ptseq::sobol g = make(c);
  std::vector<Value> x(c.n * c.dim);
  for (std::uint64_t k = 0; k < c.n; k++) {
    g.seek(c.first + k);
    g.draw(1, x.data() + k * c.dim, ptseq::layout::rows, 1);
  }
  return x;
}

// The bulk draw, then three points more, which continue from the state the
// bulk draw left, against the same points one by one.
template <typename Value>
void expect_bulk_equals_one_by_one(const walk_case &c) {
  walk_case longer = c;
  longer.n += 3;
  const std::vector<Value> expected = one_by_one<Value>(longer);
  ptseq::sobol g = make(c);
  g.seek(c.first);
  std::vector<Value> x(longer.n * c.dim, Value(-1));
  g.draw(c.n, x.data());
  g.draw(3, x.data() + c.n * c.dim);
  for (std::size_t t = 0; t < x.size(); t++)
    ASSERT_EQ(x[t], expected[t]) << label(c) << " point " << t / c.dim << " coordinate " << t % c.dim;
}

// The column-major draw of the same points, then three points more, each
// dimension's coordinates contiguous, against the points one by one.
template <typename Value>
void expect_columns_equal_one_by_one(const walk_case &c) {
  walk_case longer = c;
  longer.n += 3;
  const std::vector<Value> expected = one_by_one<Value>(longer);
  ptseq::sobol g = make(c);
  g.seek(c.first);
  std::vector<Value> x(c.n * c.dim, Value(-1)), y(3 * c.dim, Value(-1));
  g.draw(c.n, x.data(), ptseq::layout::columns);
  g.draw(3, y.data(), ptseq::layout::columns);
  for (std::uint64_t k = 0; k < longer.n; k++) {
    for (int i = 0; i < c.dim; i++) {
      const Value got = k < c.n ? x[i * c.n + k] : y[i * 3 + (k - c.n)];
      ASSERT_EQ(got, expected[k * c.dim + i]) << label(c) << " columns, point " << k << " coordinate " << i;
    }
  }
}

}  // namespace

// Dimensions of every tile size (1 to 32 points) and width, vectors with and
// without words left over, first indices on and off a tile's start, and runs
// of several blocks of steps.
TEST(SobolWalk, RowDrawsEqualThePointsDrawnOneByOne) {
  const walk_case cases[] = {
      {1, 30, 0, 5000, false},
      {1, 30, 13, 4500, true},
      {2, 30, 7, 3000, false},
      {3, 30, 0, 900, false},
      {4, 30, 1, 800, false},
      {5, 30, 3, 700, true},
      {7, 30, 0, 650, false},
      {8, 30, 9, 600, false},
      {9, 30, 2, 500, false},
      {15, 30, 0, 400, false},
      {16, 30, 6, 400, false},
      {17, 30, 1, 300, true},
      {31, 30, 0, 300, false},
      {32, 30, 5, 300, false},
      {33, 30, 3, 300, false},
      {40, 30, 1000, 300, false},
      {63, 30, 0, 200, false},
      {64, 30, 11, 200, false},
      {65, 30, 0, 200, true},
      {67, 30, 1, 150, false},
      {130, 30, 0, 100, false},
      {1111, 30, 3, 40, false},
      {3000, 30, 0, 12, false},
      {3, 30, INDEX_MAX_32 - 500, 498, false},
      {1, 62, 0, 3000, false},
      {1, 62, 5, 2000, true},
      {3, 62, 1, 900, false},
      {6, 62, 0, 500, false},
      {9, 62, 3, 400, false},
      {40, 62, 0, 300, false},
      {41, 62, 2, 300, true},
      {64, 62, 0, 200, false},
      {67, 62, 1, 150, false},
      {1111, 62, 0, 30, false},
      {5, 62, (std::uint64_t{1} << 40) - 77, 300, false},
      {40, 62, (std::uint64_t{1} << 61) + 3, 200, true},
      // Too few points for a walk: point by point, whole vectors at a time.
      {40, 30, 2, 5, false},
      {41, 62, 0, 7, true},
      {1111, 62, 5, 12, false},
      {64, 62, 3, 15, true},
  };
  for (const walk_case &c : cases) {
    expect_bulk_equals_one_by_one<double>(c);
    if (c.bits == 30) expect_bulk_equals_one_by_one<float>(c);
  }
}

// Column-major draws walk eight points of one dimension at a time: runs
// starting at every place in a tile, ending on and off one, in columns whose
// starts fall on and off 16-byte boundaries (odd runs), and runs near the
// end of the index range; runs under 64 points walk eight dimensions at a
// time (the dimensions left over one by one).
TEST(SobolWalk, ColumnDrawsEqualThePointsDrawnOneByOne) {
  const walk_case cases[] = {
      {1, 30, 0, 5000, false},
      {1, 30, 13, 4501, true},
      {2, 30, 7, 3000, false},
      {3, 30, 0, 31, false},
      {3, 30, 0, 32, false},
      {3, 30, 0, 33, false},
      {3, 30, 1, 39, false},
      {3, 30, 1, 40, false},
      {10, 30, 3, 63, false},
      {17, 30, 5, 1, true},
      {9, 62, 1, 20, true},
      {3, 30, 0, 15, false},
      {3, 30, 4, 16, false},
      {2, 30, 12, 17, true},
      {2, 62, 3, 16, false},
      {5, 30, 3, 707, true},
      {8, 30, 8, 600, false},
      {10, 30, 6, 1000, false},
      {40, 30, 1000, 301, true},
      {1111, 30, 3, 50, false},
      {3000, 30, 5, 40, false},
      {3, 30, INDEX_MAX_32 - 500, 498, false},
      {2, 30, INDEX_MAX_32 - 64, 62, true},
      {1, 62, 0, 3000, false},
      {1, 62, 5, 2001, true},
      {3, 62, 0, 33, false},
      {6, 62, 7, 500, false},
      {40, 62, 1, 300, false},
      {41, 62, 2, 301, true},
      {1111, 62, 0, 40, false},
      {5, 62, (std::uint64_t{1} << 40) - 77, 300, false},
      {4, 62, (std::uint64_t{1} << 62) - 303, 300, false},
      {40, 62, (std::uint64_t{1} << 61) + 3, 200, true},
  };
  for (const walk_case &c : cases) {
    expect_columns_equal_one_by_one<double>(c);
    if (c.bits == 30) expect_columns_equal_one_by_one<float>(c);
  }
}

// The process-wide column draw (its leap 0 walks like the objects' column
// draws) against the same module's points drawn one call at a time, widened
// from single precision, in runs on and off a tile and up to the last seed.
TEST(SobolWalk, ModuleColumnDrawsEqualTheCallsOneByOne) {
  const struct {
    int dim, seed, n;
  } cases[] = {{1, 0, 1000},
               {3, 5, 333},
               {10, 8, 64},
               {10, 8, 63},
               {40, 1, 41},
               {1111, 3, 40},
               {2, (1 << 30) - 300, 400}};
  ptseq_test::channel_capture capture;
  for (const auto &c : cases) {
    const int limit = (1 << 30) - 1;
    const int good = std::min(c.n, limit - c.seed);
    std::vector<float> point(static_cast<std::size_t>(c.dim));
    std::vector<double> expected(static_cast<std::size_t>(c.n) * c.dim, -1.0);
    if (i4_sobol_isstart()) i4_sobol_stop();
    i4_sobol_start(c.dim);
    int seed = c.seed;
    for (int k = 0; k < good; k++) {
      i4_sobol(&seed, point.data());
      for (int i = 0; i < c.dim; i++) expected[static_cast<std::size_t>(i) * c.n + k] = point[i];
    }
    const int expected_seed = seed;
    i4_sobol_stop();
    i4_sobol_start(c.dim);
    seed = c.seed;
    std::vector<double> x(expected.size(), -1.0);
    capture.clear();
    i4_sobol_columns(&seed, c.n, 0, x.data());
    i4_sobol_stop();
    EXPECT_EQ(expected_seed, seed) << "dim " << c.dim << " seed " << c.seed;
    EXPECT_EQ(good < c.n, !capture.errors().empty()) << "dim " << c.dim << " seed " << c.seed;
    for (std::size_t t = 0; t < x.size(); t++)
      ASSERT_EQ(x[t], expected[t]) << "dim " << c.dim << " seed " << c.seed << " coordinate " << t / c.n
                                   << " point " << t % c.n;
  }
}

// Draws of 16 MiB or more go past the caches: the same bytes as the same
// points drawn in smaller pieces, also into an output that starts off a
// 16-byte boundary.
TEST(SobolWalk, StreamedDrawsEqualDrawsInPieces) {
  const struct {
    int dim, bits;
    std::uint64_t n;
  } cases[] = {{40, 30, 60000}, {3, 62, 800000}, {1111, 30, 2000}};
  const std::uint64_t pieces = 10;
  for (const auto &c : cases) {
    for (std::size_t shift : {0, 1}) {
      ptseq::sobol whole(c.dim, ptseq::sobol_table::joe_kuo_2003, c.bits);
      ptseq::sobol parts = whole;
      std::vector<double> x(c.n * c.dim + shift), y(c.n * c.dim);
      whole.draw(c.n, x.data() + shift);
      for (std::uint64_t p = 0; p < pieces; p++)
        parts.draw(c.n / pieces, y.data() + p * (c.n / pieces) * c.dim);
      ASSERT_EQ(0, std::memcmp(x.data() + shift, y.data(), y.size() * sizeof(double)))
          << "dim " << c.dim << " bits " << c.bits << " shift " << shift;
    }
  }
  ptseq::sobol whole(40), parts(40);
  const std::uint64_t n = 120000;
  std::vector<float> x(n * 40 + 1), y(n * 40);
  whole.draw(n, x.data() + 1);
  for (std::uint64_t p = 0; p < pieces; p++) parts.draw(n / pieces, y.data() + p * (n / pieces) * 40);
  EXPECT_EQ(0, std::memcmp(x.data() + 1, y.data(), y.size() * sizeof(float))) << "floats";
}

#ifdef PTSEQ_SOBOL_VECTORS
// Each vector conversion against its plain formula at the edges: zero, the
// lowest digit kept, the top bits of the numerator, all ones, and the
// numerators whose single-precision value rounds to 1.
TEST(SobolWalk, VectorConversionsGiveThePlainBits) {
  const std::uint64_t top62 = std::uint64_t{1} << 61;
  const std::uint64_t numerators62[] = {0,
                                        1,
                                        511,
                                        512,
                                        513,
                                        top62 - 1,
                                        top62,
                                        top62 + 512,
                                        (top62 << 1) - 1,
                                        0x2AAAAAAAAAAAAAAA,
                                        0x1555555555555555};
  for (std::size_t t = 0; t + 1 < std::size(numerators62); t++) {
    double out[2];
    const std::uint64_t a = numerators62[t], b = numerators62[t + 1];
    ptseq::sobol_double_62::put(out,
                                _mm_set_epi64x(static_cast<std::int64_t>(ptseq::sobol_double_62::walked(b)),
                                               static_cast<std::int64_t>(ptseq::sobol_double_62::walked(a))));
    EXPECT_EQ(out[0], ptseq::sobol_double_62::plain(a)) << a;
    EXPECT_EQ(out[1], ptseq::sobol_double_62::plain(b)) << b;
    EXPECT_EQ(ptseq::sobol_double_62::value_of(ptseq::sobol_double_62::walked(a)),
              ptseq::sobol_double_62::plain(a));
    // The walked word of an exclusive OR is the exclusive OR of the walked words.
    EXPECT_EQ(ptseq::sobol_double_62::walked(a ^ b),
              ptseq::sobol_double_62::walked(a) ^ ptseq::sobol_double_62::walked(b));
  }
  const std::uint32_t one30 = std::uint32_t{1} << 30;
  const std::uint32_t numerators30[] = {0, 1, 2, 3, one30 / 2, one30 - 33, one30 - 32, one30 - 1};
  for (std::size_t t = 0; t + 4 <= std::size(numerators30); t += 4) {
    const std::uint32_t *x = numerators30 + t;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x));
    double d[4];
    float f[4];
    ptseq::sobol_double_30::put(d, v);
    ptseq::sobol_float_30::put(f, v);
    for (int i = 0; i < 4; i++) {
      EXPECT_EQ(d[i], ptseq::sobol_double_30::plain(x[i])) << x[i];
      EXPECT_EQ(f[i], ptseq::sobol_float_30::plain(x[i])) << x[i];
      EXPECT_LT(f[i], 1.0f) << x[i];
    }
  }
}
#endif

#ifdef PTSEQ_SOBOL_AVX2
// Where the processor has AVX2 the 62-bit walks use it: the same bytes as
// the SSE2 walks, in widths with and without vectors of each kind left
// over, and through a streamed draw.
TEST(SobolWalk, TheAvx2WalkGivesTheBytesOfTheSse2Walk) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
  const struct {
    int dim;
    std::uint64_t first, n;
  } cases[] = {{1, 0, 3000},  {3, 5, 900},  {5, 0, 700},  {8, 1, 500},   {13, 0, 400},
               {40, 77, 400}, {50, 0, 300}, {67, 2, 200}, {1111, 0, 40}, {3, 0, 800000}};
#ifdef PTSEQ_SOBOL_AVX512
  // Where AVX-512 would take over, it is off here: this compares the other two.
  ptseq::sobol_avx512_allowed = false;
#endif
  for (const auto &c : cases) {
    std::vector<double> x[2];
    for (int avx2 = 0; avx2 < 2; avx2++) {
      ptseq::sobol_avx2_allowed = avx2 == 1;
      ptseq::sobol g(c.dim, ptseq::sobol_table::joe_kuo_2003, 62);
      g.seek(c.first);
      x[avx2].assign(c.n * c.dim, -1.0);
      g.draw(c.n, x[avx2].data());
    }
    ptseq::sobol_avx2_allowed = true;
    EXPECT_EQ(0, std::memcmp(x[0].data(), x[1].data(), x[0].size() * sizeof(double))) << "dim " << c.dim;
  }
#ifdef PTSEQ_SOBOL_AVX512
  ptseq::sobol_avx512_allowed = true;
#endif
}
#endif

#ifdef PTSEQ_SOBOL_AVX512
namespace {

bool has_avx512() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"); }

// The widest vectors a draw may use.
enum class widest { sse2, avx2, avx512 };

// Three row draws of one 62-bit generator from c.first (c.n points, 3, then
// c.n again), draw d with vectors up to widths[d].
std::vector<double> three_draws(const walk_case &c, const widest (&widths)[3]) {
  ptseq::sobol g = make(c);
  g.seek(c.first);
  const std::uint64_t sizes[3] = {c.n, 3, c.n};
  std::vector<double> x((2 * c.n + 3) * c.dim, -1.0);
  double *out = x.data();
  for (int d = 0; d < 3; d++) {
    ptseq::sobol_avx2_allowed = widths[d] != widest::sse2;
    ptseq::sobol_avx512_allowed = widths[d] == widest::avx512;
    g.draw(sizes[d], out);
    out += sizes[d] * c.dim;
  }
  ptseq::sobol_avx2_allowed = true;
  ptseq::sobol_avx512_allowed = true;
  return x;
}

}  // namespace

// Where the processor has AVX-512 the 62-bit row draws walk the numerators
// themselves: the same bytes as the SSE2 and AVX2 walks of walked words
// (which give the same bytes), point by point
// (fewer than 8 points, or 8 to 15 in 64 dimensions and more), in tiles of
// every size, through a streamed draw, and on one generator whose draws
// change from one walk to the other (each keeps a walk table of its own
// words).
TEST(SobolWalk, TheAvx512WalkGivesTheBytesOfTheOtherWalks) {
  if (!has_avx512()) GTEST_SKIP() << "no AVX-512 on this processor";
  const std::uint64_t far = std::uint64_t{1} << 40;
  const walk_case cases[] = {
      {1, 62, 0, 3000, false},   {2, 62, 5, 2000, true},
      {3, 62, 0, 900, false},    {7, 62, 1, 700, false},
      {8, 62, 0, 600, true},     {9, 62, 3, 500, false},
      {10, 62, 0, 409, false},   {15, 62, far - 7, 400, false},
      {16, 62, 2, 400, true},    {17, 62, 0, 300, false},
      {40, 62, far, 102, false}, {41, 62, 1, 300, true},
      {63, 62, 0, 200, false},   {64, 62, 3, 12, false},
      {65, 62, 0, 200, true},    {100, 62, far + 1, 40, false},
      {1000, 62, 0, 32, false},  {1000, 62, 7, 4, true},
      {1111, 62, 1, 9, false},   {5, 62, 0, 7, false},
      {17, 62, 2, 5, true},      {40, 62, (std::uint64_t{1} << 62) - 406, 200, true},
      {3, 62, 0, 800000, false},
  };
  using w = widest;
  const widest sse2[3] = {w::sse2, w::sse2, w::sse2};
  const widest patterns[][3] = {{w::avx512, w::avx512, w::avx512},
                                {w::avx512, w::avx512, w::sse2},
                                {w::sse2, w::avx2, w::avx512},
                                {w::avx2, w::avx512, w::avx2},
                                {w::avx2, w::avx2, w::avx2}};
  for (const walk_case &c : cases) {
    const std::vector<double> expected = three_draws(c, sse2);
    for (const auto &widths : patterns) {
      const std::vector<double> x = three_draws(c, widths);
      ASSERT_EQ(0, std::memcmp(x.data(), expected.data(), x.size() * sizeof(double)))
          << label(c) << " vectors of draws " << static_cast<int>(widths[0]) << static_cast<int>(widths[1])
          << static_cast<int>(widths[2]) << " (0 SSE2, 1 AVX2, 2 AVX-512)";
    }
  }
}

// The AVX-512 conversion against the plain formula at the edges of the
// numerators (see VectorConversionsGiveThePlainBits), in whole vectors and
// in the lanes of a part of one.
TEST(SobolWalk, TheAvx512ConversionGivesThePlainBits) {
  if (!has_avx512()) GTEST_SKIP() << "no AVX-512 on this processor";
  const std::uint64_t top62 = std::uint64_t{1} << 61;
  const std::uint64_t x[] = {0,
                             1,
                             511,
                             512,
                             513,
                             top62 - 1,
                             top62,
                             top62 + 511,
                             (top62 << 1) - 1,
                             (top62 << 1) - 512,
                             0x2AAAAAAAAAAAAAAA,
                             0x1555555555555555,
                             std::uint64_t{1} << 9,
                             (std::uint64_t{1} << 62) - 1023};
  for (std::size_t n : {std::size(x), std::size_t{8}, std::size_t{3}}) {
    std::vector<double> out(std::size(x), -1.0);
    ptseq::sobol_convert_62_avx512(x, out.data(), n);
    for (std::size_t i = 0; i < std::size(x); i++)
      EXPECT_EQ(out[i], i < n ? ptseq::sobol_double_62::plain(x[i]) : -1.0)
          << "n " << n << " numerator " << x[i];
  }
}
#endif
