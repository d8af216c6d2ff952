// Single-precision Sobol points stay below 1: a numerator of 2^30 - 32 or
// more rounds to 2^30 in a float, and gives the largest float below 1
// instead, through the module, the object and the C handle; every other
// coordinate keeps its rounded value, and the doubles stay exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_handle.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;
using sobol_test::index_of_numerator;
using sobol_test::reference_numerators;

namespace {

constexpr std::uint32_t ONE = std::uint32_t{1} << 30;
const float BELOW_ONE = std::nextafter(1.0f, 0.0f);

// The float a numerator should give.
float expected_single(std::int32_t numerator) {
  const float rounded = static_cast<float>(numerator) * 0x1p-30f;
  return numerator >= static_cast<std::int32_t>(ONE - 32) ? BELOW_ONE : rounded;
}

std::vector<float> expected_point(int dim, std::uint64_t index) {
  std::vector<float> point;
  for (std::int32_t x : reference_numerators(dim, static_cast<std::uint32_t>(index)))
    point.push_back(expected_single(x));
  return point;
}

// A point whose coordinate `coordinate` (0-based) of dimension dim has
// numerator numerator.
struct edge_case {
  int dim, coordinate;
  std::uint32_t numerator;
};

const edge_case EDGE_CASES[] = {
    {1, 0, ONE - 1},       {1, 0, ONE - 32},      {1, 0, ONE - 33},       {37, 36, ONE - 1},
    {37, 36, ONE - 32},    {37, 36, ONE - 13},    {37, 36, ONE - 33},     {40, 2, ONE - 20},
    {8, 7, ONE - 32 - 64}, {1111, 1110, ONE - 2}, {1111, 1110, ONE - 31},
};

std::uint64_t index_of(const edge_case &c) { return index_of_numerator(c.coordinate + 1, 30, c.numerator); }

std::string label_of(const edge_case &c) {
  return "dim " + std::to_string(c.dim) + ", coordinate " + std::to_string(c.coordinate) + ", numerator " +
         std::to_string(c.numerator) + " (index " + std::to_string(index_of(c)) + ")";
}

void restart_module(int dim) {
  if (i4_sobol_isstart()) i4_sobol_stop();
  i4_sobol_start(dim);
}

}  // namespace

// The reference finds the point: its numerator is the one asked for, and
// the index the i4_sobol draws at 537040992 reach lies among them.
TEST(SobolSingle, TheEdgePointsHaveTheirNumerators) {
  for (const edge_case &c : EDGE_CASES) {
    const std::uint64_t n = index_of(c);
    ASSERT_LT(n, ONE) << label_of(c);
    EXPECT_EQ(reference_numerators(c.dim, static_cast<std::uint32_t>(n))[c.coordinate],
              static_cast<std::int32_t>(c.numerator))
        << label_of(c);
  }
  EXPECT_GE(reference_numerators(37, 537040992)[36], static_cast<std::int32_t>(ONE - 32));
}

TEST(SobolSingle, ModuleDrawsStayBelowOne) {
  channel_capture capture;
  for (const edge_case &c : EDGE_CASES) {
    restart_module(c.dim);
    const std::uint64_t n = index_of(c);
    const std::vector<float> expected = expected_point(c.dim, n);
    int seed = static_cast<int>(n);
    std::vector<float> point(c.dim, -1.0f);
    i4_sobol(&seed, point.data());
    EXPECT_EQ(point, expected) << "i4_sobol, " << label_of(c);
    EXPECT_LT(point[c.coordinate], 1.0f) << label_of(c);
    // The column draw of the host function, widened to double.
    seed = static_cast<int>(n);
    std::vector<double> columns(c.dim, -1.0);
    i4_sobol_columns(&seed, 1, 0, columns.data());
    EXPECT_EQ(columns, std::vector<double>(expected.begin(), expected.end())) << "columns, " << label_of(c);
  }
  restart_module(37);
  int seed = 537040992;
  std::vector<float> point(37);
  i4_sobol(&seed, point.data());
  EXPECT_EQ(point[36], BELOW_ONE);
  EXPECT_TRUE(capture.errors().empty());
  i4_sobol_stop();
}

