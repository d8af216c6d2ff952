// Shapes shared by the host functions of every generator: the count checks,
// the points result, and the draw, stop, getter and started-test functions,
// which differ only in the library functions they call.
#ifndef PTSEQ_GATEWAY_HOST_FUNCTION_INTERNAL_H
#define PTSEQ_GATEWAY_HOST_FUNCTION_INTERNAL_H

#include "gateway/validation_internal.h"

namespace ptseq_gateway {

// Input count in [rhs_min, rhs_max] and output count 0 or 1, else the host
// has reported the error and this returns 0.
int check_counts(char *fname, unsigned long fname_len, int rhs_min, int rhs_max);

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

// A generator's draw of n points as the gateway uses it: from index (or
// seed) first, each point 1 + max(leap, 0) after the one before, point k
// written into out[k + j * n]; it stops at the first library error, having
// reported it.
using columns_function = void (*)(int first, int n, int leap, double *out);

// An indexed generator as its draw host function sees it.
struct indexed_generator {
  int (*dimget)(void);
  // The index the generator really uses for a given first index (a
  // generator may replace a negative one); checked against the 32-bit range.
  long long (*first_index)(int index);
  columns_function columns;
};

// The draw host function of an indexed generator: its three arguments, the
// index range, then the n x dim result filled by one columns call.
int run_indexed_draw(char *fname, unsigned long fname_len, const indexed_generator &generator);

// Creates the n x dim points result first and then, for n > 0, lets
// fill(data) write it. A result that cannot be had (a negative dim
// included) is error 112 at once; n = 0 yields the empty result and calls
// nothing.
template <typename Fill>
void fill_points(const char *name, int n, int dim, Fill fill) {
  double *data = nullptr;
  if (dim < 0) {
    report_no_memory(name);
    return;
  }
  if (!create_matrix_output(name, 1, n, dim, &data)) return;
  if (n > 0) fill(data);
}

// No input: stop(), then the result 0.
int run_stop(char *fname, unsigned long fname_len, void (*stop)(void));
// No input: the integer get() as a 1 x 1 result.
int run_scalar_get(char *fname, unsigned long fname_len, int (*get)(void));
// No input: 1 when started() is true, else 0.
int run_isstart(char *fname, unsigned long fname_len, bool (*started)(void));
// No input: a 1 x dim row filled by get(), entries it leaves unfilled 0; an
// empty row while dimget() is not positive (no array is asked for then).
int run_row_get(char *fname, unsigned long fname_len, int (*dimget)(void), void (*get)(int *));

}  // namespace ptseq_gateway

#endif
