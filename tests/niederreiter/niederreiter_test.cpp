/*
 * Exercises the program-wide Niederreiter generator through its free functions: start, draw, the
 * getters and stop. Its state is shared by every test, and a start is refused while an earlier one
 * is still in force, so tests that start more than once stop in between, even after a start that
 * reported an error. Table files are generated once and then read by the starts. Results are
 * checked against literal points, points evaluated from the generator matrices, matrices
 * recomputed with integer residues, and box counts. Reports are read from a channel_capture, which
 * is cleared before a later check would otherwise see an old message.
 */
#include "niederreiter/niederreiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "niederreiter/gfpoly_internal.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter_engine_internal.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using nied_test::temp_dir;
// Bound once, before any field is set up. The tests read Q and the tables through it after a
// start, so it must refer to the live field and not to a copy taken at load.
static const ptseq::gf_field &field = ptseq::current_field();
using ptseq_test::channel_capture;

namespace {

// The getters as the program found them before any test ran.
struct recorded {
  int dim_num, base, skip;
  bool started;
};
// Filled during static initialization, before main, so the values don't depend on which tests run
// or in which order. The initializers follow the order of the fields.
const recorded at_load = {niederreiter_dim_num_get(), niederreiter_base_get(), niederreiter_skip_get(),
                          niederreiter_isstart()};

// Both table files, written once for the whole program.
struct table_files {
  // Must stay the first member: members are initialized in declaration order, and both paths below
  // are built from it.
  temp_dir dir;
  std::string arith = dir.file("gfarit.txt");
  std::string plys = dir.file("gfplys.txt");
  // The order matters, since gfplys is handed the path that gfarit has just written. EXPECT is
  // used because the ASSERT macros cannot return from a constructor.
  table_files() {
    EXPECT_EQ(ptseq::gfarit(arith.c_str()), 1);
    EXPECT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  }
};
const table_files &files() {
  // Built on the first call, inside a running test, so a failed generation is reported there.
  // Later calls reuse the same files.
  static table_files made;
  return made;
}

// The final false means the existing table files are read and not rewritten; the regeneration test
// passes true instead.
void start(int dim, int base, int skip) {
  niederreiter_start(dim, base, skip, files().arith.c_str(), files().plys.c_str(), false);
}

// The fill of -1 lies outside the range of coordinates, so an entry the generator did not write
// shows up. The generator gets a bare pointer, so dim must be at least the dimension it was
// started with.
std::vector<double> draw(int dim) {
  std::vector<double> point(dim, -1.0);
  niederreiter(point.data());
  return point;
}

class Niederreiter : public nied_test::stopped_generator {};

}  // namespace

// Looks at the snapshot and not at the getters, because a stop keeps the recorded values and an
// earlier test may have left its own there.
TEST_F(Niederreiter, AtLoadNothingIsRecordedAndDrawOrStopWhileStoppedReport) {
  EXPECT_EQ(at_load.dim_num, 0);
  EXPECT_EQ(at_load.base, 0);
  EXPECT_EQ(at_load.skip, 0);
  EXPECT_FALSE(at_load.started);

  channel_capture capture;
  std::vector<double> point = draw(3);
  EXPECT_EQ(capture.last_error(), "niederreiter - niederreiter - Error!\n  Startup is not done.\n");
  EXPECT_EQ(point, std::vector<double>(3, -1.0)) << "a refused draw writes nothing";
  capture.clear();
  niederreiter_stop();
  EXPECT_EQ(capture.last_error(), "niederreiter - niederreiter_stop - Error!\n  Startup is not done.\n");
}