// Every drawing path of the object: few points and many in rows, columns,
// with a leap; each window holds the edge point among its neighbours.
TEST(SobolSingle, ObjectFloatsStayBelowOneAndDoublesStayExact) {
  struct window {
    std::uint64_t before, count, leap;
    ptseq::layout order;
    const char *name;
  } windows[] = {
      {0, 1, 0, ptseq::layout::rows, "one point"},  {3, 5, 0, ptseq::layout::rows, "a few rows"},
      {4, 20, 0, ptseq::layout::rows, "many rows"}, {4, 9, 0, ptseq::layout::columns, "columns"},
      {0, 2, 6, ptseq::layout::rows, "leap"},
  };
  for (const edge_case &c : EDGE_CASES) {
    const std::uint64_t n = index_of(c);
    for (const window &w : windows) {
      const std::string label = std::string(w.name) + ", " + label_of(c);
      const std::uint64_t first = n >= w.before ? n - w.before : 0;
      if (first + (w.count - 1) * (w.leap + 1) >= ONE) continue;
      ptseq::sobol g(c.dim);
      g.seek(first);
      std::vector<float> f(w.count * c.dim, -1.0f);
      g.draw(w.count, f.data(), w.order, w.leap);
      g.seek(first);
      std::vector<double> x(w.count * c.dim, -1.0);
      g.draw(w.count, x.data(), w.order, w.leap);
      for (std::uint64_t k = 0; k < w.count; k++) {
        const std::uint64_t index = first + k * (w.leap + 1);
        const std::vector<std::int32_t> numerators =
            reference_numerators(c.dim, static_cast<std::uint32_t>(index));
        for (int i = 0; i < c.dim; i++) {
          const std::uint64_t at = w.order == ptseq::layout::rows ? k * c.dim + i : i * w.count + k;
          ASSERT_EQ(f[at], expected_single(numerators[i]))
              << label << ", point " << index << " coordinate " << i;
          ASSERT_EQ(x[at], numerators[i] * 0x1p-30) << label << ", point " << index << " coordinate " << i;
        }
      }
    }
  }
}

TEST(SobolSingle, HandleFloatsStayBelowOne) {
  char err[256] = "";
  for (const edge_case &c : EDGE_CASES) {
    const std::uint64_t n = index_of(c);
    ptseq_sobol_t *g = nullptr;
    ASSERT_EQ(ptseq_sobol_new(&g, c.dim, 0, err, sizeof err), PTSEQ_OK) << err;
    ASSERT_EQ(ptseq_sobol_seek(g, n, err, sizeof err), PTSEQ_OK) << err;
    std::vector<float> f(c.dim, -1.0f);
    EXPECT_EQ(ptseq_sobol_next_float(g, 1, f.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK) << err;
    EXPECT_EQ(f, expected_point(c.dim, n)) << label_of(c);
    ASSERT_EQ(ptseq_sobol_seek(g, n, err, sizeof err), PTSEQ_OK) << err;
    std::vector<double> x(c.dim, -1.0);
    EXPECT_EQ(ptseq_sobol_next(g, 1, x.data(), PTSEQ_COLUMNS, 0, err, sizeof err), PTSEQ_OK) << err;
    EXPECT_EQ(x[c.coordinate], c.numerator * 0x1p-30) << label_of(c);
    ptseq_sobol_free(g);
  }
}

// Scrambled points: the scrambled columns are found from the object's own
// exact doubles (index 0 is the shift, the index of Gray code 2^j adds
// column j), and a GF(2) elimination gives the index of a numerator near 1.
TEST(SobolSingle, ScrambledFloatsStayBelowOne) {
  const int dim = 3, coordinate = 2;
  for (std::uint64_t seed : {1u, 7u, 12345u}) {
    ptseq::sobol g(dim);
    g.scramble(seed);
    auto numerator_at = [&g](std::uint64_t index) {
      std::vector<double> x(dim);
      g.seek(index);
      g.draw(1, x.data());
      return static_cast<std::uint32_t>(x[coordinate] * 0x1p30);
    };
    const std::uint32_t shift = numerator_at(0);
    // basis[b]: a combination of columns (as a Gray code) whose value has
    // highest bit b.
    std::uint32_t value[30] = {}, gray[30] = {};
    for (int j = 0; j < 30; j++) {
      std::uint64_t index = 0;
      for (std::uint64_t g2 = std::uint64_t{1} << j; g2 != 0; g2 >>= 1) index ^= g2;
      std::uint32_t v = numerator_at(index) ^ shift, code = 1u << j;
      for (int b = 29; b >= 0 && v != 0; b--) {
        if (((v >> b) & 1u) == 0) continue;
        if (value[b] == 0) {
          value[b] = v;
          gray[b] = code;
          break;
        }
        v ^= value[b];
        code ^= gray[b];
      }
    }
    for (std::uint32_t target : {ONE - 1, ONE - 32, ONE - 33}) {
      std::uint32_t v = target ^ shift, code = 0;
      for (int b = 29; b >= 0; b--) {
        if (((v >> b) & 1u) == 0) continue;
        ASSERT_NE(value[b], 0u) << "the scrambled columns are independent";
        v ^= value[b];
        code ^= gray[b];
      }
      std::uint64_t index = 0;
      for (std::uint64_t g2 = code; g2 != 0; g2 >>= 1) index ^= g2;
      ASSERT_EQ(numerator_at(index), target) << "seed " << seed;
      std::vector<float> f(dim, -1.0f);
      g.seek(index);
      g.draw(1, f.data());
      EXPECT_EQ(f[coordinate], expected_single(static_cast<std::int32_t>(target)))
          << "seed " << seed << ", numerator " << target;
    }
  }
}
