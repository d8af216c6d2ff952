/* The one C handle over every generator kind. Every function but the
 * getters and free returns a status (core/object.h): PTSEQ_OK, or the code
 * of the refusal (PTSEQ_ERROR for a bad parameter or call, PTSEQ_NO_MEMORY,
 * PTSEQ_OUT_OF_RANGE, PTSEQ_FILE_ERROR) with its text copied into
 * err[0 .. errlen - 1] when err is not null. A refused call changes
 * nothing. */
#ifndef PTSEQ_GENERATOR_GENERATOR_H
#define PTSEQ_GENERATOR_GENERATOR_H

#include <stddef.h>
#include <stdint.h>

#include "core/export.h"
#include "core/object.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ptseq_generator ptseq_generator_t;

/* A new generator of the kind named ("sobol", "halton", "revhalton",
 * "faure", "niederreiter") in dim dimensions, with count parameters given
 * by name and value in text (names[i] = values[i]: "table" = "2008",
 * "bases" = "2,3,5"); parameters not given take their defaults. */
PTSEQ_API int ptseq_generator_new(ptseq_generator_t **out, const char *kind, int dim,
                                  const char *const *names, const char *const *values, size_t count,
                                  char *err, size_t errlen);
/* An independent copy: the same parameters, scrambling and index. */
PTSEQ_API int ptseq_generator_copy(ptseq_generator_t **out, const ptseq_generator_t *g, char *err,
                                   size_t errlen);
/* Draws n points from the current index, leap points left out between two,
 * into out (n * dim doubles; layout PTSEQ_ROWS or PTSEQ_COLUMNS), by the
 * range rule: refused, writing nothing, when the last point would pass
 * index_max. */
PTSEQ_API int ptseq_generator_next(ptseq_generator_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                                   char *err, size_t errlen);
/* The status next would return for n and leap, without drawing. */
PTSEQ_API int ptseq_generator_check(const ptseq_generator_t *g, uint64_t n, uint64_t leap, char *err,
                                    size_t errlen);
/* Moves to index (at most index_max + 1, the end). */
PTSEQ_API int ptseq_generator_seek(ptseq_generator_t *g, uint64_t index, char *err, size_t errlen);
/* Moves on by k points. */
PTSEQ_API int ptseq_generator_skip(ptseq_generator_t *g, uint64_t k, char *err, size_t errlen);
/* Back to index 0; a scrambling is kept. */
PTSEQ_API int ptseq_generator_reset(ptseq_generator_t *g, char *err, size_t errlen);
/* Randomizes the points from seed from now on; the index is kept. */
PTSEQ_API int ptseq_generator_scramble(ptseq_generator_t *g, uint64_t seed, char *err, size_t errlen);

/* Getters; on a null handle they return "", 0 or 0. */
PTSEQ_API const char *ptseq_generator_kind(const ptseq_generator_t *g);
PTSEQ_API int ptseq_generator_dim(const ptseq_generator_t *g);
PTSEQ_API uint64_t ptseq_generator_index(const ptseq_generator_t *g);
PTSEQ_API uint64_t ptseq_generator_index_max(const ptseq_generator_t *g);
PTSEQ_API int ptseq_generator_scrambled(const ptseq_generator_t *g);
/* The randomization seed (0 when not scrambled). */
PTSEQ_API uint64_t ptseq_generator_seed(const ptseq_generator_t *g);
/* The generator's parameters in use, by position 0 ... count - 1: the name
 * (null past the last) and the value copied into value[0 .. size - 1],
 * cut and zero-terminated; the value's full length is returned, so a
 * caller can retry with a larger buffer. The value by name likewise
 * (returns -1 when the kind has no such parameter). */
PTSEQ_API size_t ptseq_generator_parameter_count(const ptseq_generator_t *g);
PTSEQ_API const char *ptseq_generator_parameter_name(const ptseq_generator_t *g, size_t i);
PTSEQ_API long ptseq_generator_parameter(const ptseq_generator_t *g, const char *name, char *value,
                                         size_t size);

/* Releases the handle; null is ignored. */
PTSEQ_API void ptseq_generator_free(ptseq_generator_t *g);

/* The kinds of the registry, by position 0 ... count - 1 (null past the
 * last), and the parameters of each by position (null past the last). */
PTSEQ_API size_t ptseq_kind_count(void);
PTSEQ_API const char *ptseq_kind_name(size_t i);
PTSEQ_API const char *ptseq_kind_parameter(const char *kind, size_t i);

#ifdef __cplusplus
}
#endif

#endif
