/* The Sobol generator: points of the Sobol sequence in 1 to 1111
 * dimensions, in Gray-code order, as single-precision values. One
 * process-wide generator with a start / draw / stop life cycle; the caller
 * holds the index (the seed) and passes it on every draw. */
#ifndef PTSEQ_SOBOL_SOBOL_H
#define PTSEQ_SOBOL_SOBOL_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Expands the direction table for dim_num dimensions; reports a start
 * already done or dim_num outside 1 ... 1111 (the generator stays started,
 * and its draws are refused until a stop and a valid start). */
PTSEQ_API void i4_sobol_start(int dim_num);
/* Writes the point of index *seed (a negative seed becomes 0) into
 * quasi[0 ... dim_num - 1] and adds 1 to *seed; reports a missing or
 * failed start or a seed of 2^30 - 1 or more, writing nothing. A coordinate
 * that rounds to 1 in single precision (a numerator of 2^30 - 32 or more)
 * is the largest float below 1. */
PTSEQ_API void i4_sobol(int *seed, float quasi[]);
/* The same as n calls of i4_sobol(seed, point), each followed by adding
 * max(leap, 0) to *seed, with point k written widened to double into
 * out[k + j * n] (column-major); stops at the first error, having reported it. */
PTSEQ_API void i4_sobol_columns(int *seed, int n, int leap, double *out);
/* Stops the generator; reports a missing start. */
PTSEQ_API void i4_sobol_stop(void);
/* The dimension of the last valid start (0 before the first). */
PTSEQ_API int i4_sobol_dimget(void);
/* True from a start until the following stop, even if the start failed. */
PTSEQ_API bool i4_sobol_isstart(void);

#ifdef __cplusplus
}
#endif

#endif