// The skip case ties two lists together: with skip 5 the first draws are entries 5 and 6 of the
// plain base 2 list, (0.625, 0.125) and (0.375, 0.375).
TEST_F(Niederreiter, PrintedSequencesOfBasesTwoThreeAndFour) {
  const struct {
    const char *name;
    int dim, base, skip;
    std::vector<std::vector<double>> points;
  } cases[] = {
      {"base 2",
       2,
       2,
       0,
       {{0, 0},
        {0.5, 0.5},
        {0.25, 0.75},
        {0.75, 0.25},
        {0.125, 0.625},
        {0.625, 0.125},
        {0.375, 0.375},
        {0.875, 0.875},
        {0.0625, 0.9375}}},
      {"base 2, skip 5", 2, 2, 5, {{0.625, 0.125}, {0.375, 0.375}}},
      {"base 3",
       3,
       3,
       0,
       {{0, 0, 0},
        {1. / 3, 1. / 3, 1. / 3},
        {2. / 3, 2. / 3, 2. / 3},
        {1. / 9, 7. / 9, 4. / 9},
        {4. / 9, 1. / 9, 7. / 9},
        {7. / 9, 4. / 9, 1. / 9}}},
      {"base 4",
       4,
       4,
       0,
       {{0, 0, 0, 0},
        {0.25, 0.25, 0.25, 0.25},
        {0.5, 0.5, 0.5, 0.5},
        {0.75, 0.75, 0.75, 0.75},
        {0.0625, 0.3125, 0.5625, 0.8125},
        {0.3125, 0.0625, 0.8125, 0.5625}}},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    start(c.dim, c.base, c.skip);
    // The message after the assertion is evaluated only on failure, when the list has an element,
    // so front() is never called on an empty list.
    ASSERT_TRUE(capture.errors().empty()) << c.name << ": " << capture.errors().front();
    EXPECT_EQ(niederreiter_dim_num_get(), c.dim);
    EXPECT_EQ(niederreiter_base_get(), c.base);
    EXPECT_EQ(niederreiter_skip_get(), c.skip);
    for (std::size_t n = 0; n < c.points.size(); ++n) {
      std::vector<double> point = draw(c.dim);
      for (int i = 0; i < c.dim; ++i)
        EXPECT_NEAR(point[i], c.points[n][i], 1e-15) << c.name << ", point " << n;
    }
    niederreiter_stop();
  }
  EXPECT_TRUE(capture.errors().empty());
}

// The arguments of nied_gen_matrix are counter digit r, dimension i, output digit j. In dimension
// 1 the entry is the binomial C(r, j) mod 2. For index 3, with digits 1 and 1, output digit 0 is 1
// + 1 = 0 and digit 1 is C(1, 1) = 1, which gives 0.25, the value printed for that point in the
// test above.
TEST_F(Niederreiter, BaseTwoMatricesAreIdentityAndPascalModTwo) {
  channel_capture capture;
  start(2, 2, 0);
  ASSERT_EQ(ptseq::nied_digit_count(), 20);
  int pascal[20][20] = {};
  for (int r = 0; r < 20; ++r) {
    pascal[r][0] = 1;
    for (int j = 1; j <= r; ++j) pascal[r][j] = (pascal[r - 1][j - 1] + pascal[r - 1][j]) % 2;
  }
  for (int j = 0; j < 20; ++j) {
    for (int r = 0; r < 20; ++r) {
      EXPECT_EQ(ptseq::nied_gen_matrix(r, 0, j), j == r ? 1 : 0) << j << ", " << r;
      EXPECT_EQ(ptseq::nied_gen_matrix(r, 1, j), pascal[r][j]) << j << ", " << r;
    }
  }
  // Coordinate 0 is the base-2 radical inverse of the index.
  for (int n = 0; n < 5000; ++n) {
    double inverse = 0, weight = 0.5;
    // Index 6 has binary digits 0, 1, 1 from the lowest up, giving 0.25 + 0.125 = 0.375. Indices
    // below 5000 need at most 13 bits, so the sums are exact in a double and can be compared for
    // equality.
    for (int m = n; m > 0; m /= 2, weight /= 2) inverse += (m % 2) * weight;
    ASSERT_EQ(draw(2)[0], inverse) << n;
  }
  EXPECT_TRUE(capture.errors().empty());
}

