/* Double-precision BLAS level 1 routines with their companions lsame, dmach
 * and xerbla. Vectors are passed by the address of their first element; a
 * negative increment walks a vector from its last element (at (1 - n) * inc)
 * back to the first, except in dasum; an increment of 0 reuses the first
 * element. */
#ifndef PTSEQ_CORE_BLAS1_H
#define PTSEQ_CORE_BLAS1_H

#include <stdbool.h>

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sum of |x[k * incx]| for k = 0 ... n - 1 (0 when n <= 0). */
PTSEQ_API double dasum(int n, const double *x, int incx);
/* y <- da * x + y. */
PTSEQ_API void daxpy(int n, double da, const double *x, int incx, double *y, int incy);
/* y <- x. */
PTSEQ_API void dcopy(int n, const double *x, int incx, double *y, int incy);
/* Dot product of x and y (0 when n <= 0). */
PTSEQ_API double ddot(int n, const double *x, int incx, const double *y, int incy);
/* Euclidean norm of x, scaled against overflow (0 when n < 1 or incx < 1). */
PTSEQ_API double dnrm2(int n, const double *x, int incx);
/* Plane rotation of each pair: x <- c * x + s * y, y <- c * y - s * x. */
PTSEQ_API void drot(int n, double *x, int incx, double *y, int incy, double c, double s);
/* Givens rotation zeroing sb: gives c, s; sa <- r and sb <- z. */
PTSEQ_API void drotg(double *sa, double *sb, double *c, double *s);
/* x <- sa * x. */
PTSEQ_API void dscal(int n, double sa, double *x, int incx);
/* Exchanges x and y. */
PTSEQ_API void dswap(int n, double *x, int incx, double *y, int incy);
/* 1-based index of the first largest |x| (0 when n < 1 or incx <= 0). */
PTSEQ_API int idamax(int n, const double *x, int incx);
/* True when ca and cb are equal or the same ASCII letter in either case. */
PTSEQ_API bool lsame(char ca, char cb);
/* Job 1 epsilon, 2 smallest safe value, 3 its inverse; reports other jobs. */
PTSEQ_API double dmach(int job);
/* Reports an illegal value of parameter info of routine srname. */
PTSEQ_API void xerbla(const char *srname, int info);

#ifdef __cplusplus
}
#endif

#endif
