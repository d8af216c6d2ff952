// The standard normal quantile. M. J. Wichura, "Algorithm AS 241: The
// percentage points of the normal distribution", Appl. Statist. 37 (1988):
// PPND16, rational approximations of relative accuracy about 1e-16 in three
// regions (|p - 1/2| <= 0.425, then r = sqrt(-log(min(p, 1 - p))) <= 5 and
// beyond). One Halley step on the residual Phi(x) - p then removes most of
// the rounding of the rational's evaluation: the residual is taken from erf
// in the centre (where p - 1/2 is exact and erf keeps its relative
// accuracy) and from erfc in the tails (where 1 - p is exact for p >= 1/2).
#include <cmath>
#include <limits>

#include "transform/transform.hpp"

namespace ptseq {

namespace {

// Horner's rule on 8 coefficients, the constant first.
double poly8(const double (&c)[8], double x) {
  double r = c[7];
  for (int k = 6; k >= 0; k--) r = r * x + c[k];
  return r;
}

constexpr double a[8] = {3.3871328727963666080e0,  1.3314166789178437745e+2, 1.9715909503065514427e+3,
                         1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
                         3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double b[8] = {1.0,
                         4.2313330701600911252e+1,
                         6.8718700749205790830e+2,
                         5.3941960214247511077e+3,
                         2.1213794301586595867e+4,
                         3.9307895800092710610e+4,
                         2.8729085735721942674e+4,
                         5.2264952788528545610e+3};
constexpr double c[8] = {1.42343711074968357734e0,  4.63033784615654529590e0, 5.76949722146069140550e0,
                         3.64784832476320460504e0,  1.27045825245236838258e0, 2.41780725177450611770e-1,
                         2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double d[8] = {1.0,
                         2.05319162663775882187e0,
                         1.67638483018380384940e0,
                         6.89767334985100004550e-1,
                         1.48103976427480074590e-1,
                         1.51986665636164571966e-2,
                         5.47593808499534494600e-4,
                         1.05075007164441684324e-9};
constexpr double e[8] = {6.65790464350110377720e0,  5.46378491116411436990e0,  1.78482653991729133580e0,
                         2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
                         2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double f[8] = {1.0,
                         5.99832206555887937690e-1,
                         1.36929880922735805310e-1,
                         1.48753612908506148525e-2,
                         7.86869131145613259100e-4,
                         1.84631831751005468180e-5,
                         1.42151175831644588870e-7,
                         2.04426310338993978564e-15};

double ppnd16(double p, double q) {
  if (std::fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * poly8(a, r) / poly8(b, r);
  }
  double r = std::sqrt(-std::log(q < 0.0 ? p : 1.0 - p));
  double x;
  if (r <= 5.0) {
    r -= 1.6;
    x = poly8(c, r) / poly8(d, r);
  } else {
    r -= 5.0;
    x = poly8(e, r) / poly8(f, r);
  }
  return q < 0.0 ? -x : x;
}

// 1/sqrt(2) and sqrt(2) = sqrt2_hi + sqrt2_lo (double-double).
constexpr double sqrt_half = 0.70710678118654752440;
constexpr double sqrt2_hi = 1.4142135623730951;
constexpr double sqrt2_lo = -9.6672933134529135e-17;
constexpr double inv_sqrt_2pi = 0.39894228040143267794;

}  // namespace

double ndtri(double p) {
  if (!(p >= 0.0 && p <= 1.0)) return std::numeric_limits<double>::quiet_NaN();
  if (p == 0.0) return -std::numeric_limits<double>::infinity();
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  const double q = p - 0.5;
  const double x = ppnd16(p, q);
  // Phi is evaluated at y sqrt(2), y = x / sqrt(2) rounded; the rounding
  // (x - y sqrt(2), exact to a few ulp of it by one fused multiply-add) is
  // added back through the density, else it alone costs an ulp of x.
  const double y = x * sqrt_half;
  const double moved = std::fma(-y, sqrt2_hi, x) - y * sqrt2_lo;
  const double density = inv_sqrt_2pi * std::exp(-0.5 * x * x);
  if (density == 0.0) return x;
  double residual;  // Phi(x) - p
  if (std::fabs(q) <= 0.425)
    residual = 0.5 * std::erf(y) - q;
  else if (q < 0.0)
    residual = 0.5 * std::erfc(-y) - p;
  else
    residual = (1.0 - p) - 0.5 * std::erfc(y);
  residual += density * moved;
  const double t = residual / density;
  return x - t / (1.0 + 0.5 * x * t);
}

void ndtri(double *values, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; i++) values[i] = ndtri(values[i]);
}

}  // namespace ptseq