// Each drawn point equals the one computed directly from the generator
// matrices and the digits of its index, in the fields' own arithmetic: the
// draw's incremental update through carries of every digit is exact.
TEST_F(Niederreiter, DrawsMatchThePointsComputedFromTheirIndex) {
  channel_capture capture;
  for (int base : {2, 3, 4, 8, 9, 25, 49}) {
    // Starts 7 before base^3, so the eighth draw has index base^3 and its step carries through
    // three digits at once. The 3 * base^2 draws then cross further carries of the two lowest
    // digits.
    const int dim = 50, skip = base * base * base - 7;
    start(dim, base, skip);
    ASSERT_TRUE(capture.errors().empty()) << base;
    const int Q = field.Q, digits = ptseq::nied_digit_count();
    for (int n = skip; n < skip + 3 * base * base; ++n) {
      std::vector<double> point = draw(dim);
      for (int i = 0; i < dim; ++i) {
        double expected = 0, weight = 1.0 / Q;
        for (int j = 0; j < digits; ++j, weight /= Q) {
          int digit = 0;
          int m = n;
          // Output digit j is the field sum over r of matrix entry times digit r of the index. The
          // tables are needed because in bases such as 4 or 9 the field's arithmetic is not
          // arithmetic modulo the base. Once m reaches 0 the remaining terms add nothing.
          for (int r = 0; r < digits; ++r, m /= Q)
            digit = field.gf_add[digit][field.gf_mul[ptseq::nied_gen_matrix(r, i, j)][m % Q]];
          expected += digit * weight;
        }
        ASSERT_NEAR(point[i], expected, 1e-12) << "base " << base << ", index " << n << ", dimension " << i;
      }
    }
    niederreiter_stop();
  }
}

// The polynomials of section Q of a polynomial-table file, coefficients
// constant term first.
std::vector<std::vector<int>> section_polynomials(const std::string &path, int Q) {
  // A section is its order followed by 50 polynomials, each a degree d and then d + 1
  // coefficients, so "1 0 1" is the polynomial x. Sections before the wanted one are parsed in
  // full, as nothing else tells where they end. An absent order gives an empty list, so callers
  // check the size.
  std::istringstream in(nied_test::read_file(path));
  std::vector<std::vector<int>> polys;
  for (int order; in >> order;) {
    for (int k = 0; k < 50; ++k) {
      int d = 0;
      in >> d;
      std::vector<int> c(d + 1);
      for (int &v : c) in >> v;
      if (order == Q) polys.push_back(c);
    }
    if (order == Q) break;
  }
  return polys;
}

// The generator matrices over the prime field GF(p) computed with integer
// residues: for output digit j, the power b = poly^(j / e + 1) and the
// sequence s with s[0 ... k-1] = 0, s[k ... m-1] = 1 (k = deg b - e,
// m = deg b) continued by the recurrence with characteristic polynomial b;
// the entry for counter digit r is s[j mod e + r].
std::vector<std::vector<int>> reference_matrix(int p, const std::vector<int> &poly, int digits) {
  // The degree e must be at least 1, as rows are grouped by j / e. With e = 2, rows 0 and 1 read s
  // from offsets 0 and 1 under poly, and rows 2 and 3 do the same under poly^2.
  const int e = static_cast<int>(poly.size()) - 1;
  std::vector<std::vector<int>> matrix(digits, std::vector<int>(digits));
  std::vector<int> b = {1}, s;
  for (int j = 0; j < digits; ++j) {
    // One more factor of poly is multiplied in at the start of each group of e rows, so b carries
    // over from group to group.
    if (j % e == 0) {
      std::vector<int> next(b.size() + e, 0);
      for (std::size_t x = 0; x < b.size(); ++x)
        for (int y = 0; y <= e; ++y) next[x + y] = (next[x + y] + b[x] * poly[y]) % p;
      b = next;
      const int m = static_cast<int>(b.size()) - 1, k = m - e;
      // The highest index read below is (e - 1) + (digits - 1), which this length covers.
      s.assign(m + digits + e, 0);
      for (int r = k; r < m; ++r) s[r] = 1;
      for (std::size_t r = m; r < s.size(); ++r) {
        int sum = 0;
        // Solves the recurrence for its newest term without dividing, which relies on b having
        // leading coefficient 1. For p = 2 and b = 1 + x^2, the start 0, 1 continues 0, 1, 0, 1,
        // which is C(r, 1) mod 2.
        for (int h = 0; h < m; ++h) sum = (sum + b[h] * s[r - m + h]) % p;
        // The outer remainder maps a sum of 0 to 0 and not to p; for p = 3 a sum of 1 becomes 2.
        s[r] = (p - sum) % p;
      }
    }
    for (int r = 0; r < digits; ++r) matrix[j][r] = s[j % e + r];
  }
  return matrix;
}

