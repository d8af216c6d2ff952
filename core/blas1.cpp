#include "core/blas1.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/intutil.h"
#include "core/report_internal.h"

namespace {

using offset = std::ptrdiff_t;

// Offset of a vector's first element in walk order: a negative increment
// starts at the last stored element.
offset start(int n, int inc) { return inc < 0 ? static_cast<offset>(1 - static_cast<offset>(n)) * inc : 0; }

}  // namespace

extern "C" {

double dasum(int n, const double *x, int incx) {
  double sum = 0.0;
  for (int k = 0; k < n; k++) sum = sum + r8_abs(x[static_cast<offset>(k) * incx]);
  return sum;
}

void daxpy(int n, double da, const double *x, int incx, double *y, int incy) {
  if (n <= 0 || da == 0.0) return;
  if (incx == 1 && incy == 1) {
    int m = n % 4;
    for (int i = 0; i < m; i++) y[i] = y[i] + da * x[i];
    for (int i = m; i < n; i += 4) {
      y[i] = y[i] + da * x[i];
      y[i + 1] = y[i + 1] + da * x[i + 1];
      y[i + 2] = y[i + 2] + da * x[i + 2];
      y[i + 3] = y[i + 3] + da * x[i + 3];
    }
    return;
  }
  offset ix = start(n, incx), iy = start(n, incy);
  for (int i = 0; i < n; i++, ix += incx, iy += incy) y[iy] = y[iy] + da * x[ix];
}

void dcopy(int n, const double *x, int incx, double *y, int incy) {
  if (n <= 0) return;
  if (incx == 1 && incy == 1) {
    // The block moves at once, so overlapping vectors are copied intact.
    std::memmove(y, x, static_cast<std::size_t>(n) * sizeof(double));
    return;
  }
  offset ix = start(n, incx), iy = start(n, incy);
  for (int i = 0; i < n; i++, ix += incx, iy += incy) y[iy] = x[ix];
}

double ddot(int n, const double *x, int incx, const double *y, int incy) {
  double sum = 0.0;
  if (n <= 0) return sum;
  if (incx == 1 && incy == 1) {
    // The first n mod 5 products one by one, then groups of five added to
    // the running sum from left to right.
    int m = n % 5;
    for (int i = 0; i < m; i++) sum = sum + x[i] * y[i];
    for (int i = m; i < n; i += 5)
      sum = sum + x[i] * y[i] + x[i + 1] * y[i + 1] + x[i + 2] * y[i + 2] + x[i + 3] * y[i + 3] +
            x[i + 4] * y[i + 4];
    return sum;
  }
  offset ix = start(n, incx), iy = start(n, incy);
  for (int i = 0; i < n; i++, ix += incx, iy += incy) sum = sum + x[ix] * y[iy];
  return sum;
}

double dnrm2(int n, const double *x, int incx) {
  if (n < 1 || incx < 1) return 0.0;
  if (n == 1) return r8_abs(x[0]);
  // scale is the largest magnitude so far and scale^2 * ssq the sum of
  // squares, so no square overflows or underflows.
  double scale = 0.0;
  double ssq = 1.0;
  offset ix = 0;
  for (int i = 0; i < n; i++, ix += incx) {
    if (x[ix] == 0.0) continue;
    double a = r8_abs(x[ix]);
    if (scale < a) {
      double t = scale / a;
      ssq = 1.0 + (ssq * t) * t;
      scale = a;
    } else {
      double t = a / scale;
      ssq = ssq + t * t;
    }
  }
  return scale * std::sqrt(ssq);
}

void drot(int n, double *x, int incx, double *y, int incy, double c, double s) {
  if (n <= 0) return;
  offset ix = start(n, incx), iy = start(n, incy);
  for (int i = 0; i < n; i++, ix += incx, iy += incy) {
    double rotated = c * x[ix] + s * y[iy];
    y[iy] = c * y[iy] - s * x[ix];
    x[ix] = rotated;
  }
}

void drotg(double *sa, double *sb, double *c, double *s) {
  double roe = r8_abs(*sb) < r8_abs(*sa) ? *sa : *sb;
  double scale = r8_abs(*sa) + r8_abs(*sb);
  double r;
  if (scale == 0.0) {
    *c = 1.0;
    *s = 0.0;
    r = 0.0;
  } else {
    double u = *sa / scale;
    double v = *sb / scale;
    r = scale * std::sqrt(u * u + v * v);
    r = r8_sign(roe) * r;
    *c = *sa / r;
    *s = *sb / r;
  }
  // z encodes the rotation in one number, from which c and s can be rebuilt.
  double z = (0.0 < r8_abs(*c) && r8_abs(*c) <= *s) ? 1.0 / *c : *s;
  *sa = r;
  *sb = z;
}

void dscal(int n, double sa, double *x, int incx) {
  if (n <= 0) return;
  if (incx == 1) {
    int m = n % 5;
    for (int i = 0; i < m; i++) x[i] = sa * x[i];
    for (int i = m; i < n; i += 5) {
      x[i] = sa * x[i];
      x[i + 1] = sa * x[i + 1];
      x[i + 2] = sa * x[i + 2];
      x[i + 3] = sa * x[i + 3];
      x[i + 4] = sa * x[i + 4];
    }
    return;
  }
  offset ix = start(n, incx);
  for (int i = 0; i < n; i++, ix += incx) x[ix] = sa * x[ix];
}

void dswap(int n, double *x, int incx, double *y, int incy) {
  if (n <= 0) return;
  if (incx == 1 && incy == 1) {
    int m = n % 3;
    for (int i = 0; i < m; i++) {
      double t = x[i];
      x[i] = y[i];
      y[i] = t;
    }
    // Pair by pair, so that overlapping vectors end as the plain loop leaves them.
    for (int i = m; i < n; i += 3) {
      double t = x[i];
      x[i] = y[i];
      y[i] = t;
      t = x[i + 1];
      x[i + 1] = y[i + 1];
      y[i + 1] = t;
      t = x[i + 2];
      x[i + 2] = y[i + 2];
      y[i + 2] = t;
    }
    return;
  }
  offset ix = start(n, incx), iy = start(n, incy);
  for (int i = 0; i < n; i++, ix += incx, iy += incy) {
    double t = x[ix];
    x[ix] = y[iy];
    y[iy] = t;
  }
}

int idamax(int n, const double *x, int incx) {
  if (n < 1 || incx <= 0) return 0;
  if (n == 1) return 1;
  int best = 1;
  double largest = r8_abs(x[0]);
  offset ix = incx;
  for (int i = 2; i <= n; i++, ix += incx) {
    if (largest < r8_abs(x[ix])) {
      best = i;
      largest = r8_abs(x[ix]);
    }
  }
  return best;
}

bool lsame(char ca, char cb) {
  if (ca == cb) return true;
  constexpr int CASE_SHIFT = 'a' - 'A';
  if ('A' <= ca && ca <= 'Z') return ca + CASE_SHIFT == cb;
  if ('A' <= cb && cb <= 'Z') return cb + CASE_SHIFT == ca;
  return false;
}

double dmach(int job) {
  // volatile keeps every intermediate a rounded double.
  volatile double eps = 0.5;
  while (1.0 + eps / 2.0 > 1.0) eps = eps / 2.0;
  // The smallest power of 16 above 0 (a subnormal with gradual underflow),
  // lifted by 100 / eps into the safe range.
  volatile double smallest = 1.0;
  while (smallest / 16.0 != 0.0) smallest = smallest / 16.0;
  double tiny = smallest / eps * 100.0;
  double huge = 1.0 / tiny;
  switch (job) {
    case 1:
      return eps;
    case 2:
      return tiny;
    case 3:
      return huge;
  }
  ptseq::report("DMACH - Error!\n", "  Illegal input value of JOB = ", job, "\n");
  return 0.0;
}

void xerbla(const char *srname, int info) {
  ptseq::report("\n", "XERBLA - Error!\n", "  On entry to routine ", srname == nullptr ? "" : srname, "\n",
                "  input parameter number ", info, " had an illegal value.\n");
}

}  // extern "C"
