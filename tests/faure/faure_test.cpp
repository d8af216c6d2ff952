/*
 * Runs the Faure generator through start, draw and stop, and checks its points, its error texts
 * and its cached tables. The generator is a single piece of process-wide state, so a start must be
 * matched by a stop before the next start, and the fixture restores the stopped state around each
 * of its tests. A draw reads the seed through a pointer and moves it on by one; a refused draw
 * leaves both the seed and the output untouched. Expected points come from a slow reference
 * computed here, and messages are read from the captured error channel. The last tests call the
 * helper routines directly and need no started generator.
 */
#include "faure/faure.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "faure/faure_internal.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

// Counts every allocation made through operator new, so that a test can see
// whether a draw allocates. They stay out of line: inlined, the compiler
// would pair malloc and free with the builtin new and delete and warn.
namespace {
// Tests use only the difference across one draw, so what the test framework allocates elsewhere
// does not matter.
long allocations = 0;
}
[[gnu::noinline]] void *operator new(std::size_t size) {
  allocations++;
  // A request for 0 bytes asks for 1, because malloc(0) may return null and that would be thrown
  // as a failed allocation.
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both forms of delete are replaced together, since the memory comes from malloc and has to go
// back through free.
[[gnu::noinline]] void operator delete(void *p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// Lies outside [0, 1), so no coordinate can equal it, and it is exact in binary, so an untouched
// slot can be tested with plain equality.
const double SENTINEL = -7.5;

// Independent reference for the point of a seed: digits by repeated
// division, exact binomials from Pascal's triangle in 64 bits reduced
// modulo q only after each sum, a fresh digit vector per coordinate; the
// doubles are formed in the generator's order of operations.
std::vector<double> reference_point(int q, int dim, int64_t seed) {
  // Any negative seed becomes q^4 - 1, four digits all equal to q - 1; for q = 2 that is 15.
  if (seed < 0) seed = int64_t{q} * q * q * q - 1;
  std::vector<int64_t> d;
  // The body runs at least once, so seed 0 yields the single digit 0 and top is 0 rather than -1.
  do {
    d.push_back(seed % q);
    seed /= q;
  } while (seed > 0);
  const int top = static_cast<int>(d.size()) - 1;
  std::vector<std::vector<int64_t>> c(top + 1, std::vector<int64_t>(top + 1, 0));
  for (int n = 0; n <= top; n++) {
    c[n][0] = 1;
    for (int k = 1; k <= n; k++) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
  }
  const double qd = q;
  std::vector<double> r(dim);
  double z = static_cast<double>(d[top]);
  // Horner's rule from the top digit down. Seed 6 in base 2 has the digits 0, 1, 1 from the lowest
  // up: z goes 1, 1.5, 0.75, and the last division gives 0.375.
  for (int j = top - 1; j >= 0; j--) z = static_cast<double>(d[j]) + z / qd;
  r[0] = z / qd;
  // Each coordinate applies the Pascal matrix to the digits of the one before it. Seed 2 in base 2
  // has digits 0, 1; they become 1, 1, so the second coordinate is 1/2 + 1/4 = 3/4.
  for (int i = 1; i < dim; i++) {
    std::vector<int64_t> next(top + 1);
    double x = 1.0 / qd, value = 0.0;
    for (int j = 0; j <= top; j++) {
      int64_t sum = 0;
      // Starts at k = j because C(k, j) is 0 for smaller k.
      for (int k = j; k <= top; k++) sum += d[k] * c[k][j];
      next[j] = sum % q;
      // The terms are added from digit 0 up, with x shrunk by repeated division. Another order, or
      // x taken from a power, could round differently and break the exact comparisons.
      value = static_cast<double>(next[j]) * x + value;
      x = x / qd;
    }
    r[i] = value;
    d = next;
  }
  return r;
}

// The largest power of q not above INT_MAX.
int64_t largest_power(int q) {
  // Needs q of at least 2, as q = 1 would loop forever. The 64-bit p lets p * q pass INT_MAX
  // without overflow: for q = 2 the loop stops at 2^30.
  int64_t p = q;
  while (p * q <= INT_MAX) p *= q;
  return p;
}

// Stops the generator on both sides of a test, because a failed ASSERT leaves the test body before
// its own stop. The dimension survives a stop, so a test must not assume that it starts out unset.
class Faure : public ::testing::Test {
 protected:
  void SetUp() override {
    // Guarded, since stopping a generator that is not started reports an error.
    if (faure_isstart()) faure_stop();
    capture.clear();
  }
  void TearDown() override {
    if (faure_isstart()) faure_stop();
  }
  channel_capture capture;
};

TEST_F(Faure, DefaultBaseTwoGivesTheFirstNinePoints) {
  faure_start(2, 0);
  ASSERT_EQ(faure_baseget(), 2);
  // These fractions are all exact in binary, which is why the coordinates are compared with
  // equality and no tolerance.
  const double expected[9][2] = {{0, 0},           {1. / 2, 1. / 2}, {1. / 4, 3. / 4},
                                 {3. / 4, 1. / 4}, {1. / 8, 5. / 8}, {5. / 8, 1. / 8},
                                 {3. / 8, 3. / 8}, {7. / 8, 7. / 8}, {1. / 16, 15. / 16}};
  for (int s = 0; s <= 8; s++) {
    int seed = s;
    double r[2];
    faure(&seed, r);
    EXPECT_EQ(r[0], expected[s][0]) << "seed " << s;
    EXPECT_EQ(r[1], expected[s][1]) << "seed " << s;
    EXPECT_EQ(seed, s + 1) << "seed " << s;
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(Faure, DefaultBaseThreePoints) {
  faure_start(3, 0);
  ASSERT_EQ(faure_baseget(), 3);
  // Ninths and twenty-sevenths are not exact in binary, hence the tolerance below. Seed 3 has
  // digits 0, 1, giving 1/9; the next coordinates have digits 1, 1 and 2, 1, giving 4/9 and 7/9.
  struct {
    int seed;
    double point[3];
  } cases[] = {{3, {1. / 9, 4. / 9, 7. / 9}}, {9, {1. / 27, 16. / 27, 13. / 27}}};
  for (auto &c : cases) {
    int seed = c.seed;
    double r[3];
    faure(&seed, r);
    for (int i = 0; i < 3; i++)
      EXPECT_NEAR(r[i], c.point[i], 1e-15) << "seed " << c.seed << " coordinate " << i;
    EXPECT_EQ(seed, c.seed + 1);
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(Faure, PointsMatchTheReferenceBitForBit) {
  // Primes small and large, and two bases that are not prime (accepted as given).
  for (int dim : {1, 6}) {
    for (int q : {2, 3, 5, 7, 13, 4, 211, 215, 1289, 46337, 46340}) {
      faure_start(dim, q);
      ASSERT_EQ(faure_baseget(), q);
      const int64_t limit = largest_power(q);
      // Sits on both sides of the steps from one digit to two and from two to three, and ends with
      // the last seed the base accepts and a negative one. The products are 64-bit because q * q *
      // q * q would overflow int for the large bases.
      std::vector<int64_t> seeds = {0,     1,       q - 1,     q, q + 1, int64_t{q} * q - 1, int64_t{q} * q,
                                    12345, 1000000, limit - 1, -1};
      for (int64_t s64 : seeds) {
        // Skips what the draw would refuse. A negative seed moves on to q^4, which fits an int up
        // to q = 215 (2136750625) but not for 216 (2176782336).
        if (s64 >= limit || (s64 < 0 && q > 215)) continue;
        int seed = static_cast<int>(s64);
        // One slot past the point, which the draw must leave alone.
        std::vector<double> r(dim + 1, SENTINEL);
        faure(&seed, r.data());
        const std::vector<double> expected = reference_point(q, dim, s64);
        for (int i = 0; i < dim; i++) {
          EXPECT_EQ(r[i], expected[i])
              << "dim " << dim << " base " << q << " seed " << s64 << " coordinate " << i;
          EXPECT_TRUE(r[i] >= 0.0 && r[i] < 1.0)
              << "dim " << dim << " base " << q << " seed " << s64 << " coordinate " << i;
        }
        EXPECT_EQ(r[dim], SENTINEL) << "dim " << dim << " base " << q << " seed " << s64;
        const int64_t used = s64 < 0 ? int64_t{q} * q * q * q - 1 : s64;
        EXPECT_EQ(seed, used + 1) << "dim " << dim << " base " << q << " seed " << s64;
      }
      // Needed before the next base, because a start on a started generator is refused.
      faure_stop();
    }
  }
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
}

TEST_F(Faure, NegativeSeedStandsForTheLastFourDigitSeed) {
  faure_start(3, 0);
  // The size of a negative seed plays no part: -5 is drawn as 3^4 - 1 = 80, and the seed comes
  // back as 81.
  int seed = -5;
  double r[3];
  faure(&seed, r);
  EXPECT_EQ(seed, 81);
  int again = 80;
  double r80[3];
  faure(&again, r80);
  for (int i = 0; i < 3; i++) EXPECT_EQ(r[i], r80[i]) << "coordinate " << i;
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(Faure, FailedStartsReportAndLeaveTheGeneratorStarted) {
  // The last two fields show how far a start got. A refused dimension keeps the former 7, while a
  // refused base comes after the new dimension is stored. A base of -1 means none was set, and
  // -13499 is the failure value of PRIME_GE kept as the base.
  struct {
    const char *name;
    int dim, base;
    std::string text;
    int dim_after, base_after;
  } cases[] = {
      {"dimension 0", 0, 0,
       "faure - faure_start - Fatal Error\n  The spatial dimension DIM_NUM is lower than 1.\n"
       "  But this input value is DIM_NUM = 0\n",
       7, -1},
      {"negative dimension", -3, 5,
       "faure - faure_start - Fatal Error\n  The spatial dimension DIM_NUM is lower than 1.\n"
       "  But this input value is DIM_NUM = -3\n",
       7, -1},
      {"negative base", 3, -2, "faure - faure_baseset - Error!\n  New base -2 is negative.\n", 3, -1},
      {"no tabled prime", 13500, 0, "faure - FAURE - Error!\n  PRIME_GE failed.\n", 13500, -13499},
      {"far beyond the table", INT_MAX, 0, "faure - FAURE - Error!\n  PRIME_GE failed.\n", INT_MAX, -13499},
  };
  for (auto &c : cases) {
    // A complete run first, so that the former dimension is known.
    faure_start(7, 0);
    faure_stop();
    capture.clear();

    faure_start(c.dim, c.base);
    EXPECT_EQ(capture.last_error(), c.text) << c.name;
    // A failed start still counts as started, so the caller has to stop it before trying again.
    EXPECT_TRUE(faure_isstart()) << c.name;
    EXPECT_EQ(faure_dimget(), c.dim_after) << c.name;
    EXPECT_EQ(faure_baseget(), c.base_after) << c.name;

    // Drawing now must neither divide by zero nor write into r.
    capture.clear();
    int seed = 5;
    double r[4] = {SENTINEL, SENTINEL, SENTINEL, SENTINEL};
    faure(&seed, r);
    EXPECT_EQ(capture.last_error(),
              "faure - FAURE - Error!\n  Startup failed; stop the generator and start it again.\n")
        << c.name;
    EXPECT_EQ(seed, 5) << c.name;
    for (double v : r) EXPECT_EQ(v, SENTINEL) << c.name;

    capture.clear();
    // Even valid arguments are refused here, and the state left by the failed start stays as it
    // was.
    faure_start(2, 0);
    EXPECT_EQ(capture.last_error(), "faure - faure_startup - Error!\n  Startup is already done.\n") << c.name;
    EXPECT_EQ(faure_dimget(), c.dim_after) << c.name;
    EXPECT_EQ(faure_baseget(), c.base_after) << c.name;

    capture.clear();
    // Stopping after a failed start is an ordinary stop: it reports nothing, resets the base to -1
    // and keeps the dimension.
    faure_stop();
    EXPECT_TRUE(capture.errors().empty()) << c.name;
    EXPECT_FALSE(faure_isstart()) << c.name;
    EXPECT_EQ(faure_baseget(), -1) << c.name;
    EXPECT_EQ(faure_dimget(), c.dim_after) << c.name;
  }
}

TEST_F(Faure, SecondStartChangesNothing) {
  faure_start(3, 5);
  faure_start(4, 0);
  EXPECT_EQ(capture.last_error(), "faure - faure_startup - Error!\n  Startup is already done.\n");
  EXPECT_EQ(faure_dimget(), 3);
  EXPECT_EQ(faure_baseget(), 5);
  capture.clear();
  int seed = 7;
  double r[3];
  faure(&seed, r);
  // The point must still be that of the first start, base 5 in 3 dimensions.
  const std::vector<double> expected = reference_point(5, 3, 7);
  for (int i = 0; i < 3; i++) EXPECT_EQ(r[i], expected[i]) << "coordinate " << i;
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(Faure, DrawAndStopWhenNotStarted) {
  // A full start and stop first, so that the test covers a generator that has run before and
  // already holds a dimension.
  faure_start(2, 0);
  faure_stop();
  capture.clear();

  int seed = 3;
  double r[2] = {SENTINEL, SENTINEL};
  faure(&seed, r);
  EXPECT_EQ(capture.last_error(), "faure - FAURE - Error!\n  Startup is not done.\n");
  EXPECT_EQ(seed, 3);
  EXPECT_EQ(r[0], SENTINEL);
  EXPECT_EQ(r[1], SENTINEL);

  capture.clear();
  faure_stop();
  EXPECT_EQ(capture.last_error(), "faure - faure_stop - Error!\n  Shutdown is already done.\n");
  EXPECT_FALSE(faure_isstart());
}

TEST_F(Faure, StopReleasesTablesAndKeepsTheDimension) {
  faure_start(5, 0);
  EXPECT_EQ(faure_baseget(), 5);
  EXPECT_EQ(faure_dimget(), 5);
  int seed = 30;
  double r[5];
  faure(&seed, r);
  // 30 is 110 in base 5, so the top digit is number 2, the table holds 3 x 3 entries and the digit
  // buffer 3.
  EXPECT_EQ(ptseq::faure_top_digit_cached(), 2);
  EXPECT_EQ(ptseq::faure_binomial().size(), 9u);
  EXPECT_EQ(ptseq::faure_digits().size(), 3u);

  faure_stop();
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_FALSE(faure_isstart());
  EXPECT_EQ(faure_baseget(), -1);
  EXPECT_EQ(faure_dimget(), 5);
  EXPECT_EQ(ptseq::faure_top_digit_cached(), -1);
  // Checks capacity and not size, because a vector that is merely cleared would keep its storage.
  EXPECT_EQ(ptseq::faure_binomial().capacity(), 0u);
  EXPECT_EQ(ptseq::faure_digits().capacity(), 0u);

  // A new run rebuilds from scratch, here with another base.
  faure_start(2, 0);
  seed = 30;
  faure(&seed, r);
  const std::vector<double> expected = reference_point(2, 2, 30);
  EXPECT_EQ(r[0], expected[0]);
  EXPECT_EQ(r[1], expected[1]);
  // 30 is 11110 in base 2, so the top digit is number 4; a table kept from the first run would
  // have been for 2.
  EXPECT_EQ(ptseq::faure_top_digit_cached(), 4);
}

TEST_F(Faure, TableIsRebuiltOnlyWhenTheDigitCountChanges) {
  faure_start(4, 3);
  // The order of the rows matters, as each depends on the digit count left by the one before.
  // Going from 26 to 0 shrinks the table and allocates too, and -1 is drawn as 80, which is 2222
  // in base 3, so 27 (1000) can reuse its table.
  struct {
    int seed;
    int top_digit;
    bool allocates;
  } draws[] = {
      {3, 1, true}, {4, 1, false}, {8, 1, false}, {9, 2, true},   {26, 2, false},
      {0, 0, true}, {2, 0, false}, {-1, 3, true}, {27, 3, false}, {1, 0, true},
  };
  for (auto &d : draws) {
    int seed = d.seed;
    double r[4];
    // Only the draw lies between the two readings, so that allocations made by the checks are not
    // counted.
    long before = allocations;
    faure(&seed, r);
    long made = allocations - before;
    EXPECT_EQ(ptseq::faure_top_digit_cached(), d.top_digit) << "seed " << d.seed;
    EXPECT_EQ(ptseq::faure_binomial(), ptseq::binomial_mod_table(3, d.top_digit, d.top_digit))
        << "seed " << d.seed;
    EXPECT_EQ(ptseq::faure_digits().size(), static_cast<size_t>(d.top_digit + 1)) << "seed " << d.seed;
    if (d.allocates) {
      EXPECT_GT(made, 0) << "seed " << d.seed;
    } else {
      EXPECT_EQ(made, 0) << "seed " << d.seed;
    }
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(Faure, BaseOneIsAcceptedButCannotDraw) {
  // The start takes base 1 without complaint and the refusal comes at the draw: dividing by 1
  // would never use up the digits of a seed.
  faure_start(2, 1);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(faure_baseget(), 1);
  int seed = 4;
  double r[2] = {SENTINEL, SENTINEL};
  faure(&seed, r);
  EXPECT_EQ(capture.last_error(), "faure - FAURE - Error!\n  Base 1 is lower than 2.\n");
  EXPECT_EQ(seed, 4);
  EXPECT_EQ(r[0], SENTINEL);
  EXPECT_EQ(r[1], SENTINEL);
}

TEST_F(Faure, SeedsBeyondTheIntegerRangeAreRefused) {
  // The limit is the largest power of the base that fits an int, and the rows take the last seed
  // below it and the limit itself, for example 3^19 = 1162261467 for base 3. Staying below it also
  // means that the seed plus one still fits.
  struct {
    int base, seed;
    std::string text;  // "" when the seed is drawn
  } cases[] = {
      {2, (1 << 30) - 1, ""},
      {2, 1 << 30,
       "faure - FAURE - Error!\n  Seed 1073741824 is too large for base 2: it must be below 1073741824.\n"},
      {2, INT_MAX,
       "faure - FAURE - Error!\n  Seed 2147483647 is too large for base 2: it must be below 1073741824.\n"},
      {3, 1162261466, ""},
      {3, 1162261467,
       "faure - FAURE - Error!\n  Seed 1162261467 is too large for base 3: it must be below 1162261467.\n"},
      {46340, 46340 * 46340 - 1, ""},
      {46340, 46340 * 46340,
       "faure - FAURE - Error!\n  Seed 2147395600 is too large for base 46340: it must be below "
       "2147395600.\n"},
      {INT_MAX, INT_MAX - 1, ""},
      {INT_MAX, INT_MAX,
       "faure - FAURE - Error!\n  Seed 2147483647 is too large for base 2147483647: it must be below "
       "2147483647.\n"},
      {2, INT_MIN, ""},
      {215, -1, ""},
      {216, -1,
       "faure - FAURE - Error!\n  A negative seed needs a base of at most 215, but the base is 216.\n"},
      {INT_MAX, INT_MIN,
       "faure - FAURE - Error!\n  A negative seed needs a base of at most 215, but the base is "
       "2147483647.\n"},
  };
  const int DIM = 3;
  for (auto &c : cases) {
    faure_start(DIM, c.base);
    // Cleared after the start, so that what is captured belongs to the draw alone.
    capture.clear();
    int seed = c.seed;
    std::vector<double> r(DIM, SENTINEL);
    faure(&seed, r.data());
    if (c.text.empty()) {
      EXPECT_TRUE(capture.errors().empty()) << "base " << c.base << " seed " << c.seed;
      const std::vector<double> expected = reference_point(c.base, DIM, c.seed);
      for (int i = 0; i < DIM; i++) EXPECT_EQ(r[i], expected[i]) << "base " << c.base << " seed " << c.seed;
      // For base 2 and INT_MIN this is 15, so the seed comes back as 16.
      const int64_t used = c.seed < 0 ? int64_t{c.base} * c.base * c.base * c.base - 1 : c.seed;
      EXPECT_EQ(seed, used + 1) << "base " << c.base << " seed " << c.seed;
    } else {
      EXPECT_EQ(capture.last_error(), c.text) << "base " << c.base << " seed " << c.seed;
      EXPECT_EQ(seed, c.seed) << "base " << c.base << " seed " << c.seed;
      for (double v : r) EXPECT_EQ(v, SENTINEL) << "base " << c.base << " seed " << c.seed;
    }
    faure_stop();
  }
}

TEST(FaureRoutines, PrimeGeIsTheSmallestTabledPrimeNotBelow) {
  // Anything up to 2 gives 2. Past 13499, the last prime in the table, the result is -13499, a
  // negative value that callers must check for.
  struct {
    int n, expected;
  } cases[] = {{INT_MIN, 2},   {-5, 2},        {0, 2},          {1, 2},           {2, 2},
               {3, 3},         {4, 5},         {8, 11},         {13, 13},         {14, 17},
               {13498, 13499}, {13499, 13499}, {13500, -13499}, {INT_MAX, -13499}};
  for (auto c : cases) EXPECT_EQ(ptseq::PRIME_GE(c.n), c.expected) << "n = " << c.n;

  // Every n up to the largest tabled prime, against a sieve.
  const int TOP = 13499;
  std::vector<bool> composite(TOP + 1, false);
  for (int p = 2; p * p <= TOP; p++)
    if (!composite[p])
      for (int m = p * p; m <= TOP; m += p) composite[m] = true;
  int next = TOP;
  // Going down, next always holds the smallest prime not below n; it starts out right because
  // 13499 is itself prime. The loop ends at 3 because the sieve never marks 0 and 1 as composite;
  // the small values are in the list above.
  for (int n = TOP; n >= 3; n--) {
    if (!composite[n]) next = n;
    ASSERT_EQ(ptseq::PRIME_GE(n), next) << "n = " << n;
  }
}

TEST(FaureRoutines, FloorLog) {
  // Signs are ignored on both sides, and a zero i or a base of magnitude below 2 gives 0. 26 in
  // base 3 gives 2, since 9 <= 26 < 27. INT_MIN counts as 2^31 and gives 31, although its
  // magnitude does not fit an int.
  struct {
    int i, j, expected;
  } cases[] = {
      {0, 2, 0},
      {1, 2, 0},
      {2, 2, 1},
      {7, 2, 2},
      {8, 2, 3},
      {-8, 2, 3},
      {8, -2, 3},
      {2, 3, 0},
      {8, 3, 1},
      {9, 3, 2},
      {26, 3, 2},
      {27, 3, 3},
      {5, 1, 0},
      {5, 0, 0},
      {5, -1, 0},
      {4, 5, 0},
      {5, 5, 1},
      {INT_MAX, 2, 30},
      {INT_MIN, 2, 31},
      {INT_MAX, INT_MAX, 1},
      {INT_MIN, INT_MIN, 1},
  };
  for (auto c : cases)
    EXPECT_EQ(ptseq::i4_floor_log(c.i, c.j), c.expected) << "i = " << c.i << ", j = " << c.j;
}

TEST(FaureRoutines, BinomialTableModQ) {
  // Columns of the table for q = 5, m = n = 4.
  const int columns[5][5] = {
      {1, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, {0, 0, 1, 3, 1}, {0, 0, 0, 1, 4}, {0, 0, 0, 0, 1}};
  // Entry (i, j) is C(i, j) modulo q, stored column by column at i + j * (m + 1). C(4, 2) = 6
  // leaves 1 modulo 5 and sits at 4 + 2 * 5 = 14.
  std::vector<int> t = ptseq::binomial_mod_table(5, 4, 4);
  ASSERT_EQ(t.size(), 25u);
  for (int j = 0; j < 5; j++)
    for (int i = 0; i < 5; i++) EXPECT_EQ(t[i + j * 5], columns[j][i]) << "entry (" << i << ", " << j << ")";

  // Rectangular tables against binomials computed exactly.
  struct {
    // m is the last row and n the last column, so the table has (m + 1) * (n + 1) entries. The
    // shapes include more columns than rows, where entries with j > i must be 0, and the single
    // entry of m = n = 0.
    int q, m, n;
  } shapes[] = {{3, 3, 5}, {3, 6, 2}, {2, 10, 10}, {7, 0, 0}, {13, 8, 1}};
  for (auto s : shapes) {
    std::vector<int> table = ptseq::binomial_mod_table(s.q, s.m, s.n);
    ASSERT_EQ(table.size(), static_cast<size_t>((s.m + 1) * (s.n + 1)))
        << "q " << s.q << " m " << s.m << " n " << s.n;
    for (int j = 0; j <= s.n; j++) {
      for (int i = 0; i <= s.m; i++) {
        int64_t c = 0;
        if (j <= i) {
          c = 1;
          // The division is exact at each step, because c is then C(i - j + k, k). For i = 5, j =
          // 2 it goes 4, then 4 * 5 / 2 = 10.
          for (int k = 1; k <= j; k++) c = c * (i - j + k) / k;
        }
        EXPECT_EQ(table[i + j * (s.m + 1)], c % s.q)
            << "q " << s.q << " m " << s.m << " n " << s.n << " entry (" << i << ", " << j << ")";
      }
    }
  }
}

}  // namespace
