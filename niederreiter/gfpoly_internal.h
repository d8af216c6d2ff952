// Polynomials with coefficients in a finite field GF(Q), Q a prime power up
// to Q_MAX. Field elements are codes 0 ... Q-1 and every operation on
// coefficients is a lookup in a field's addition, multiplication and
// subtraction tables. The functions that take a field work on that field
// alone and report nothing; the others work on the process-wide current
// field, which the field-table module fills, and report their errors.
#ifndef PTSEQ_NIEDERREITER_GFPOLY_INTERNAL_H
#define PTSEQ_NIEDERREITER_GFPOLY_INTERNAL_H

#include <optional>

namespace ptseq {

constexpr int Q_MAX = 50;            // largest field order
constexpr int DEG_MAX = 50;          // largest degree a polynomial record holds
constexpr int PRODUCT_DEG_MAX = 50;  // largest degree plymul accepts for a product

// A finite field by its tables. Only entries with both indices below Q
// belong to it.
struct gf_field {
  int Q = 0;                      // order
  int P = 0;                      // characteristic
  int gf_add[Q_MAX][Q_MAX] = {};  // gf_add[a][b] = a + b
  int gf_mul[Q_MAX][Q_MAX] = {};  // gf_mul[a][b] = a * b
  int gf_sub[Q_MAX][Q_MAX] = {};  // gf_sub[a][b] = a - b
};
// The process-wide current field (the module's and the table writers').
gf_field &current_field();

// A polynomial over a field: coef[k] is the code of the coefficient of x^k;
// deg is -1 for the zero polynomial and every coefficient above deg is 0.
struct gf_poly {
  int deg = -1;
  int coef[DEG_MAX + 1] = {};
};

// p when a = p^k with p prime and k >= 1; 0 when a <= 1 or a is no prime power.
int prime_power_base(int a);

// p + q; cancellation lowers the degree.
gf_poly poly_add(const gf_field &f, const gf_poly &p, const gf_poly &q);
// p * q, or nothing when the product's degree passes PRODUCT_DEG_MAX.
std::optional<gf_poly> poly_mul(const gf_field &f, const gf_poly &p, const gf_poly &q);
// Divides a by b (not zero) into quotient and remainder over a prime field.
void poly_div(const gf_field &f, const gf_poly &a, const gf_poly &b, gf_poly &quotient, gf_poly &remainder);
// The polynomial whose coefficients are the base-Q digits of n (zero for
// n <= 0), or nothing for more than DEG_MAX + 1 digits.
std::optional<gf_poly> int_to_poly(const gf_field &f, int n);
// The integer code of p: the sum of coef[k] * Q^k.
int poly_to_int(const gf_field &f, const gf_poly &p);

// The same on the current field.
gf_poly poly_add(const gf_poly &p, const gf_poly &q);
// p * q, or nothing after reporting a product degree above PRODUCT_DEG_MAX.
std::optional<gf_poly> plymul(const gf_poly &p, const gf_poly &q);
// Divides a by b into quotient and remainder over a prime field; 1 on success,
// 0 after reporting a zero divisor (the outputs are then untouched).
int plydiv(const gf_poly &a, const gf_poly &b, gf_poly &quotient, gf_poly &remainder);
// The polynomial whose coefficients are the base-Q digits of n (zero for
// n <= 0), or nothing after reporting more than DEG_MAX + 1 digits.
std::optional<gf_poly> itop(int n);
// The integer code of p: the sum of coef[k] * Q^k.
int poly_to_int(const gf_poly &p);

}  // namespace ptseq

#endif
