/* The host interface of the ptseq gateway: the operations and the data of a
 * Scilab-5-style host that the gateway relies on, and nothing else.
 *
 * The gateway (ptseqgateway) includes only this header and leaves every
 * symbol declared here undefined; the host layer that loads it supplies
 * them (host/memory for the tests, host/scilab6 for Scilab 6).
 *
 * Stack model: a call sees its variables by position, from 1: inputs at
 * positions 1 to rhs, the k-th result at position rhs + k, named by output
 * slot k (`intersci_.lhsvar[k - 1]`). Position p lies at the absolute stack
 * index top - rhs + p (top being `vstk_.top`); only gettype_ takes an
 * absolute index, every other operation takes positions. After the gateway
 * function returns, the host hands the variable named by slot 1 to the
 * caller unless the call raised an error; a slot left at 0 means no value.
 *
 * All symbols have C linkage; signatures follow Scilab 5's. */
#ifndef PTSEQ_HOST_HOST_INTERFACE_H
#define PTSEQ_HOST_HOST_INTERFACE_H

#include <stddef.h>

#if defined(__GLIBC__) || defined(__linux__)
/* gettext is declared (and, by default, provided) by the C library. */
#include <libintl.h>
#define PTSEQ_HOST_HAVE_LIBINTL 1
#endif

#if defined(_WIN32)
#define PTSEQ_HOST_API
#else
#define PTSEQ_HOST_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Number of output slots in `intersci_`. */
#define PTSEQ_HOST_SLOTS 32

/* Type codes returned by gettype_ (Scilab's own codes). */
#define PTSEQ_HOST_TYPE_MATRIX 1
#define PTSEQ_HOST_TYPE_BOOLEAN 4
#define PTSEQ_HOST_TYPE_STRING 10
#define PTSEQ_HOST_TYPE_TYPED_LIST 17

/* Error numbers raised with Scierror: no memory, a wrong argument type, and
 * every other failure (a wrong size or value, a library error). */
#define PTSEQ_HOST_ERROR_MEMORY 112
#define PTSEQ_HOST_ERROR_TYPE 204
#define PTSEQ_HOST_ERROR_VALUE 999

/* A gateway function: receives its host-visible name (zero-terminated) and
 * that name's length; returns 0. */
typedef int (*ptseq_gateway_function)(char *fname, unsigned long fname_len);

/* The function that runs a gateway function: `sci_gateway`. */
typedef int (*ptseq_gateway_runner)(char *fname, ptseq_gateway_function f);

/* Common block of the current call. */
struct ptseq_host_com {
  int fin; /* function number inside the gateway (1-based) */
  int fun; /* gateway number, host-defined; not read by the gateway */
  int lhs; /* output count */
  int rhs; /* input count; the gateway entry sets a negative count to 0 */
};

/* Stack block. */
struct ptseq_host_vstk {
  int top; /* stack index of the last input of the current call */
};

/* Interface block: the output slots. */
struct ptseq_host_intersci {
  int lhsvar[PTSEQ_HOST_SLOTS]; /* lhsvar[k - 1]: stack index of result k, 0 for none */
};

/* API context record: the name of the function being run. */
typedef struct ptseq_host_ctx {
  char *pstName;
} StrCtx;

/* Host data, read and written in place by the gateway. */
PTSEQ_HOST_API extern struct ptseq_host_com com_;
PTSEQ_HOST_API extern struct ptseq_host_vstk vstk_;
PTSEQ_HOST_API extern struct ptseq_host_intersci intersci_;
/* Null until the gateway obtains the record with MyHeapAlloc; never released. */
PTSEQ_HOST_API extern StrCtx *pvApiCtx;

/* Runs f with fname; afterwards hands the matrix named by output slot 1 to
 * the caller unless the call raised an error. Returns 0. */
PTSEQ_HOST_API int sci_gateway(char *fname, ptseq_gateway_function f);

/* Nonzero when the input (output) count lies in [*imin, *imax]; otherwise
 * the host has reported the error and returns 0. */
PTSEQ_HOST_API int checkrhs_(char *fname, int *imin, int *imax, unsigned long fname_len);
PTSEQ_HOST_API int checklhs_(char *fname, int *imin, int *imax, unsigned long fname_len);

/* Type code of the variable at stack index *lw (0 when there is none). */
PTSEQ_HOST_API int gettype_(int *lw);

/* Input k (a position) as a real matrix: its size and its rows * cols doubles in
 * column-major order (owned by the host). Returns 0 on success. */
PTSEQ_HOST_API int GetRhsVarMatrixDouble(int k, int *rows, int *cols, double **data);

/* Input k (a position), when it is a typed list (an mlist or a tlist) of
 * type `type` holding a real matrix in its field `field`: that matrix's size
 * and its rows * cols doubles in column-major order (owned by the host).
 * Returns 0 on success; nonzero, reporting nothing, for any other input. */
PTSEQ_HOST_API int GetRhsVarListFieldMatrixDouble(int k, const char *type, const char *field, int *rows,
                                                  int *cols, double **data);

/* Input *k (a position) converted to the type letter `type` (only "S" is used: a
 * matrix of strings). For "S", data is a `char ***` that receives the
 * address of rows * cols zero-terminated strings, column-major, owned by
 * the host until the call returns. Nonzero on success; zero when it
 * fails, the error already reported. */
PTSEQ_HOST_API int getrhsvar_(int *k, char *type, int *rows, int *cols, void *data, unsigned long type_len);

/* Creates a rows x cols real matrix at position `index` and gives its
 * column-major storage in *data. Returns 0 on success; nonzero, reporting
 * nothing, when the matrix cannot be made (the gateway then reports). */
PTSEQ_HOST_API int iAllocMatrixOfDouble(int index, int rows, int cols, double **data);

/* Records error `number` with the formatted text for the current call and
 * returns; the host shows it and the call yields no value. */
PTSEQ_HOST_API int Scierror(int number, const char *format, ...);

/* Writes formatted text to the console. */
PTSEQ_HOST_API void sciprint(const char *format, ...);

#ifndef PTSEQ_HOST_HAVE_LIBINTL
/* The message in the user's language, or the message itself. */
PTSEQ_HOST_API char *gettext(const char *msgid);
#endif

/* A block of `size` bytes from the host's allocator. */
PTSEQ_HOST_API void *MyHeapAlloc(size_t size, const char *file, int line);

#ifdef __cplusplus
}
#endif

#endif
