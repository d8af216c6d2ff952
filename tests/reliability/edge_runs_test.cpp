// Long runs at the edges of the index ranges, each point checked against a
// formula computed here: Niederreiter base 2 over its whole range, into the
// wrap after the last index and on; Sobol up to its largest seed; Halton and
// reverse Halton indices around the 32-bit limit; every object at its
// index_max().
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "faure/faure.hpp"
#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/reversehalton.h"
#include "halton/reversehalton.hpp"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter.hpp"
#include "sobol/sobol.h"
#include "sobol/sobol.hpp"
#include "tests/niederreiter/nied_files.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

// Niederreiter base 2: 20 digits, indices 0 ... 2^20 - 1.
constexpr int NIED_DIGITS = 20;
constexpr std::uint32_t NIED_LAST = (1u << NIED_DIGITS) - 1;
const char TOO_MANY_CALLS[] = "niederrreiter - GOLO - Error!\n  Too many calls!\n";

// The two coordinates of the base-2 point of index k as numerators over
// 2^20: dimension 0 (polynomial x) has the identity as its matrix, so its
// digits are those of k mirrored; dimension 1 (x + 1) has the matrix
// binomial(r, j) mod 2, which is 1 exactly when the bits of j lie in r, so
// its digit j is the parity of the digits r of k that hold the bits of j.
std::uint32_t nied_numerator(int dim, std::uint32_t k) {
  static const std::vector<std::uint32_t> rows = [] {
    std::vector<std::uint32_t> masks(NIED_DIGITS, 0);
    for (int j = 0; j < NIED_DIGITS; j++) {
      for (int r = 0; r < NIED_DIGITS; r++) {
        if ((r & j) == j) masks[j] |= 1u << r;
      }
    }
    return masks;
  }();
  std::uint32_t numerator = 0;
  for (int j = 0; j < NIED_DIGITS; j++) {
    const std::uint32_t digit =
        dim == 0 ? (k >> j) & 1u : static_cast<std::uint32_t>(__builtin_parity(k & rows[j]));
    numerator |= digit << (NIED_DIGITS - 1 - j);
  }
  return numerator;
}

double nied_coordinate(int dim, std::uint32_t k) { return nied_numerator(dim, k) * 0x1p-20; }

// The indices the base-2 draws deliver, as the generator's rules state them:
// one after the other; the draw of the last index reports too many calls,
// the next delivers it again without a message, and then index 1 follows.
class nied_index_model {
 public:
  explicit nied_index_model(std::uint32_t skip) : next_(skip) {}
  std::uint32_t draw(bool &too_many) {
    too_many = false;
    if (repeat_) {
      repeat_ = false;
      next_ = 1;
      return NIED_LAST;
    }
    const std::uint32_t k = next_;
    if (k == NIED_LAST) {
      too_many = true;
      repeat_ = true;
    } else {
      next_ = k + 1;
    }
    return k;
  }

 private:
  std::uint32_t next_;
  bool repeat_ = false;
};

class NiederreiterEdges : public nied_test::generator_with_tables {
 protected:
  void start(int skip) { niederreiter_start(2, 2, skip, arith.c_str(), plys.c_str(), false); }
};

}  // namespace

