/*
 * Checks the vector routines of core/blas1.h, and the character comparison, machine constants and
 * error reports beside them, against plain loops or results worked out by hand. The walk-order
 * tests fill padded storage, apply an element-by-element loop to a copy, call the routine on the
 * original and compare the two stores whole, padding included. They compare for exact equality, so
 * a routine must also round as the plain loop does. The report tests read the message through a
 * capture object, or expect the process to end when no error function is set.
 */
#include "core/blas1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

// Storage for a strided vector: element i of an n-element vector with
// increment inc sits at position(i), counted from the first stored element
// (the last element in walk order when inc < 0). Padding on both sides
// catches writes outside the vector.
constexpr int PAD = 3;

// A test vector with PAD extra cells at each end. For n = 5 and inc = 2 the elements span 4 * 2 +
// 1 = 9 cells and the store has 15; inc = 0 leaves one shared cell, and n <= 0 only the padding.
struct strided {
  int n, inc;
  std::vector<double> store;
  strided(int n_, int inc_, double seed) : n(n_), inc(inc_) {
    int span = n > 0 ? (n - 1) * std::abs(inc) + 1 : 0;
    store.resize(span + 2 * PAD);
    // Each cell gets a different value, so an element taken from the wrong place shows up in the
    // comparison.
    for (size_t k = 0; k < store.size(); k++) store[k] = seed + 0.1 * k + 1.0 / (3.0 + k);
  }
  // The lowest stored element whatever the sign of inc; with a negative inc the routine itself has
  // to start from the far end.
  double *data() { return store.data() + PAD; }
  // With n = 4 and inc = -3, element 0 is at 3 + 3 * 3 = 12 and element 3 at 3. i must be in 0 ...
  // n - 1.
  size_t position(int i) const { return PAD + (inc < 0 ? (n - 1 - i) * -inc : i * inc); }
  double &at(int i) { return store[position(i)]; }
};

struct shape {
  int n, incx, incy;
};

// Unit increments around every unrolling remainder, then strided, reversed,
// mixed and zero increments, and empty counts.
const shape SHAPES[] = {{1, 1, 1},   {2, 1, 1},  {3, 1, 1},   {4, 1, 1},  {5, 1, 1},  {6, 1, 1},
                        {7, 1, 1},   {8, 1, 1},  {9, 1, 1},   {11, 1, 1}, {13, 1, 1}, {5, 2, 3},
                        {6, -1, -1}, {7, -2, 1}, {4, 1, -3},  {5, 0, 1},  {5, 2, 0},  {3, 0, 0},
                        {0, 1, 1},   {-2, 1, 1}, {0, -1, -1}, {-1, -2, 2}};

std::string describe(const shape &s) {
  return "n " + std::to_string(s.n) + " incx " + std::to_string(s.incx) + " incy " + std::to_string(s.incy);
}

}  // namespace

TEST(Blas1, DdotAndDaxpyFollowTheWalkOrder) {
  for (auto s : SHAPES) {
    strided x(s.n, s.incx, 1.5), y(s.n, s.incy, -0.75);
    double expected = 0.0;
    // Adds strictly from left to right; the exact comparison below holds ddot to a sum that rounds
    // the same way.
    for (int i = 0; i < s.n; i++) expected = expected + x.at(i) * y.at(i);
    EXPECT_EQ(ddot(s.n, x.data(), s.incx, y.data(), s.incy), expected) << "ddot " << describe(s);

    const double da = 0.3;
    strided yy = y;
    // With incy = 0 every step updates the same cell, so the products pile up there, and daxpy
    // must do likewise.
    for (int i = 0; i < s.n; i++) yy.at(i) = yy.at(i) + da * x.at(i);
    daxpy(s.n, da, x.data(), s.incx, y.data(), s.incy);
    EXPECT_EQ(y.store, yy.store) << "daxpy " << describe(s);
  }
  // da = 0 returns before reading x: not even a NaN reaches y.
  double x[3] = {NAN, NAN, NAN}, y[3] = {1, 2, 3};
  daxpy(3, 0.0, x, 1, y, 1);
  // A NaN in any element would make the sum NaN, which equals nothing.
  EXPECT_EQ(y[0] + y[1] + y[2], 6.0);
}

