// Shapes shared by the host functions of every generator: the count checks,
// the point buffer, and the stop, getter and started-test functions, which
// differ only in the library function they call.
#ifndef PTSEQ_GATEWAY_HOST_FUNCTION_INTERNAL_H
#define PTSEQ_GATEWAY_HOST_FUNCTION_INTERNAL_H

#include <cstddef>
#include <new>

#include "gateway/validation_internal.h"

namespace ptseq_gateway {

// Input count in [rhs_min, rhs_max] and output count 0 or 1, else the host
// has reported the error and this returns 0.
int check_counts(char *fname, unsigned long fname_len, int rhs_min, int rhs_max);

// A point buffer of dim zeros for one call, or null (after error 112) when
// it cannot be had; a negative dim is such a case. Release with delete[].
template <typename T>
T *new_point_buffer(const char *name, int dim);

// Element (i, j) of an n-row column-major result.
inline std::size_t at(int i, int j, int rows) {
  return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(rows);
}

// The input count of the current call.
int input_count();

// The inputs of an indexed draw, each a scalar integer: the index (or seed)
// of the first point, the point count n (never negative) and the leap.
struct draw_args {
  int index = 0;
  int n = 0;
  int leap = 0;
};
// Exactly 3 inputs and at most 1 output, then the three arguments in order.
int get_draw_args(char *fname, unsigned long fname_len, draw_args *args);

// The index after a point of an indexed draw: one more, plus the leap when
// it is positive. The range has been checked before the first point.
inline int next_index(int index, int leap) { return leap > 0 ? index + 1 + leap : index + 1; }

// Creates the n x dim points result and fills row i with the point that
// next_point(buffer) draws into a buffer of dim values of type T; error 112
// and no result when the buffer or the matrix cannot be had.
template <typename T, typename NextPoint>
void fill_points(const char *name, int n, int dim, NextPoint next_point);

// No input: stop(), then the result 0.
int run_stop(char *fname, unsigned long fname_len, void (*stop)(void));
// No input: the integer get() as a 1 x 1 result.
int run_scalar_get(char *fname, unsigned long fname_len, int (*get)(void));
// No input: 1 when started() is true, else 0.
int run_isstart(char *fname, unsigned long fname_len, bool (*started)(void));
// No input: a 1 x dim row filled by get(), entries it leaves unfilled 0; an
// empty row while dimget() is not positive (no array is asked for then).
int run_row_get(char *fname, unsigned long fname_len, int (*dimget)(void), void (*get)(int *));

template <typename T>
T *new_point_buffer(const char *name, int dim) {
  T *buffer = dim < 0 ? nullptr : new (std::nothrow) T[dim > 0 ? dim : 1]();
  if (buffer == nullptr) report_no_memory(name);
  return buffer;
}

template <typename T, typename NextPoint>
void fill_points(const char *name, int n, int dim, NextPoint next_point) {
  T *buffer = new_point_buffer<T>(name, dim);
  if (buffer == nullptr) return;
  double *data = nullptr;
  if (create_matrix_output(name, 1, n, dim, &data)) {
    for (int i = 0; i < n; i++) {
      next_point(buffer);
      for (int j = 0; j < dim; j++) data[at(i, j, n)] = static_cast<double>(buffer[j]);
    }
  }
  delete[] buffer;
}

}  // namespace ptseq_gateway

#endif
