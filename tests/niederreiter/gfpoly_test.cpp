/*
 * Checks the polynomial arithmetic over the current finite field: sums, products, division, and
 * the conversion between integers and polynomials, along with the test for prime powers. The
 * operations take no field argument but read one shared field object, so a test has to set that
 * object before it calls them, and what it sets remains for the tests that follow. Expected
 * results are small cases worked by hand, independent reference code, or identities such as a = q
 * b + r. Failing calls are checked through their return value and the captured error message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

#include "niederreiter/gfpoly_internal.h"
#include "tests/support/channel_capture.h"

// A reference, not a copy: writing through it changes the field that the functions under test use.
static ptseq::gf_field &field = ptseq::current_field();
using ptseq::gf_poly;
using ptseq_test::channel_capture;

namespace {

// GF(p) made current with tables computed here, independently of the
// field-table module.
void use_prime_field(int p) {
  field.Q = p;
  field.P = p;
  for (int a = 0; a < p; ++a) {
    for (int b = 0; b < p; ++b) {
      field.gf_add[a][b] = (a + b) % p;
      field.gf_mul[a][b] = (a * b) % p;
      // Adding p keeps the left operand of % from going negative: for p = 3, 0 - 1 + 3 gives 2,
      // where -1 % 3 would be -1 and no valid code.
      field.gf_sub[a][b] = (a - b + p) % p;
    }
  }
}

// A polynomial from its coefficients, constant term first.
gf_poly poly(std::initializer_list<int> coef) {
  gf_poly p;
  int k = 0;
  for (int c : coef) {
    p.coef[k] = c;
    // Only a nonzero coefficient raises the degree, so {1, 2, 0} has degree 1. A list of zeros
    // leaves the degree of a fresh gf_poly, the zero polynomial.
    if (c != 0) p.deg = k;
    ++k;
  }
  return p;
}

gf_poly monomial(int degree) {
  gf_poly p;
  p.deg = degree;
  p.coef[degree] = 1;
  return p;
}

// Coefficients above the degree are compared as well, so leftovers there fail even when the degree
// is right.
void expect_poly_eq(const gf_poly &actual, const gf_poly &expected, const std::string &what) {
  EXPECT_EQ(actual.deg, expected.deg) << what;
  for (int k = 0; k <= ptseq::DEG_MAX; ++k)
    EXPECT_EQ(actual.coef[k], expected.coef[k]) << what << ", coef " << k;
}

// p when a is a power of the prime p, by plain trial division.
int reference_prime_power_base(int a) {
  if (a < 2) return 0;
  int p = 2;
  while (a % p != 0) ++p;
  while (a % p == 0) a /= p;
  // p is the smallest factor of a and has been divided out completely. 49 leaves 1 and gives 7; 12
  // leaves 3, so it is no prime power.
  return a == 1 ? p : 0;
}

}  // namespace

TEST(PrimePowerBase, NamedCasesAndEveryNumberUpToTwoThousand) {
  // The extremes of int are here because the sweep below stops at 2000. INT_MAX is itself a prime
  // and must be returned unchanged.
  const struct {
    int a, p;
  } cases[] = {{1, 0},  {2, 2},  {3, 3}, {4, 2},  {6, 0},  {9, 3},    {12, 0},      {25, 5},
               {49, 7}, {50, 0}, {0, 0}, {-1, 0}, {-8, 0}, {1024, 2}, {INT_MIN, 0}, {2147483647, 2147483647}};
  for (const auto &c : cases) EXPECT_EQ(ptseq::prime_power_base(c.a), c.p) << "a = " << c.a;
  for (int a = -5; a <= 2000; ++a) EXPECT_EQ(ptseq::prime_power_base(a), reference_prime_power_base(a)) << a;
}

TEST(PolyAdd, CancellationLowersTheDegree) {
  use_prime_field(3);
  // Over GF(3), 1 + 2 = 0. In the second case the x^2 terms cancel, so the sum must drop to degree
  // 1; in the first nothing is left.
  const struct {
    const char *name;
    gf_poly p, q, sum;
  } cases[] = {
      {"p + (-p)", poly({1, 2, 1}), poly({2, 1, 2}), gf_poly()},
      {"leading terms cancel", poly({1, 0, 1}), poly({0, 1, 2}), poly({1, 1})},
      {"zero + zero", gf_poly(), gf_poly(), gf_poly()},
      {"different degrees", poly({2}), poly({2, 0, 0, 1}), poly({1, 0, 0, 1})},
  };
  for (const auto &c : cases) expect_poly_eq(ptseq::poly_add(c.p, c.q), c.sum, c.name);
}

TEST(Plymul, ProductsZeroOperandsAndTheDegreeLimit) {
  channel_capture capture;
  use_prime_field(2);
  const struct {
    const char *name;
    gf_poly p, q, product;
  } cases[] = {
      {"(x^2 + x + 1)(x + 1)", poly({1, 1, 1}), poly({1, 1}), poly({1, 0, 0, 1})},
      {"zero left", gf_poly(), poly({1, 1}), gf_poly()},
      {"zero right", monomial(50), gf_poly(), gf_poly()},
      {"degrees summing to 50", monomial(20), monomial(30), monomial(50)},
  };
  // The first product is x^3 + 2x^2 + 2x + 1, which over GF(2) is x^3 + 1.
  for (const auto &c : cases) {
    auto product = ptseq::plymul(c.p, c.q);
    ASSERT_TRUE(product.has_value()) << c.name;
    expect_poly_eq(*product, c.product, c.name);
  }
  EXPECT_TRUE(capture.errors().empty());

  // Degree 51 is one past the limit that the last case above just reaches. The call reports the
  // error and returns no value.
  EXPECT_FALSE(ptseq::plymul(monomial(25), monomial(26)).has_value());
  EXPECT_EQ(capture.last_error(),
            "niederreiter - PLYMUL - Error!\n  The degree of the product exceeds nieder_DEG_MAX.\n");
}

TEST(Itop, DigitsOfNAndPolyToIntInvertsIt) {
  use_prime_field(7);
  expect_poly_eq(*ptseq::itop(0), gf_poly(), "ITOP(0)");
  expect_poly_eq(*ptseq::itop(-5), gf_poly(), "ITOP(-5)");
  expect_poly_eq(*ptseq::itop(6), poly({6}), "ITOP(Q - 1)");
  expect_poly_eq(*ptseq::itop(7), poly({0, 1}), "ITOP(Q)");
  // The base 7 digits of 343 + 14 + 5 = 362, lowest first, are 5, 2, 0, 1.
  expect_poly_eq(*ptseq::itop(7 * 7 * 7 + 2 * 7 + 5), poly({5, 2, 0, 1}), "ITOP(x^3 + 2x + 5)");

  for (int Q : {2, 3, 4, 7, 49}) {
    field.Q = Q;  // ITOP and poly_to_int only use the order
    for (int n : {0, 1, Q - 1, Q, Q * Q - 1, 123456, 1048575, INT_MAX}) {
      auto p = ptseq::itop(n);
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(ptseq::poly_to_int(*p), n) << "Q = " << Q << ", n = " << n;
    }
    for (int n = 0; n < 3000; ++n) ASSERT_EQ(ptseq::poly_to_int(*ptseq::itop(n)), n) << Q;
  }
}

TEST(Plydiv, QuotientAndRemainder) {
  channel_capture capture;
  use_prime_field(2);
  gf_poly quotient, remainder;
  // Over GF(2), x^3 + 1 = (x + 1)(x^2 + x + 1), so the division leaves no remainder.
  ASSERT_EQ(ptseq::plydiv(poly({1, 0, 0, 1}), poly({1, 1, 1}), quotient, remainder), 1);
  expect_poly_eq(quotient, poly({1, 1}), "(x^3 + 1) / (x^2 + x + 1)");
  expect_poly_eq(remainder, gf_poly(), "(x^3 + 1) mod (x^2 + x + 1)");

  const gf_poly small = poly({1, 1});
  ASSERT_EQ(ptseq::plydiv(small, poly({1, 0, 1}), quotient, remainder), 1);
  expect_poly_eq(quotient, gf_poly(), "lower degree: quotient");
  expect_poly_eq(remainder, small, "lower degree: remainder");

  // Over GF(5): a = quotient * b + remainder with deg remainder < deg b, for
  // divisors whose leading coefficient is not 1.
  use_prime_field(5);
  const gf_poly a = poly({3, 0, 4, 1, 2, 0, 3});
  // Dividing by these needs the inverse of the leading coefficient: for 3 it is 2, since 6 mod 5 =
  // 1. The constant divisor has degree 0, so its remainder must be zero, with a degree below 0.
  for (const gf_poly &b : {poly({2}), poly({1, 3}), poly({4, 0, 2}), poly({1, 1, 1, 4})}) {
    ASSERT_EQ(ptseq::plydiv(a, b, quotient, remainder), 1);
    EXPECT_LT(remainder.deg, b.deg);
    expect_poly_eq(ptseq::poly_add(*ptseq::plymul(quotient, b), remainder), a, "a = q b + r");
  }
  EXPECT_TRUE(capture.errors().empty());

  // Nonzero starting values, so that a failed division that cleared or overwrote its outputs would
  // show.
  gf_poly q0 = poly({4}), r0 = poly({3});
  EXPECT_EQ(ptseq::plydiv(a, gf_poly(), q0, r0), 0);
  EXPECT_EQ(capture.last_error(), "niederreiter - PLYDIV -  Error!\n  Division by zero polynomial.\n");
  expect_poly_eq(q0, poly({4}), "untouched quotient");
  expect_poly_eq(r0, poly({3}), "untouched remainder");
}
