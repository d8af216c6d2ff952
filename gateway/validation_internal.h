// Argument validation and result creation shared by every host function.
// The checking routines report a failure themselves through Scierror (a
// translated message) and return 0; on success they return 1. A host
// function stops at the first 0 without creating a result.
#ifndef PTSEQ_GATEWAY_VALIDATION_INTERNAL_H
#define PTSEQ_GATEWAY_VALIDATION_INTERNAL_H

#include "host/host_interface.h"

namespace ptseq_gateway {

// Host type codes the host functions expect.
constexpr int TYPE_MATRIX = PTSEQ_HOST_TYPE_MATRIX;
constexpr int TYPE_STRING = PTSEQ_HOST_TYPE_STRING;

// Error numbers raised by the gateway.
constexpr int ERROR_TYPE = PTSEQ_HOST_ERROR_TYPE;
constexpr int ERROR_VALUE = PTSEQ_HOST_ERROR_VALUE;
constexpr int ERROR_MEMORY = PTSEQ_HOST_ERROR_MEMORY;
// Scilab's number for a wrong input count, raised by the toolbox's functions
// that count their own inputs.
constexpr int ERROR_INPUT_COUNT = 77;

// 1 when found == expected rows; else error 999 (the rows message).
int check_row_count(const char *name, int arg, int expected, int found);
// 1 when found == expected columns; else error 999 (the columns message).
int check_column_count(const char *name, int arg, int expected, int found);
// 1 when argument arg has type code expected_type; else error 204.
int check_arg_type(const char *name, int arg, int expected_type);
// Converts an element of argument arg to a 32-bit integer, or error 999.
int double_to_int_arg(const char *name, int arg, double value, int *out);
// Reads argument arg as a 1 x 1 real matrix holding a 32-bit integer.
int get_scalar_int_arg(const char *name, int arg, int *out);

// Reads argument arg as a real matrix of any size: its size and its
// column-major storage (owned by the host).
int get_matrix_arg(const char *name, int arg, int *rows, int *columns, double **data);

// Reads a point count: a scalar integer that must not be negative.
int get_point_count_arg(const char *name, int arg, int *out);
// 1 when first + n * (1 + max(leap, 0)), the index after the last of n
// points drawn from index first, stays within the 32-bit range; else error
// 999 naming argument arg. first is the index the generator will really use
// for the first point (a generator may replace a negative one).
int check_index_range(const char *name, int arg, long long first, int n, int leap);
// Reads argument arg as a 1 x dim row of integers into a new ivector array
// (released with free_ivector by the caller); on failure nothing stays allocated.
int get_int_row_arg(const char *name, int arg, int dim, int **out);
// Reads argument arg as a 1 x 1 string matrix; the string belongs to the host.
int get_string_arg(const char *name, int arg, char **out);

// Creates the 1 x 1 result k holding value. 0 after error 112 when the host
// cannot make it.
int create_scalar_output(const char *name, int k, int value);
// Creates the rows x columns result k and gives its column-major storage
// (element (i, j) at i + j * rows). 0 after error 112 when the host cannot
// make it.
int create_matrix_output(const char *name, int k, int rows, int columns, double **data);
// Raises error 112, the untranslated no-memory message.
void report_no_memory(const char *name);

}  // namespace ptseq_gateway

#endif