// Only prime bases appear, because reference_matrix computes with residues modulo p, which is not
// the arithmetic of fields such as GF(4).
TEST_F(Niederreiter, MatricesOfEveryDimensionInPrimeBases) {
  channel_capture capture;
  for (int base : {2, 3, 5, 7, 47}) {
    start(50, base, 0);
    ASSERT_TRUE(capture.errors().empty()) << base;
    const auto polys = section_polynomials(files().plys, base);
    ASSERT_EQ(polys.size(), 50u) << base;
    for (int i = 0; i < 50; ++i) {
      const auto expected = reference_matrix(base, polys[i], ptseq::nied_digit_count());
      for (int j = 0; j < ptseq::nied_digit_count(); ++j)
        for (int r = 0; r < ptseq::nied_digit_count(); ++r)
          ASSERT_EQ(ptseq::nied_gen_matrix(r, i, j), expected[j][r])
              << "base " << base << ", dimension " << i << ", digit " << j << ", counter digit " << r;
    }
    niederreiter_stop();
  }
}

// The first Q^m points of a Niederreiter sequence over irreducible
// polynomials of degrees e_i form a (t, m, s)-net, t = sum of (e_i - 1): every
// box of the first d_i base-Q digits in dimension i, with d_1 + ... + d_s =
// m - t, holds exactly Q^t points. This checks the matrices of polynomials of
// degree 2 and 3 (the powers and the moving window) against that property.
TEST_F(Niederreiter, FirstPointsFormNetsOfTheExpectedQuality) {
  const struct {
    int base, dim, t, m;
  } cases[] = {
      // Degrees in order: base 2: 1 1 2 3; base 3: 1 1 1 2 2; base 4: 1 1 1 1 2 2;
      // base 5: 1 1 1 1 1 2; base 8: eight of degree 1, then 2.
      {2, 4, 3, 11}, {3, 5, 2, 7}, {4, 6, 2, 6}, {5, 6, 1, 5}, {8, 9, 1, 4},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    start(c.dim, c.base, 0);
    ASSERT_TRUE(capture.errors().empty()) << c.base;
    const int digits = ptseq::nied_digit_count();
    const double full = std::pow(static_cast<double>(c.base), digits);
    int count = 1;
    for (int k = 0; k < c.m; ++k) count *= c.base;
    // Each coordinate as its integer of digit_count base-Q digits.
    std::vector<std::vector<long long>> ints(count, std::vector<long long>(c.dim));
    for (auto &point : ints) {
      std::vector<double> x = draw(c.dim);
      // Scaling by Q^digits turns the digit expansion into an integer, and rounding removes the
      // floating-point error, so the boxes below are found by exact integer division.
      for (int i = 0; i < c.dim; ++i) point[i] = std::llround(x[i] * full);
    }
    niederreiter_stop();
    // Every way of splitting m - t digits among the dimensions.
    std::vector<int> d(c.dim, 0);
    // The enumeration begins with all digits in dimension 0 and ends when they have all reached
    // the last dimension.
    d[0] = c.m - c.t;
    while (true) {
      std::vector<int> boxes;
      for (const auto &point : ints) {
        long long box = 0;
        for (int i = 0; i < c.dim; ++i) {
          long long top = point[i];
          // Keeps the leading d[i] digits of the coordinate, and none at all when d[i] is 0. The
          // next loop makes room for them in the box number, which therefore stays below Q^(m -
          // t), the size of per_box.
          for (int k = d[i]; k < digits; ++k) top /= c.base;
          for (int k = 0; k < d[i]; ++k) box *= c.base;
          box += top;
        }
        boxes.push_back(static_cast<int>(box));
      }
      std::vector<int> per_box(count / static_cast<int>(std::pow(c.base, c.t)), 0);
      for (int box : boxes) ++per_box[box];
      for (std::size_t b = 0; b < per_box.size(); ++b) {
        ASSERT_EQ(per_box[b], static_cast<int>(std::pow(c.base, c.t)))
            << "base " << c.base << ", box " << b << " of digit split " << ::testing::PrintToString(d);
      }
      // Next composition of m - t into dim parts.
      int last = c.dim - 1;
      // Past this check some earlier part is nonzero, so the search for i cannot run below 0.
      if (d[last] == c.m - c.t) break;
      int i = last - 1;
      while (d[i] == 0) --i;
      --d[i];
      // One unit leaves part i and joins everything held by the last part in part i + 1; d[last]
      // is read here before it is cleared. With three parts and total 2: (2,0,0), (1,1,0),
      // (1,0,1), (0,2,0), (0,1,1), (0,0,2).
      d[i + 1] = d[last] + 1;
      if (i + 1 != last) d[last] = 0;
    }
  }
}

