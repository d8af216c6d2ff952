/* The Faure generator: points of the Faure sequence in the unit hypercube,
 * one prime base q for every coordinate. The caller holds the seed; each
 * draw reads it, may replace it, and advances it by one. */
#ifndef PTSEQ_FAURE_FAURE_H
#define PTSEQ_FAURE_FAURE_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Starts the generator in dimension dim_num with base (0 = smallest prime not below dim_num). */
PTSEQ_API void faure_start(int dim_num, int base);
/* Fills r[0 .. dim_num-1] with the point of *seed and advances *seed by one. */
PTSEQ_API void faure(int *seed, double r[]);
/* The same as n calls of faure(seed, point), each followed by adding
 * max(leap, 0) to *seed, with point k written into out[k + j * n]
 * (column-major); stops at the first error, having reported it. */
PTSEQ_API void faure_columns(int *seed, int n, int leap, double *out);
/* Stops the generator and releases its tables. */
PTSEQ_API void faure_stop(void);
/* The base of the current run; -1 before any start and after a stop. */
PTSEQ_API int faure_baseget(void);
/* The dimension of the last start; 0 before any start. */
PTSEQ_API int faure_dimget(void);
/* True from a start until the following stop. */
PTSEQ_API bool faure_isstart(void);

#ifdef __cplusplus
}
#endif

#endif
