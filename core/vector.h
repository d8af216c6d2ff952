/* Vectors and row-pointer matrices of 32-bit integers (i), single-precision
 * values (f) and doubles (d), made and released by the library's allocator.
 * Contents are not initialised. A failed allocation, or a negative count,
 * raises the allocator's out-of-memory exception; no null pointer is
 * returned. */
#ifndef PTSEQ_CORE_VECTOR_H
#define PTSEQ_CORE_VECTOR_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New array of n 32-bit integers. */
PTSEQ_API int *ivector(int n);
/* New array of n single-precision values (same allocation as ivector). */
PTSEQ_API float *fvector(int n);
/* New array of n doubles. */
PTSEQ_API double *dvector(int n);
/* New array of rows pointers, each to a new array of columns integers. */
PTSEQ_API int **imatrix(int rows, int columns);
/* New array of rows pointers, each to a new array of columns floats. */
PTSEQ_API float **fmatrix(int rows, int columns);
/* New array of rows pointers, each to a new array of columns doubles. */
PTSEQ_API double **dmatrix(int rows, int columns);
/* Releases an array made by any of the vector allocators (null is ignored). */
PTSEQ_API void free_ivector(int *v);
/* Releases an array made by any of the vector allocators (null is ignored). */
PTSEQ_API void free_fvector(float *v);
/* Releases an array made by any of the vector allocators (null is ignored). */
PTSEQ_API void free_dvector(double *v);
/* Releases the first rows row arrays of m, then m itself (null is ignored). */
PTSEQ_API void free_imatrix(int **m, int rows);
/* Releases the first rows row arrays of m, then m itself (null is ignored). */
PTSEQ_API void free_fmatrix(float **m, int rows);
/* Releases the first rows row arrays of m, then m itself (null is ignored). */
PTSEQ_API void free_dmatrix(double **m, int rows);

#ifdef __cplusplus
}
#endif

#endif
