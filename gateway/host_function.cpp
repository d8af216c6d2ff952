/*
 * Runs the parts that the generators' host functions have in common, with the library's functions
 * passed in as pointers. Each run function checks the call's counts, gathers what it needs, calls
 * the library and stores the result as output 1. The checking helpers return 0 once a check has
 * failed, and the caller then leaves at once. The run functions return 0 on success and failure
 * alike, so their return value says nothing about the outcome.
 */
#include "core/vector.h"
#include "gateway/host_function_internal.h"
#include "gateway/validation_internal.h"
#include "host/host_interface.h"

namespace ptseq_gateway {

int check_counts(char *fname, unsigned long fname_len, int rhs_min, int rhs_max) {
  // The host's checks take their bounds by address, so even the fixed output bounds need
  // variables.
  int lhs_min = 0;
  int lhs_max = 1;
  if (!checkrhs_(fname, &rhs_min, &rhs_max, fname_len)) return 0;
  return checklhs_(fname, &lhs_min, &lhs_max, fname_len);
}

int input_count() { return com_.rhs; }

int get_draw_args(char *fname, unsigned long fname_len, draw_args *args) {
  if (!check_counts(fname, fname_len, 3, 3)) return 0;
  if (!get_scalar_int_arg(fname, 1, &args->index)) return 0;
  if (!get_point_count_arg(fname, 2, &args->n)) return 0;
  return get_scalar_int_arg(fname, 3, &args->leap);
}

int run_indexed_draw(char *fname, unsigned long fname_len, const indexed_generator &generator) {
  draw_args args;
  if (!get_draw_args(fname, fname_len, &args)) return 0;
  // The range is checked on the index first_index gives, while columns receives the index exactly
  // as the caller passed it.
  if (!check_index_range(fname, 1, generator.first_index(args.index), args.n, args.leap)) return 0;
  fill_points(fname, args.n, generator.dimget(),
              [&](double *data) { generator.columns(args.index, args.n, args.leap, data); });
  return 0;
}

int run_stop(char *fname, unsigned long fname_len, void (*stop)(void)) {
  if (!check_counts(fname, fname_len, 0, 0)) return 0;
  stop();
  create_scalar_output(fname, 1, 0);
  return 0;
}

int run_scalar_get(char *fname, unsigned long fname_len, int (*get)(void)) {
  if (!check_counts(fname, fname_len, 0, 0)) return 0;
  create_scalar_output(fname, 1, get());
  return 0;
}

int run_isstart(char *fname, unsigned long fname_len, bool (*started)(void)) {
  if (!check_counts(fname, fname_len, 0, 0)) return 0;
  create_scalar_output(fname, 1, started() ? 1 : 0);
  return 0;
}

int run_row_get(char *fname, unsigned long fname_len, int (*dimget)(void), void (*get)(int *)) {
  if (!check_counts(fname, fname_len, 0, 0)) return 0;
  int dim = dimget();
  int columns = dim > 0 ? dim : 0;
  int *array = nullptr;
  if (columns > 0) {
    // The library copies only the entries it holds (none after a stop, a
    // prefix after a failed start); the others read as 0, never as
    // whatever the allocator left there.
    array = ivector(columns);
    for (int j = 0; j < columns; j++) array[j] = 0;
    get(array);
  }
  double *data = nullptr;
  // When the output cannot be created the copy is skipped, but the array is still released below.
  if (create_matrix_output(fname, 1, 1, columns, &data)) {
    for (int j = 0; j < columns; j++) data[j] = static_cast<double>(array[j]);
  }
  if (array != nullptr) free_ivector(array);
  return 0;
}

}  // namespace ptseq_gateway
