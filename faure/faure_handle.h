/* The C interface to Faure objects: an opaque handle per generator. Every
 * function but the getters and free returns a status (core/object.h) and
 * copies an error text into err[0 .. errlen - 1] when err is not null. */
#ifndef PTSEQ_FAURE_FAURE_HANDLE_H
#define PTSEQ_FAURE_FAURE_HANDLE_H

#include <stddef.h>
#include <stdint.h>

#include "core/export.h"
#include "core/object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ptseq_faure ptseq_faure_t;

PTSEQ_API int ptseq_faure_new(ptseq_faure_t **out, int dim, int base, char *err, size_t errlen);
PTSEQ_API int ptseq_faure_next(ptseq_faure_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                               char *err, size_t errlen);
PTSEQ_API int ptseq_faure_seek(ptseq_faure_t *g, uint64_t index, char *err, size_t errlen);
PTSEQ_API int ptseq_faure_scramble(ptseq_faure_t *g, uint64_t seed, char *err, size_t errlen);
PTSEQ_API uint64_t ptseq_faure_index(const ptseq_faure_t *g);
PTSEQ_API int ptseq_faure_dim(const ptseq_faure_t *g);
PTSEQ_API int ptseq_faure_base(const ptseq_faure_t *g);
PTSEQ_API void ptseq_faure_free(ptseq_faure_t *g);

#ifdef __cplusplus
}
#endif

#endif
