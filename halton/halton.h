/* The Halton generator: coordinate d of the point with index i is the
 * radical inverse, in base base[d], of seed[d] + i * leap[d]. One
 * process-wide generator with a start / draw / stop life cycle. */
#ifndef PTSEQ_HALTON_HALTON_H
#define PTSEQ_HALTON_HALTON_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Validates and copies dim_num entries of base, seed and leap (zero bases
 * become primes); reports a start already done or any bad parameter. */
PTSEQ_API void halton_start(int dim_num, const int *base, const int *seed, const int *leap);
/* Fills r[0..dim_num-1] with the point of index i; reports a missing or failed start. */
PTSEQ_API void halton(int i, double *r);
/* The same as n calls of halton(i, point), the index advanced by
 * 1 + max(leap, 0) after each, with point k written into out[k + j * n]
 * (column-major); stops at the first error, having reported it. */
PTSEQ_API void halton_columns(int i, int n, int leap, double *out);
/* Releases the generator's arrays; reports a missing start. */
PTSEQ_API void halton_stop(void);
/* The spatial dimension of the last start (-1 before the first start). */
PTSEQ_API int halton_dim_num_get(void);
/* Copies the bases in use (zeros replaced by primes) into base. */
PTSEQ_API void halton_base_get(int *base);
/* Copies the seeds into seed. */
PTSEQ_API void halton_seed_get(int *seed);
/* Copies the leaps into leap. */
PTSEQ_API void halton_leap_get(int *leap);
/* True from a start until the following stop, even if the start failed. */
PTSEQ_API bool halton_isstart(void);

#ifdef __cplusplus
}
#endif

#endif
