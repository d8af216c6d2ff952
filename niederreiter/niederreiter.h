/* The Niederreiter low-discrepancy sequence in a prime-power base from 2 to
 * 50, over the field tables kept in two text files named by the caller. */
#ifndef PTSEQ_NIEDERREITER_NIEDERREITER_H
#define PTSEQ_NIEDERREITER_NIEDERREITER_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Starts the generator in dim_num dimensions and base base at index skip,
 * first rewriting both table files when regenerate is true; reports bad
 * parameters, unreadable or malformed files and a start while started. */
PTSEQ_API void niederreiter_start(int dim_num, int base, int skip, const char *gfarit_file,
                                  const char *gfplys_file, bool regenerate);
/* Writes the next point (dim_num coordinates in [0, 1)) into out and advances;
 * reports a draw while not started and the end of the index range. */
PTSEQ_API void niederreiter(double *out);
/* The same as n rounds of niederreiter(point) followed by max(leap, 0)
 * further draws that are dropped, with the point of round k written into
 * out[k + j * n] (column-major); stops at the first error, having reported it. */
PTSEQ_API void niederreiter_columns(int n, int leap, double *out);
/* niederreiter_columns as the host function draws: after an error the
 * generator still moves on by all n * (1 + max(leap, 0)) draws, to where
 * that many niederreiter calls would leave it; only the first error is
 * reported, and the rounds after it are not written. */
PTSEQ_API void niederreiter_columns_through(int n, int leap, double *out);
/* Stops the generator; reports a stop while not started. */
PTSEQ_API void niederreiter_stop(void);
/* The dimension recorded by the last start. */
PTSEQ_API int niederreiter_dim_num_get(void);
/* The base recorded by the last start. */
PTSEQ_API int niederreiter_base_get(void);
/* The skip recorded by the last start. */
PTSEQ_API int niederreiter_skip_get(void);
/* Whether the generator is started. */
PTSEQ_API bool niederreiter_isstart(void);

#ifdef __cplusplus
}
#endif

#endif
