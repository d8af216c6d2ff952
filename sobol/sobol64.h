/* The 64-bit Sobol module: prepares a direction table of 62 columns of
 * 64-bit numerators for 1 to 1111 dimensions. It has a start / stop life
 * cycle and getters but draws no points; its state is separate from that of
 * the 32-bit generator. */
#ifndef PTSEQ_SOBOL_SOBOL64_H
#define PTSEQ_SOBOL_SOBOL64_H

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* Builds the 64-bit direction table for dim_num dimensions; reports a start
 * already done or dim_num outside 1 ... 1111 (the module stays started). */
PTSEQ_API void i8_sobol_start(int dim_num);
/* Stops the module; reports a missing start. */
PTSEQ_API void i8_sobol_stop(void);
/* The dimension of the last valid start (0 before the first). */
PTSEQ_API int i8_sobol_dimget(void);
/* True from a start until the following stop, even if the start failed. */
PTSEQ_API bool i8_sobol_isstart(void);

#ifdef __cplusplus
}
#endif

#endif