TEST(Blas1, CopySwapRotateAndScaleFollowTheWalkOrder) {
  for (auto s : SHAPES) {
    {
      strided x(s.n, s.incx, 2.0), y(s.n, s.incy, -4.0), yy = y;
      // With incy = 0 the last element copied is the one that stays.
      for (int i = 0; i < s.n; i++) yy.at(i) = x.at(i);
      dcopy(s.n, x.data(), s.incx, y.data(), s.incy);
      EXPECT_EQ(y.store, yy.store) << "dcopy " << describe(s);
    }
    {
      strided x(s.n, s.incx, 2.0), y(s.n, s.incy, -4.0), xx = x, yy = y;
      for (int i = 0; i < s.n; i++) std::swap(xx.at(i), yy.at(i));
      dswap(s.n, x.data(), s.incx, y.data(), s.incy);
      EXPECT_EQ(x.store, xx.store) << "dswap x " << describe(s);
      EXPECT_EQ(y.store, yy.store) << "dswap y " << describe(s);
    }
    {
      const double c = 0.6, sn = -0.8;
      strided x(s.n, s.incx, 2.0), y(s.n, s.incy, -4.0), xx = x, yy = y;
      for (int i = 0; i < s.n; i++) {
        // Both old values are read first, since the second formula needs x as it was before the
        // rotation.
        double xi = xx.at(i), yi = yy.at(i);
        xx.at(i) = c * xi + sn * yi;
        yy.at(i) = c * yi - sn * xi;
      }
      drot(s.n, x.data(), s.incx, y.data(), s.incy, c, sn);
      EXPECT_EQ(x.store, xx.store) << "drot x " << describe(s);
      EXPECT_EQ(y.store, yy.store) << "drot y " << describe(s);
    }
    {
      strided x(s.n, s.incx, 2.0), xx = x;
      for (int i = 0; i < s.n; i++) xx.at(i) = -1.25 * xx.at(i);
      dscal(s.n, -1.25, x.data(), s.incx);
      EXPECT_EQ(x.store, xx.store) << "dscal " << describe(s);
    }
  }
  // Reversed and zero increments of dscal, by hand.
  double x[3] = {1, 2, 3};
  // The address is that of the lowest element, so a reversed walk still covers all three.
  dscal(3, 2.0, x, -1);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{2, 4, 6}));
  // Increment 0 scales the first element three times: 2 * 2 * 2 * 2 = 16.
  dscal(3, 2.0, x, 0);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{16, 4, 6}));
}

// The target starts two cells into the source. A plain forward copy would read cells it had
// already overwritten and give 1, 2, 1, 2, 1, 2.
TEST(Blas1, DcopyMovesOverlappingBlocksIntact) {
  double v[6] = {1, 2, 3, 4, 5, 6};
  dcopy(4, v, 1, v + 2, 1);
  EXPECT_EQ(std::vector<double>(v, v + 6), (std::vector<double>{1, 2, 1, 2, 3, 4}));
}

TEST(Blas1, DswapOfOverlappingVectorsSwapsPairByPair) {
  // y one element behind x: the element-by-element definition carries the
  // first element to the end, whatever the unrolling.
  for (int n : {1, 3, 4, 6, 7}) {
    std::vector<double> v(n + 1), expected(n + 1);
    for (int k = 0; k <= n; k++) v[k] = expected[k] = k + 1;
    // For n = 3, 1 2 3 4 becomes 2 1 3 4, then 2 3 1 4, then 2 3 4 1.
    for (int i = 0; i < n; i++) std::swap(expected[i], expected[i + 1]);
    dswap(n, v.data(), 1, v.data() + 1, 1);
    EXPECT_EQ(v, expected) << "n " << n;
  }
}

