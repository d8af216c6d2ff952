/* The C interface to Niederreiter objects: an opaque handle per generator.
 * Every function but the getters and free returns a status (core/object.h)
 * and copies an error text into err[0 .. errlen - 1] when err is not null. */
#ifndef PTSEQ_NIEDERREITER_NIEDERREITER_HANDLE_H
#define PTSEQ_NIEDERREITER_NIEDERREITER_HANDLE_H

#include <stddef.h>
#include <stdint.h>

#include "core/export.h"
#include "core/object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ptseq_niederreiter ptseq_niederreiter_t;

/* Null file names: the tables are computed in memory. The generator starts
 * at index skip (0 ... its last index + 1). */
PTSEQ_API int ptseq_niederreiter_new(ptseq_niederreiter_t **out, int dim, int base, uint64_t skip,
                                     const char *arithmetic_file, const char *polynomial_file, char *err,
                                     size_t errlen);
PTSEQ_API int ptseq_niederreiter_next(ptseq_niederreiter_t *g, uint64_t n, double *out, int layout,
                                      uint64_t leap, char *err, size_t errlen);
PTSEQ_API int ptseq_niederreiter_seek(ptseq_niederreiter_t *g, uint64_t index, char *err, size_t errlen);
PTSEQ_API int ptseq_niederreiter_scramble(ptseq_niederreiter_t *g, uint64_t seed, char *err, size_t errlen);
PTSEQ_API uint64_t ptseq_niederreiter_index(const ptseq_niederreiter_t *g);
PTSEQ_API int ptseq_niederreiter_dim(const ptseq_niederreiter_t *g);
PTSEQ_API int ptseq_niederreiter_base(const ptseq_niederreiter_t *g);
PTSEQ_API uint64_t ptseq_niederreiter_skip(const ptseq_niederreiter_t *g);
PTSEQ_API void ptseq_niederreiter_free(ptseq_niederreiter_t *g);

#ifdef __cplusplus
}
#endif

#endif