// Two laps over the whole range in bulk: the first from index 0, the second
// from the repeated last point through 1, 2, ... to the last index again.
TEST_F(NiederreiterEdges, Base2RunsOverTheWholeRangeIntoTheWrapAndOn) {
  channel_capture capture;
  start(0);
  ASSERT_TRUE(capture.errors().empty());
  nied_index_model model(0);
  for (int lap = 0; lap < 2; lap++) {
    const int n = static_cast<int>(NIED_LAST) + 1;
    std::vector<double> out(2 * static_cast<std::size_t>(n), -1.0);
    capture.clear();
    niederreiter_columns(n, 0, out.data());
    EXPECT_EQ(capture.errors(), std::vector<std::string>{TOO_MANY_CALLS}) << "lap " << lap;
    int wrong = 0;
    for (int k = 0; k < n; k++) {
      bool too_many = false;
      const std::uint32_t index = model.draw(too_many);
      EXPECT_EQ(too_many, k == n - 1) << "lap " << lap << ", draw " << k;
      for (int d = 0; d < 2; d++) {
        if (out[k + static_cast<std::size_t>(d) * n] != nied_coordinate(d, index) && wrong++ < 5) {
          ADD_FAILURE() << "lap " << lap << ", draw " << k << " (index " << index << "), coordinate " << d
                        << ": " << out[k + static_cast<std::size_t>(d) * n];
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "lap " << lap;
  }
}

// Bulk draws with dropped points across the last index stop at the draw that
// reports too many calls, dropped or not; the single draw after them goes on
// where the rules say.
TEST_F(NiederreiterEdges, Base2BulkDrawsWithLeapsStopAtTheWrap) {
  const struct {
    std::uint32_t skip;
    int n, leap;
  } cases[] = {
      {NIED_LAST - 10, 20, 0},   // the wrap is point 10
      {NIED_LAST - 9, 5, 1},     // the last index is a dropped point
      {NIED_LAST - 8, 5, 1},     // the last index is delivered
      {NIED_LAST - 30, 4, 9},    // it falls among the dropped points of round 3
      {NIED_LAST - 2, 3, 0},     // it is the last point asked for
      {NIED_LAST - 100, 10, 3},  // the run ends before it
      {NIED_LAST, 1, 5},         // the first point is the last index
  };
  channel_capture capture;
  for (const auto &c : cases) {
    const std::string label =
        "skip " + std::to_string(c.skip) + ", n " + std::to_string(c.n) + ", leap " + std::to_string(c.leap);
    start(static_cast<int>(c.skip));
    capture.clear();
    std::vector<double> out(2 * static_cast<std::size_t>(c.n), -1.0);
    niederreiter_columns(c.n, c.leap, out.data());

    nied_index_model model(c.skip);
    std::vector<double> expected(out.size(), -1.0);
    int errors = 0;
    for (int k = 0; k < c.n && errors == 0; k++) {
      bool too_many = false;
      const std::uint32_t index = model.draw(too_many);
      errors += too_many;
      for (int d = 0; d < 2; d++) expected[k + static_cast<std::size_t>(d) * c.n] = nied_coordinate(d, index);
      for (int dropped = 0; dropped < c.leap && errors == 0; dropped++) {
        model.draw(too_many);
        errors += too_many;
      }
    }
    EXPECT_EQ(out, expected) << label;
    EXPECT_EQ(capture.errors().size(), static_cast<std::size_t>(errors)) << label;
    if (errors == 1) {
      EXPECT_EQ(capture.errors()[0], TOO_MANY_CALLS) << label;
    }

    capture.clear();
    double point[2] = {-1.0, -1.0};
    niederreiter(point);
    bool too_many = false;
    const std::uint32_t next = model.draw(too_many);
    EXPECT_EQ(point[0], nied_coordinate(0, next)) << label << ": the draw after";
    EXPECT_EQ(point[1], nied_coordinate(1, next)) << label << ": the draw after";
    EXPECT_EQ(capture.errors().size(), too_many ? 1u : 0u) << label << ": the draw after";
    niederreiter_stop();
  }
}

namespace {

constexpr int SOBOL_SEED_LARGEST = 1073741822;  // 2^30 - 2

// The point of index n from the reference directions of each dimension.
std::vector<float> sobol_point(const std::vector<std::vector<std::uint64_t>> &directions, std::uint32_t n) {
  const std::uint32_t gray = n ^ (n >> 1);
  std::vector<float> point;
  for (const auto &v : directions) {
    std::uint64_t numerator = 0;
    for (int j = 0; j < 30; j++) {
      if ((gray >> j) & 1u) numerator ^= v[j];
    }
    point.push_back(static_cast<float>(static_cast<std::int32_t>(numerator)) * 0x1p-30f);
  }
  return point;
}

std::string sobol_too_large(long long seed) {
  return "sobol - i4_sobol - Error\n  The value of SEED seems to be too large\n  SEED =   " +
         std::to_string(seed) + "\n  MAXCOL = 30\n";
}

class SobolEdges : public ::testing::Test {
 protected:
  void SetUp() override { stop_quietly(); }
  void TearDown() override { stop_quietly(); }
  static void stop_quietly() {
    if (i4_sobol_isstart()) i4_sobol_stop();
  }
};

}  // namespace

// The last 2^16 indices in bulk, after a start whose first draw skips there
// from index 0; the largest seed is drawn, the next one refused and nothing
// changes: the seed stays, the buffer is not written, and drawing again from
// a lower seed still gives the right points.
TEST_F(SobolEdges, RunsUpToTheLargestSeedAndRefusesTheNext) {
  constexpr int DIM = 12;
  constexpr int N = 1 << 16;
  std::vector<std::vector<std::uint64_t>> directions;
  for (int d = 1; d <= DIM; d++) directions.push_back(sobol_test::reference_directions(d, 30));

  channel_capture capture;
  i4_sobol_start(DIM);
  int seed = SOBOL_SEED_LARGEST - (N - 1);
  const int first = seed;
  std::vector<double> out(static_cast<std::size_t>(DIM) * N, -1.0);
  i4_sobol_columns(&seed, N, 0, out.data());
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(seed, SOBOL_SEED_LARGEST + 1);
  int wrong = 0;
  for (int k = 0; k < N; k++) {
    const std::vector<float> point = sobol_point(directions, static_cast<std::uint32_t>(first + k));
    for (int d = 0; d < DIM; d++) {
      if (out[k + static_cast<std::size_t>(d) * N] != static_cast<double>(point[d]) && wrong++ < 5) {
        ADD_FAILURE() << "seed " << first + k << ", dimension " << d;
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  for (int refused : {SOBOL_SEED_LARGEST + 1, INT_MAX}) {
    capture.clear();
    seed = refused;
    std::vector<float> point(DIM, -1.0f);
    i4_sobol(&seed, point.data());
    EXPECT_EQ(capture.errors(), std::vector<std::string>{sobol_too_large(refused)}) << refused;
    EXPECT_EQ(seed, refused);
    EXPECT_EQ(point, std::vector<float>(DIM, -1.0f)) << refused;
    capture.clear();
    std::vector<double> column(DIM, -1.0);
    i4_sobol_columns(&seed, 1, 0, column.data());
    EXPECT_EQ(capture.errors(), std::vector<std::string>{sobol_too_large(refused)}) << refused;
    EXPECT_EQ(seed, refused);
    EXPECT_EQ(column, std::vector<double>(DIM, -1.0)) << refused;
  }

  // A bulk draw that runs into the refused seed stops there, the points
  // before it written.
  capture.clear();
  seed = SOBOL_SEED_LARGEST - 1;
  std::vector<double> tail(static_cast<std::size_t>(DIM) * 4, -1.0);
  i4_sobol_columns(&seed, 4, 0, tail.data());
  EXPECT_EQ(capture.errors(), std::vector<std::string>{sobol_too_large(SOBOL_SEED_LARGEST + 1)});
  EXPECT_EQ(seed, SOBOL_SEED_LARGEST + 1);
  for (int k = 0; k < 4; k++) {
    const std::vector<float> point =
        sobol_point(directions, static_cast<std::uint32_t>(SOBOL_SEED_LARGEST - 1 + k));
    for (int d = 0; d < DIM; d++) {
      EXPECT_EQ(tail[k + static_cast<std::size_t>(d) * 4], k < 2 ? static_cast<double>(point[d]) : -1.0)
          << "point " << k << ", dimension " << d;
    }
  }
  i4_sobol_stop();

  // The largest seed as the first draw of a fresh start.
  capture.clear();
  i4_sobol_start(DIM);
  seed = SOBOL_SEED_LARGEST;
  std::vector<float> point(DIM);
  i4_sobol(&seed, point.data());
  EXPECT_EQ(point, sobol_point(directions, SOBOL_SEED_LARGEST));
  EXPECT_EQ(seed, SOBOL_SEED_LARGEST + 1);
  EXPECT_TRUE(capture.errors().empty());
}

namespace {

// The radical inverse of halton(i, r) for one dimension: n in 32-bit
// wrapping arithmetic, digits of truncating division added least
// significant first.
double halton_reference(int i, int base, int seed, int leap) {
  std::int32_t n = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(leap));
  double x = 1.0 / base;
  double r = 0.0;
  while (n != 0) {
    r = static_cast<double>(n % base) * x + r;
    n = n / base;
    x = x / base;
  }
  return r;
}

// Both Halton modules are stopped before and after each test, quietly.
class HaltonEdges : public ::testing::Test {
 protected:
  void SetUp() override { stop_quietly(); }
  void TearDown() override { stop_quietly(); }
  static void stop_quietly() {
    if (halton_isstart()) halton_stop();
    if (reversehalton_isstart()) reversehalton_stop();
  }
};

}  // namespace

// Bulk draws around the 32-bit limit: runs whose numbers end exactly at
// INT_MAX, runs across it into negative numbers, and indices that wrap,
// each coordinate checked against the formula.
TEST_F(HaltonEdges, IndicesNearThe32BitLimit) {
  const std::vector<int> bases = {2, 3, 5, 1613, 0};
  const std::vector<int> seeds = {0, 7, INT_MAX - 1000, 0, 123456789};
  const std::vector<int> leaps = {1, 1, 1, 1, 65537};
  const int dim = static_cast<int>(bases.size());
  std::vector<int> in_use = bases;
  in_use[4] = 11;  // the fifth prime
  const struct {
    const char *name;
    int first, n, leap;
  } cases[] = {
      {"up to INT_MAX", INT_MAX - 4999, 5000, 0},  {"up to INT_MAX with a leap", INT_MAX - 3 * 999, 1000, 2},
      {"across INT_MAX", INT_MAX - 2000, 4000, 0}, {"the index wraps", INT_MAX - 10, 300, 0},
      {"from INT_MIN", INT_MIN, 3000, 0},          {"up to -1 and 0", -2500, 2501, 0},
  };
  channel_capture capture;
  halton_start(dim, bases.data(), seeds.data(), leaps.data());
  ASSERT_TRUE(capture.errors().empty());
  for (const auto &c : cases) {
    std::vector<double> out(static_cast<std::size_t>(dim) * c.n, -1.0);
    halton_columns(c.first, c.n, c.leap, out.data());
    int wrong = 0;
    std::uint32_t index = static_cast<std::uint32_t>(c.first);
    for (int k = 0; k < c.n; k++, index += 1u + static_cast<std::uint32_t>(c.leap)) {
      const int i = static_cast<int>(index);
      for (int d = 0; d < dim; d++) {
        const double expected = halton_reference(i, in_use[d], seeds[d], leaps[d]);
        if (out[k + static_cast<std::size_t>(d) * c.n] != expected && wrong++ < 5) {
          ADD_FAILURE() << c.name << ": index " << i << ", dimension " << d;
        }
      }
      if (k % 997 == 0) {
        std::vector<double> point(dim, -1.0);
        halton(i, point.data());
        for (int d = 0; d < dim; d++)
          EXPECT_EQ(point[d], out[k + static_cast<std::size_t>(d) * c.n]) << c.name;
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  EXPECT_TRUE(capture.errors().empty());
  halton_stop();
}

namespace {

// The reverse radical inverse of reversehalton(i, r): each nonzero digit a
// of i becomes b - a; an index of 0 or below gives 0.
double reverse_halton_reference(int i, int base) {
  int n = i;
  double x = 1.0 / base;
  double s = 0.0;
  while (n > 0) {
    const int a = n % base;
    n = n / base;
    if (a != 0) s = s + static_cast<double>(base - a) * x;
    x = x / base;
  }
  return s;
}

}  // namespace

// The same around the 32-bit limit for the reverse Halton module: runs that
// end at INT_MAX, and runs whose index wraps into the negative indices,
// which give zeros.
TEST_F(HaltonEdges, ReverseHaltonIndicesNearThe32BitLimit) {
  const std::vector<int> bases = {2, 3, 7, 1613, 65521};
  const int dim = static_cast<int>(bases.size());
  const struct {
    const char *name;
    int first, n, leap;
  } cases[] = {
      {"up to INT_MAX", INT_MAX - 4999, 5000, 0}, {"up to INT_MAX with a leap", INT_MAX - 4 * 499, 500, 3},
      {"the index wraps", INT_MAX - 100, 300, 0}, {"the index wraps with a leap", INT_MAX - 50, 40, 6},
      {"from INT_MIN", INT_MIN, 50, 0},
  };
  channel_capture capture;
  reversehalton_start(dim, bases.data());
  ASSERT_TRUE(capture.errors().empty());
  for (const auto &c : cases) {
    std::vector<double> out(static_cast<std::size_t>(dim) * c.n, -1.0);
    reversehalton_columns(c.first, c.n, c.leap, out.data());
    int wrong = 0;
    std::uint32_t index = static_cast<std::uint32_t>(c.first);
    for (int k = 0; k < c.n; k++, index += 1u + static_cast<std::uint32_t>(c.leap)) {
      const int i = static_cast<int>(index);
      for (int d = 0; d < dim; d++) {
        if (out[k + static_cast<std::size_t>(d) * c.n] != reverse_halton_reference(i, bases[d]) &&
            wrong++ < 5) {
          ADD_FAILURE() << c.name << ": index " << i << ", dimension " << d;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
  EXPECT_TRUE(capture.errors().empty());
  reversehalton_stop();
}

namespace {

// Each object at the end of its range: the last points drawn in bulk equal
// the same points drawn one at a time, the index stops one past index_max(),
// a draw past it throws and writes nothing, and seeking is bounded the same.
// (A halton range reaches the top of the 64-bit range, where a leap that
// would carry the index past it is refused.)
// The index after a draw is index() + n * (1 + leap); the objects that
// follow the one range rule (clamps) refuse a draw only when its last point
// passes index_max() and stop the index at index_max() + 1.
template <typename generator>
void expect_index_max_edge(const char *name, const generator &fresh, bool clamps = false) {
  generator g = fresh;
  const std::uint64_t max = g.index_max();
  const int dim = g.dim();
  const struct {
    std::uint64_t first, n, leap;
  } runs[] = {{max - 7, 8, 0}, {max - 8, 3, 3}, {max, 1, 0}, {max - 5, 2, 4}};
  for (const auto &run : runs) {
    const std::string label = std::string(name) + ", from max - " + std::to_string(max - run.first) + ", " +
                              std::to_string(run.n) + " points, leap " + std::to_string(run.leap);
    g.seek(run.first);
    std::vector<double> bulk(static_cast<std::size_t>(dim) * run.n, -1.0);
    // Where the index would go; a draw whose index would leave the 64-bit
    // range is refused, writing nothing.
    const unsigned __int128 after = run.first + static_cast<unsigned __int128>(run.n) * (1 + run.leap);
    const unsigned __int128 last = after - (1 + run.leap);
    if (clamps ? last > max : after > UINT64_MAX) {
      EXPECT_THROW(g.draw(run.n, bulk.data(), ptseq::layout::rows, run.leap), ptseq::error) << label;
      EXPECT_EQ(bulk, std::vector<double>(bulk.size(), -1.0)) << label << ": a refused draw wrote";
      EXPECT_EQ(g.index(), run.first) << label;
      continue;
    }
    g.draw(run.n, bulk.data(), ptseq::layout::rows, run.leap);
    const std::uint64_t end = clamps ? max + 1 : static_cast<std::uint64_t>(after);
    EXPECT_EQ(g.index(), end) << label;
    for (std::uint64_t k = 0; k < run.n; k++) {
      generator one = fresh;
      one.seek(run.first + k * (1 + run.leap));
      std::vector<double> point(dim, -1.0);
      one.draw(1, point.data());
      EXPECT_EQ(point, std::vector<double>(bulk.begin() + k * dim, bulk.begin() + (k + 1) * dim))
          << label << ", point " << k;
    }
    std::vector<double> past(dim, -1.0);
    EXPECT_THROW(g.draw(1, past.data()), ptseq::error) << label;
    EXPECT_EQ(past, std::vector<double>(dim, -1.0)) << label << ": a refused draw wrote";
  }
  for (std::uint64_t leap : {std::uint64_t{1}, std::uint64_t{1} << 40, UINT64_MAX}) {
    g.seek(max - 1);
    std::vector<double> two(2 * static_cast<std::size_t>(dim), -1.0);
    EXPECT_THROW(g.draw(2, two.data(), ptseq::layout::rows, leap), ptseq::error) << name << ", leap " << leap;
    EXPECT_EQ(two, std::vector<double>(2 * static_cast<std::size_t>(dim), -1.0)) << name;
    EXPECT_EQ(g.index(), max - 1) << name << ": a refused draw moved the index";
  }
  if (max < UINT64_MAX - 1) {
    EXPECT_THROW(g.seek(max + 2), ptseq::error) << name;
  }
}

}  // namespace

TEST(ObjectEdges, EveryObjectAtItsIndexMax) {
  expect_index_max_edge("sobol", ptseq::sobol(7), true);
  expect_index_max_edge("sobol 62 bits", ptseq::sobol(7, ptseq::sobol_table::joe_kuo_2003, 62), true);
  expect_index_max_edge("halton", ptseq::halton(4, {2, 3, 5, 1613}), true);
  expect_index_max_edge("halton with offsets and steps", ptseq::halton(2, {3, 7}, {1000, 5}, {3, 1}), true);
  expect_index_max_edge("reverse halton", ptseq::reverse_halton(3), true);
  expect_index_max_edge("faure base 2", ptseq::faure(2), true);
  expect_index_max_edge("faure base 7", ptseq::faure(7), true);
  for (int base : {2, 3, 4, 49}) {
    expect_index_max_edge(("niederreiter base " + std::to_string(base)).c_str(), ptseq::niederreiter(3, base),
                          true);
  }
}
