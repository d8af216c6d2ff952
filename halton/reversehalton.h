/* The reverse Halton generator: coordinate d of the point with index i
 * mirrors the base-b digits of i (b = base[d]) behind the radix point, each
 * nonzero digit a replaced by b - a. One process-wide generator with a
 * start / draw / stop life cycle. */
#ifndef PTSEQ_HALTON_REVERSEHALTON_H
#define PTSEQ_HALTON_REVERSEHALTON_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Validates and copies dim entries of base; reports a start already done,
 * a dimension below 1 or a base below 2. */
PTSEQ_API void reversehalton_start(int dim, const int *base);
/* Fills r[0..dim-1] with the point of index i; reports a missing or failed start. */
PTSEQ_API void reversehalton(int i, double *r);
/* The same as n calls of reversehalton(i, point), the index advanced by
 * 1 + max(leap, 0) after each, with point k written into out[k + j * n]
 * (column-major); stops at the first error, having reported it. */
PTSEQ_API void reversehalton_columns(int i, int n, int leap, double *out);
/* Releases the bases and sets the dimension to 0; reports a missing start. */
PTSEQ_API void reversehalton_stop(void);
/* Copies the bases into base (nothing while the dimension is 0). */
PTSEQ_API void reversehalton_baseget(int *base);
/* The dimension (0 before the first start and after a stop). */
PTSEQ_API int reversehalton_dimget(void);
/* True from a start until the following stop, even if the start failed. */
PTSEQ_API bool reversehalton_isstart(void);

#ifdef __cplusplus
}
#endif

#endif
