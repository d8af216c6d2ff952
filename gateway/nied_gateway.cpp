// Host functions of the Niederreiter generator. The generator keeps its own
// position, so a draw takes no index: each call continues where the last
// one stopped.
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "niederreiter/niederreiter.h"

using namespace ptseq_gateway;

extern "C" {

// Row i holds the first of each group of 1 + max(leap, 0) points drawn. The
// call moves the generator on by all n (1 + max(leap, 0)) points, also when
// one of them fails (the wrap after the last index), which is reported once.
int sci_ptseq_niedfnext(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  int n = 0;
  int leap = 0;
  if (!get_point_count_arg(fname, 1, &n)) return 0;
  if (!get_scalar_int_arg(fname, 2, &leap)) return 0;
  fill_points(fname, n, niederreiter_dim_num_get(),
              [n, leap](double *data) { niederreiter_columns_through(n, leap, data); });
  return 0;
}

// The tables are regenerated only when argument 6 equals 1.
int sci_ptseq_niedfstart(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 6, 6)) return 0;
  int dim = 0;
  int base = 0;
  int skip = 0;
  if (!get_scalar_int_arg(fname, 1, &dim)) return 0;
  if (!get_scalar_int_arg(fname, 2, &base)) return 0;
  if (!get_scalar_int_arg(fname, 3, &skip)) return 0;
  char *arithmetic_file = nullptr;
  char *polynomial_file = nullptr;
  if (!get_string_arg(fname, 4, &arithmetic_file)) return 0;
  if (!get_string_arg(fname, 5, &polynomial_file)) return 0;
  int regenerate = 0;
  if (!get_scalar_int_arg(fname, 6, &regenerate)) return 0;
  niederreiter_start(dim, base, skip, arithmetic_file, polynomial_file, regenerate == 1);
  create_scalar_output(fname, 1, 0);
  return 0;
}

int sci_ptseq_niedfstop(char *fname, unsigned long fname_len) {
  return run_stop(fname, fname_len, niederreiter_stop);
}

int sci_ptseq_niedfbaseget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, niederreiter_base_get);
}

int sci_ptseq_niedfdimget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, niederreiter_dim_num_get);
}

int sci_ptseq_niedfskipget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, niederreiter_skip_get);
}

int sci_ptseq_niedfisstart(char *fname, unsigned long fname_len) {
  return run_isstart(fname, fname_len, niederreiter_isstart);
}

}  // extern "C"
