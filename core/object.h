/* What the C handle interfaces of all generator objects share: the status
 * every handle function returns and the two layouts of a bulk draw. */
#ifndef PTSEQ_CORE_OBJECT_H
#define PTSEQ_CORE_OBJECT_H

#include "core/export.h"

/* Status of a handle function. On any status but PTSEQ_OK the handle is
 * unchanged and, when the caller gave a buffer, its text is copied there
 * (cut to the buffer's length, always zero-terminated). */
#define PTSEQ_OK 0
#define PTSEQ_ERROR 1        /* bad parameter or bad call */
#define PTSEQ_NO_MEMORY 2    /* more memory than can be had */
#define PTSEQ_OUT_OF_RANGE 3 /* the draw or position would pass the last index */
#define PTSEQ_FILE_ERROR 4   /* a table file could not be read or written */

/* The user's parameter or argument the last refused handle call of this
 * thread was about ("dim", "base", "n", ...; "" when none is to blame),
 * valid until the thread's next refused call. */
#ifdef __cplusplus
extern "C" {
#endif
PTSEQ_API const char *ptseq_last_error_parameter(void);
#ifdef __cplusplus
}
#endif

/* Layout of n points of dim coordinates in a caller's buffer of n * dim
 * doubles: point after point (coordinate j of point i at i * dim + j, as C
 * and NumPy's default order), or coordinate after coordinate (at i + j * n,
 * as Scilab, Fortran and NumPy's order 'F'). */
#define PTSEQ_ROWS 0
#define PTSEQ_COLUMNS 1

#endif