// Each expected count is the largest k with base^k below 2^31, except for base 2, which stays at
// 20. For base 7, 7^11 = 1977326743 fits and 7^12 does not.
TEST_F(Niederreiter, DigitCountPerBase) {
  const struct {
    int base, digits;
  } cases[] = {{2, 20}, {3, 19}, {4, 15}, {5, 13}, {7, 11}, {8, 10}, {9, 9},  {11, 8}, {13, 8}, {16, 7},
               {17, 7}, {19, 7}, {23, 6}, {25, 6}, {27, 6}, {29, 6}, {31, 6}, {32, 6}, {37, 5}, {49, 5}};
  for (const auto &c : cases) {
    start(1, c.base, 0);
    EXPECT_EQ(ptseq::nied_digit_count(), c.digits) << c.base;
    niederreiter_stop();
  }
}

TEST_F(Niederreiter, LastIndexThenTooManyCallsThenTheSamePointAgain) {
  channel_capture capture;
  // Base 2 has 20 digits, so 2^20 - 1 is the last index. The draw there still delivers its point
  // and also reports; the next draw repeats that point silently, and the ones after it go on from
  // index 1.
  start(2, 2, 1048575);
  ASSERT_TRUE(capture.errors().empty());
  std::vector<double> last = draw(2);
  EXPECT_EQ(last[0], 1048575.0 / 1048576.0);
  EXPECT_EQ(capture.last_error(), "niederrreiter - GOLO - Error!\n  Too many calls!\n");
  capture.clear();
  EXPECT_EQ(draw(2), last);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(draw(2), (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(draw(2), (std::vector<double>{0.25, 0.75}));
  niederreiter_stop();

  start(2, 2, 1048576);
  EXPECT_EQ(capture.last_error(), "niederreiter - INLO - Error!\n  SKIP is too long!\n");
}

// Each case sits at or beyond an edge. 53 is prime and 64 is 2^6, so it is the field setup that
// reports them, unlike 6. The skip 1162261467 is 3^19, the first index that needs more than the 19
// digits of base 3.
TEST_F(Niederreiter, RefusedParametersLeaveItStartedWithTheRequestedValues) {
  const struct {
    int dim, base, skip;
    std::string text;
  } cases[] = {
      {0, 2, 0, "niederreiter - INLO - Error!\n  Bad spatial dimension.\n"},
      {51, 2, 0, "niederreiter - INLO - Error!\n  Bad spatial dimension.\n"},
      {-4, 2, 0, "niederreiter - INLO - Error!\n  Bad spatial dimension.\n"},
      {2, 0, 0, "niederreiter - inlo - Error!\n  Base must be greater than 1.\n  base = 0\n"},
      {2, -7, 0, "niederreiter - inlo - Error!\n  Base must be greater than 1.\n  base = -7\n"},
      {2, 1, 0, "niederreiter - INLO - Error!\n  Base not prime power or out of range.\n"},
      {2, 6, 0, "niederreiter - INLO - Error!\n  Base not prime power or out of range.\n"},
      {2, 53, 0, "niederreiter - SETFLD - Error!\n  Bad value of Q = 53\n"},
      {2, 64, 0, "niederreiter - SETFLD - Error!\n  Bad value of Q = 64\n"},
      {2, 3, -1, "niederreiter - inlo - Error!\n  Skip must be greater than 1.\n  skip = -1\n"},
      {2, 3, 1162261467, "niederreiter - INLO - Error!\n  SKIP is too long!\n"},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    capture.clear();
    start(c.dim, c.base, c.skip);
    EXPECT_EQ(capture.last_error(), c.text) << c.dim << ", " << c.base << ", " << c.skip;
    EXPECT_TRUE(niederreiter_isstart());
    EXPECT_EQ(niederreiter_dim_num_get(), c.dim);
    EXPECT_EQ(niederreiter_base_get(), c.base);
    EXPECT_EQ(niederreiter_skip_get(), c.skip);
    // A draw after a failed start stays inside the generator's arrays.
    double point[ptseq::NIED_DIM_MAX];
    niederreiter(point);
    // Drops whatever the draw reported, so that the check below sees only the stop.
    capture.clear();
    niederreiter_stop();
    EXPECT_TRUE(capture.errors().empty());
  }
  // The lower edge of the accepted skips, next to the refused -1 above.
  for (int skip : {0, 1}) {
    start(2, 3, skip);
    EXPECT_TRUE(capture.errors().empty()) << skip;
    niederreiter_stop();
  }
}

// Base 7 starts although the arithmetic file is absent; base 4, a prime power but not a prime,
// fails on the same path.
TEST_F(Niederreiter, PrimeBaseReadsOnlyThePolynomialFile) {
  channel_capture capture;
  temp_dir dir;
  const std::string missing = dir.file("absent.txt");
  niederreiter_start(5, 7, 0, missing.c_str(), files().plys.c_str(), false);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(draw(5), std::vector<double>(5, 0.0));
  niederreiter_stop();

  niederreiter_start(5, 4, 0, missing.c_str(), files().plys.c_str(), false);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - SETFLD - Error!\n  Could not open the input file: \"" + missing + "\"\n");
  niederreiter_stop();
  capture.clear();

  niederreiter_start(5, 7, 0, missing.c_str(), missing.c_str(), false);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - calcc - Error!\n  Could not open the input file: \"" + missing + "\"\n");
}

