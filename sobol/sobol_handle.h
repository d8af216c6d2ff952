/* The C interface to Sobol objects: an opaque handle per generator, of 30
 * bits (ptseq_sobol_*) or 62 (ptseq_sobol64_*). Every function but the
 * getters and free returns a status (core/object.h) and copies an error
 * text into err[0 .. errlen - 1] when err is not null. */
#ifndef PTSEQ_SOBOL_SOBOL_HANDLE_H
#define PTSEQ_SOBOL_SOBOL_HANDLE_H

#include <stddef.h>
#include <stdint.h>

#include "core/export.h"
#include "core/object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ptseq_sobol ptseq_sobol_t;

/* table: 2003, 2008 or 2024 (tkrg-a-ap5); 0 means 2003. On success *out holds
   a new handle. */
PTSEQ_API int ptseq_sobol_new(ptseq_sobol_t **out, int dim, int table, char *err, size_t errlen);
/* n points from the current index, leap points left out between two; layout
 * PTSEQ_ROWS or PTSEQ_COLUMNS; out holds n * dim doubles. */
PTSEQ_API int ptseq_sobol_next(ptseq_sobol_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                               char *err, size_t errlen);
/* The same points in single precision, as i4_sobol gives them. */
PTSEQ_API int ptseq_sobol_next_float(ptseq_sobol_t *g, uint64_t n, float *out, int layout, uint64_t leap,
                                     char *err, size_t errlen);
PTSEQ_API int ptseq_sobol_seek(ptseq_sobol_t *g, uint64_t index, char *err, size_t errlen);
PTSEQ_API int ptseq_sobol_scramble(ptseq_sobol_t *g, uint64_t seed, char *err, size_t errlen);
PTSEQ_API uint64_t ptseq_sobol_index(const ptseq_sobol_t *g);
PTSEQ_API int ptseq_sobol_dim(const ptseq_sobol_t *g);
/* Releases the handle; null is ignored. */
PTSEQ_API void ptseq_sobol_free(ptseq_sobol_t *g);

typedef struct ptseq_sobol64 ptseq_sobol64_t;

PTSEQ_API int ptseq_sobol64_new(ptseq_sobol64_t **out, int dim, int table, char *err, size_t errlen);
PTSEQ_API int ptseq_sobol64_next(ptseq_sobol64_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                                 char *err, size_t errlen);
PTSEQ_API int ptseq_sobol64_seek(ptseq_sobol64_t *g, uint64_t index, char *err, size_t errlen);
PTSEQ_API int ptseq_sobol64_scramble(ptseq_sobol64_t *g, uint64_t seed, char *err, size_t errlen);
PTSEQ_API uint64_t ptseq_sobol64_index(const ptseq_sobol64_t *g);
PTSEQ_API int ptseq_sobol64_dim(const ptseq_sobol64_t *g);
PTSEQ_API void ptseq_sobol64_free(ptseq_sobol64_t *g);

#ifdef __cplusplus
}
#endif

#endif