TEST(Blas1, DasumReadsForwardFromTheGivenAddress) {
  double v[5] = {1, -2, 3, -4, 5};
  // Unlike the routines above, dasum takes x as the first element read even when incx is negative:
  // from v + 2 with incx = -1 it adds 3, 2 and 1 to get 6. Increment 0 counts the same cell n
  // times, here 4 * 2 = 8.
  struct {
    int n, incx;
    const double *x;
    double expected;
  } cases[] = {
      {5, 1, v, 15},      {3, -1, v + 2, 6}, {3, 2, v, 9},  {4, 0, v + 1, 8},
      {5, -1, v + 4, 15}, {0, 1, v, 0},      {-3, 1, v, 0},
  };
  for (auto c : cases) EXPECT_EQ(dasum(c.n, c.x, c.incx), c.expected) << "n " << c.n << " incx " << c.incx;
}

TEST(Blas1, Dnrm2) {
  // A zero count or an increment below 1 gives 0. The entries near 1e200 and 1e-200 have squares
  // outside the range of a double, so summing the squares directly would fail there.
  struct {
    std::vector<double> x;
    int n, incx;
    double expected;
  } cases[] = {
      {{3, 4}, 2, 1, 5},
      {{0, 0}, 2, 1, 0},
      {{-7}, 1, 1, 7},
      {{3, 4}, 0, 1, 0},
      {{3, 4}, 2, 0, 0},
      {{3, 4}, 2, -1, 0},
      {{3, 99, 0, 99, 4}, 3, 2, 5},
      {{1e200, -1e200, 1e200, -1e200}, 4, 1, 2e200},
      {{3e-200, 0, -4e-200}, 3, 1, 5e-200},
      {{1, 2, 3, 4, 5, 6, 7}, 7, 1, std::sqrt(140.0)},
  };
  for (auto &c : cases) {
    double got = dnrm2(c.n, c.x.data(), c.incx);
    // The tolerance is relative, so an expected 0 must be met exactly.
    EXPECT_NEAR(got, c.expected, 4e-16 * c.expected) << "n " << c.n << " incx " << c.incx << " x0 " << c.x[0];
  }
}

TEST(Blas1, Drotg) {
  struct {
    double a, b;
  } cases[] = {{3, 4}, {4, 3}, {-3, 4}, {3, -4}, {-4, 3}, {0, 2}, {2, 0}, {0, -2}, {5, 5}, {1e300, 1e300}};
  for (auto k : cases) {
    // drotg overwrites its inputs, sa with r and sb with z, so the checks below use the untouched
    // k.a and k.b.
    double sa = k.a, sb = k.b, c, s;
    drotg(&sa, &sb, &c, &s);
    // r carries the sign of the larger input (of b on a tie).
    double big = std::fabs(k.a) > std::fabs(k.b) ? k.a : k.b;
    // For (3, -4) the larger input is -4, so r = -5, c = -0.6 and s = 0.8. hypot keeps the 1e300
    // pair from overflowing.
    double r = std::copysign(std::hypot(k.a, k.b), big);
    double tol = 1e-15 * std::fabs(r);
    EXPECT_NEAR(sa, r, tol) << k.a << ", " << k.b;
    EXPECT_NEAR(c, k.a / r, 1e-15) << k.a << ", " << k.b;
    EXPECT_NEAR(s, k.b / r, 1e-15) << k.a << ", " << k.b;
    // The rotation maps (a, b) to (r, 0).
    EXPECT_NEAR(c * k.a + s * k.b, r, tol) << k.a << ", " << k.b;
    EXPECT_NEAR(c * k.b - s * k.a, 0.0, tol) << k.a << ", " << k.b;
    // z is s when |a| > |b|, else 1 / c (or 1 when c is 0).
    double z = std::fabs(k.a) > std::fabs(k.b) ? s : (c != 0.0 ? 1.0 / c : 1.0);
    EXPECT_NEAR(sb, z, 1e-15 * std::fabs(z)) << k.a << ", " << k.b;
  }
  // For two zeros r is 0 and the quotients above have no value; the identity rotation is expected
  // instead. The -9 shows that c and s really are written.
  double sa = 0, sb = 0, c = -9, s = -9;
  drotg(&sa, &sb, &c, &s);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(sa, 0.0);
  EXPECT_EQ(sb, 0.0);
}