TEST_F(Niederreiter, SecondStartIsRefusedAndRestartAfterStopTakesNewValues) {
  channel_capture capture;
  start(2, 2, 0);
  draw(2);
  start(3, 3, 7);
  EXPECT_EQ(capture.last_error(), "niederreiter - niederreiter_start - Error!\n  Startup is already done.\n");
  EXPECT_EQ(niederreiter_base_get(), 2);
  // Index 0 was drawn before the refused start, so index 1 must come next.
  EXPECT_EQ(draw(2), (std::vector<double>{0.5, 0.5})) << "the refused start leaves the position";
  niederreiter_stop();
  capture.clear();
  start(3, 3, 1);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(niederreiter_dim_num_get(), 3);
  EXPECT_EQ(niederreiter_base_get(), 3);
  EXPECT_EQ(niederreiter_skip_get(), 1);
  niederreiter_stop();
  EXPECT_FALSE(niederreiter_isstart());
  EXPECT_EQ(niederreiter_base_get(), 3) << "the stop keeps the recorded values";
}

TEST_F(Niederreiter, RegenerationWritesBothFilesEvenForRefusedParameters) {
  channel_capture capture;
  temp_dir dir;
  const std::string arith = dir.file("a.txt"), plys = dir.file("p.txt");
  // Dimension 0 is refused, yet both files appear in a new directory, so the rewrite comes before
  // the check of the dimension.
  niederreiter_start(0, 4, 0, arith.c_str(), plys.c_str(), true);
  EXPECT_EQ(capture.last_error(), "niederreiter - INLO - Error!\n  Bad spatial dimension.\n");
  EXPECT_EQ(nied_test::read_file(arith), nied_test::read_file(files().arith));
  EXPECT_EQ(nied_test::read_file(plys), nied_test::read_file(files().plys));
  niederreiter_stop();
  capture.clear();

  niederreiter_start(4, 4, 0, arith.c_str(), plys.c_str(), true);
  EXPECT_TRUE(capture.errors().empty());
  draw(4);
  EXPECT_EQ(draw(4), std::vector<double>(4, 0.25));
  niederreiter_stop();

  // A failed rewrite records neither base nor skip.
  const std::string unwritable = dir.file("missing/a.txt");
  niederreiter_start(2, 9, 3, unwritable.c_str(), plys.c_str(), true);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - GFARIT - Error!\n  Could not open the output file: \"" + unwritable + "\"\n");
  // Base 4 and skip 0 are left from the previous start. The generator counts as started all the
  // same, so a stop is still needed.
  EXPECT_EQ(niederreiter_base_get(), 4);
  EXPECT_EQ(niederreiter_skip_get(), 0);
  EXPECT_TRUE(niederreiter_isstart());
  niederreiter_stop();
  capture.clear();

  // Missing names are names of files that cannot be opened.
  niederreiter_start(2, 2, 0, nullptr, nullptr, false);
  EXPECT_EQ(capture.last_error(), "niederreiter - calcc - Error!\n  Could not open the input file: \"\"\n");
  niederreiter_stop();
  capture.clear();
  // With regeneration on, the arithmetic file is written first, so GFARIT reports here and not
  // calcc as above.
  niederreiter_start(2, 2, 0, nullptr, nullptr, true);
  EXPECT_EQ(capture.last_error(), "niederreiter - GFARIT - Error!\n  Could not open the output file: \"\"\n");
}
