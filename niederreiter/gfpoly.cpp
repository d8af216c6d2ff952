/*
 * Does polynomial arithmetic through a field's lookup tables and converts polynomials to and from
 * integers by base-Q digits. The functions given a field signal failure with an empty optional;
 * the wrappers pass them current_field() and add the error report. That field starts with Q = 0
 * and has no lock here, so it must be filled before the wrappers are used.
 */
#include <cmath>

#include "core/intutil.h"
#include "core/report_internal.h"
#include "niederreiter/gfpoly_internal.h"

namespace ptseq {

gf_field &current_field() {
  static gf_field current;
  return current;
}

// Degree of the first d + 1 coefficients of r: the highest nonzero index, or -1.
static int degree_below(const gf_poly &r, int d) {
  while (d >= 0 && r.coef[d] == 0) --d;
  return d;
}

// The smallest divisor found is prime; dividing it out leaves 1 only for a prime power: 49 gives
// 7, while 72 leaves 9 and gives 0. The extra 1 in limit covers a square root rounded down.
int prime_power_base(int a) {
  if (a <= 1) return 0;
  int limit = static_cast<int>(std::sqrt(static_cast<double>(a))) + 1;
  for (int i = 2; i <= limit; ++i) {
    if (a % i != 0) continue;
    while (a % i == 0) a /= i;
    return a == 1 ? i : 0;
  }
  return a;
}

gf_poly poly_add(const gf_field &f, const gf_poly &p, const gf_poly &q) {
  gf_poly r;
  int d = i4_max(p.deg, q.deg);
  for (int k = 0; k <= d; ++k) r.coef[k] = f.gf_add[p.coef[k]][q.coef[k]];
  r.deg = degree_below(r, d);
  return r;
}

std::optional<gf_poly> poly_mul(const gf_field &f, const gf_poly &p, const gf_poly &q) {
  gf_poly r;
  if (p.deg == -1 || q.deg == -1) return r;
  int c = p.deg + q.deg;
  if (c > PRODUCT_DEG_MAX) return std::nullopt;
  for (int i = 0; i <= c; ++i) {
    int t = 0;
    // The bounds keep both i - k and k within their polynomials: degrees 2 and 1 with i = 3 leave
    // only k = 1.
    for (int k = i4_max(0, i - p.deg); k <= i4_min(q.deg, i); ++k) {
      t = f.gf_add[t][f.gf_mul[p.coef[i - k]][q.coef[k]]];
    }
    r.coef[i] = t;
  }
  // A field has no zero divisors: the leading coefficient is nonzero.
  r.deg = c;
  return r;
}

// quotient must not be the same object as a or b, nor remainder the same as b, since they are
// overwritten while the inputs are still needed.
void poly_div(const gf_field &f, const gf_poly &a, const gf_poly &b, gf_poly &quotient, gf_poly &remainder) {
  quotient = gf_poly();
  remainder = a;
  int dq = a.deg - b.deg;
  if (dq < 0) dq = -1;
  // Inverse of the divisor's leading coefficient; only prime fields divide.
  int lead = b.coef[b.deg];
  int inv = 0;
  for (int i = 1; i < f.P; ++i) {
    if (f.gf_mul[i][lead] == 1) {
      inv = i;
      break;
    }
  }
  // Each step cancels the coefficient at k + b.deg. Over GF(5), x^2 + 1 by 2x + 1 has inv = 3 and
  // gives quotient 3x + 1, remainder 0.
  for (int k = dq; k >= 0; --k) {
    int m = f.gf_mul[remainder.coef[k + b.deg]][inv];
    for (int i = b.deg; i >= 0; --i) {
      remainder.coef[k + i] = f.gf_sub[remainder.coef[k + i]][f.gf_mul[m][b.coef[i]]];
    }
    quotient.coef[k] = m;
  }
  quotient.deg = dq;
  remainder.deg = degree_below(remainder, dq >= 0 ? b.deg - 1 : a.deg);
}

std::optional<gf_poly> int_to_poly(const gf_field &f, int n) {
  gf_poly r;
  int k = 0;
  while (n > 0) {
    // Tested before the store, which would otherwise run past coef.
    if (k > DEG_MAX) return std::nullopt;
    r.coef[k] = n % f.Q;
    r.deg = k;
    n /= f.Q;
    ++k;
  }
  return r;
}

int poly_to_int(const gf_field &f, const gf_poly &p) {
  int v = 0;
  // Horner's scheme: x^2 + 2 with Q = 3 goes 1, 3, 11. The code must fit in an int.
  for (int k = p.deg; k >= 0; --k) v = v * f.Q + p.coef[k];
  return v;
}

gf_poly poly_add(const gf_poly &p, const gf_poly &q) { return poly_add(current_field(), p, q); }

std::optional<gf_poly> plymul(const gf_poly &p, const gf_poly &q) {
  std::optional<gf_poly> r = poly_mul(current_field(), p, q);
  // Callers match this text exactly: it names the constant by its old name.
  if (!r) report("niederreiter - PLYMUL - Error!\n", "  The degree of the product exceeds nieder_DEG_MAX.\n");
  return r;
}

int plydiv(const gf_poly &a, const gf_poly &b, gf_poly &quotient, gf_poly &remainder) {
  // poly_div reads coef[b.deg], so a zero divisor has to stop here.
  if (b.deg == -1) {
    // Callers match this text exactly, with its two spaces before "Error!".
    report("niederreiter - PLYDIV -  Error!\n", "  Division by zero polynomial.\n");
    return 0;
  }
  poly_div(current_field(), a, b, quotient, remainder);
  return 1;
}

std::optional<gf_poly> itop(int n) {
  std::optional<gf_poly> r = int_to_poly(current_field(), n);
  if (!r) report("niederreiter - ITOP - Error!\n", "  The polynomial degree exceeds DEG_MAX.\n");
  return r;
}

int poly_to_int(const gf_poly &p) { return poly_to_int(current_field(), p); }

}  // namespace ptseq