TEST(Blas1, Idamax) {
  // Positions count from 1 and the first of equal magnitudes wins. They count elements, not cells:
  // increment 2 over 1, 9, -2, 9, 3 sees 1, -2, 3 and answers 3. An empty count or an increment
  // below 1 gives 0.
  struct {
    std::vector<double> x;
    int n, incx, expected;
  } cases[] = {
      {{1, -3, 3}, 3, 1, 2}, {{1, 2, -3, 4}, 4, 1, 4}, {{5, 1, 5}, 3, 1, 1}, {{-9}, 1, 1, 1},
      {{1, 2}, 0, 1, 0},     {{1, 2}, 2, 0, 0},        {{1, 2}, 2, -1, 0},   {{1, 9, -2, 9, 3}, 3, 2, 3},
      {{0, 0, 0}, 3, 1, 1},  {{2, 7, 7, 1}, 4, 1, 2},  {{1, 2}, -1, 1, 0},
  };
  for (auto &c : cases)
    EXPECT_EQ(idamax(c.n, c.x.data(), c.incx), c.expected)
        << "n " << c.n << " incx " << c.incx << " x0 " << c.x[0];
}

TEST(Blas1, Lsame) {
  // The pairs '@' and '`', '[' and '{', '^' and '~' differ by 32 in ASCII just as the two cases of
  // a letter do, so folding without a check for letters would call them the same.
  struct {
    char a, b;
    bool same;
  } cases[] = {{'a', 'A', true},  {'A', 'a', true},  {'z', 'Z', true},  {'Q', 'Q', true},
               {'1', '1', true},  {'a', 'B', false}, {'B', 'a', false}, {'@', '`', false},
               {'[', '{', false}, {'^', '~', false}, {'A', 'b', false}, {'1', '2', false}};
  for (auto c : cases) EXPECT_EQ(lsame(c.a, c.b), c.same) << "'" << c.a << "' '" << c.b << "'";
}

TEST(Blas1, DmachConstants) {
  double eps = std::ldexp(1.0, -52);
  // ldexp scales by a power of two, so this is 100 * 2^-1020 without rounding; the decimal figures
  // below check the same constants independently.
  double tiny = std::ldexp(100.0, -1020);
  EXPECT_EQ(dmach(1), eps);
  EXPECT_EQ(dmach(2), tiny);
  EXPECT_EQ(dmach(3), 1.0 / tiny);
  EXPECT_NEAR(dmach(2), 8.900295434028806e-306, 1e-320);
  EXPECT_NEAR(dmach(3), 1.1235582092889475e+305, 1e290);
}

TEST(Blas1, DmachAndXerblaReportThroughTheChannel) {
  channel_capture capture;
  for (int job : {4, 0, -1}) {
    // Cleared for each job, so the text compared cannot be left over from the one before.
    capture.clear();
    EXPECT_EQ(dmach(job), 0.0) << "job " << job;
    EXPECT_EQ(capture.last_error(),
              "DMACH - Error!\n  Illegal input value of JOB = " + std::to_string(job) + "\n");
  }
  capture.clear();
  xerbla("DAXPY", 3);
  EXPECT_EQ(
      capture.last_error(),
      "\nXERBLA - Error!\n  On entry to routine DAXPY\n  input parameter number 3 had an illegal value.\n");
  capture.clear();
  // A null name prints as an empty one, and the parameter number appears as given, even when
  // negative.
  xerbla(nullptr, -2);
  EXPECT_EQ(capture.last_error(),
            "\nXERBLA - Error!\n  On entry to routine \n  input parameter number -2 had an illegal value.\n");
}

TEST(Blas1, DmachAndXerblaWithoutErrorFunctionEndTheProcess) {
  // No channel_capture is made in this test. The lambdas capture nothing, which lets them convert
  // to plain function pointers.
  struct {
    const char *name;
    void (*call)();
    const char *text;
  } cases[] = {
      {"dmach", [] { dmach(4); }, "DMACH - Error!\n  Illegal input value of JOB = 4\n"},
      {"xerbla", [] { xerbla("DROT", 7); },
       "\nXERBLA - Error!\n  On entry to routine DROT\n  input parameter number 7 had an illegal value.\n"},
  };
  for (auto c : cases) EXPECT_TRUE(ptseq_test::ends_process_with_error(c.call, c.text)) << c.name;
}
