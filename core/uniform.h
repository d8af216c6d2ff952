/* Pseudo-random uniform numbers from the multiplicative congruential
 * generator seed <- 16807 * seed mod (2^31 - 1), evaluated by Schrage's
 * method. The caller owns the seed; every call advances it once. A zero seed
 * is reported through the error channel and gives 0 with the seed unchanged. */
#ifndef PTSEQ_CORE_UNIFORM_H
#define PTSEQ_CORE_UNIFORM_H

#include <stdint.h>

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Advances *seed; returns a double in [0, 1). */
PTSEQ_API double r8_uniform_01(int *seed);
/* Advances *seed; returns a float in [0, 1]. */
PTSEQ_API float r4_uniform_01(int *seed);
/* Advances *seed; returns an integer between a and b (either order). */
PTSEQ_API int i4_uniform(int a, int b, int *seed);
/* Advances *seed; returns a 64-bit integer between a and b (either order). */
PTSEQ_API int64_t i8_uniform(int64_t a, int64_t b, int *seed);

#ifdef __cplusplus
}
#endif

#endif
