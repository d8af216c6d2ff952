/* The C interface to Halton and reverse Halton objects: an opaque handle
 * per generator. Every function but the getters and free returns a status
 * (core/object.h) and copies an error text into err[0 .. errlen - 1] when
 * err is not null. Null arrays mean the defaults of the C++ constructors. */
#ifndef PTSEQ_HALTON_HALTON_HANDLE_H
#define PTSEQ_HALTON_HALTON_HANDLE_H

#include <stddef.h>
#include <stdint.h>

#include "core/export.h"
#include "core/object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ptseq_halton ptseq_halton_t;

PTSEQ_API int ptseq_halton_new(ptseq_halton_t **out, int dim, const int *bases, const uint64_t *offsets,
                               const uint64_t *steps, char *err, size_t errlen);
PTSEQ_API int ptseq_halton_next(ptseq_halton_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                                char *err, size_t errlen);
PTSEQ_API int ptseq_halton_seek(ptseq_halton_t *g, uint64_t index, char *err, size_t errlen);
PTSEQ_API int ptseq_halton_scramble(ptseq_halton_t *g, uint64_t seed, char *err, size_t errlen);
PTSEQ_API uint64_t ptseq_halton_index(const ptseq_halton_t *g);
PTSEQ_API int ptseq_halton_dim(const ptseq_halton_t *g);
/* Copy dim entries each: the bases, the offsets and the steps (the older
 * names seeds and leaps stay for the callers of this interface). */
PTSEQ_API void ptseq_halton_bases(const ptseq_halton_t *g, int *bases);
PTSEQ_API void ptseq_halton_seeds(const ptseq_halton_t *g, uint64_t *offsets);
PTSEQ_API void ptseq_halton_leaps(const ptseq_halton_t *g, uint64_t *steps);
PTSEQ_API void ptseq_halton_free(ptseq_halton_t *g);

typedef struct ptseq_reverse_halton ptseq_reverse_halton_t;

PTSEQ_API int ptseq_reverse_halton_new(ptseq_reverse_halton_t **out, int dim, const int *bases, char *err,
                                       size_t errlen);
PTSEQ_API int ptseq_reverse_halton_next(ptseq_reverse_halton_t *g, uint64_t n, double *out, int layout,
                                        uint64_t leap, char *err, size_t errlen);
PTSEQ_API int ptseq_reverse_halton_seek(ptseq_reverse_halton_t *g, uint64_t index, char *err, size_t errlen);
PTSEQ_API int ptseq_reverse_halton_scramble(ptseq_reverse_halton_t *g, uint64_t seed, char *err,
                                            size_t errlen);
PTSEQ_API uint64_t ptseq_reverse_halton_index(const ptseq_reverse_halton_t *g);
PTSEQ_API int ptseq_reverse_halton_dim(const ptseq_reverse_halton_t *g);
PTSEQ_API void ptseq_reverse_halton_bases(const ptseq_reverse_halton_t *g, int *bases);
PTSEQ_API void ptseq_reverse_halton_free(ptseq_reverse_halton_t *g);

#ifdef __cplusplus
}
#endif

#endif
