// Host functions of the Halton generator. The generator's state lives in
// the library; the index of the next point stays with the caller.
#include "core/vector.h"
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "halton/halton.h"

using namespace ptseq_gateway;

namespace {

long long same_index(int index) { return index; }

}  // namespace

extern "C" {

// Row i holds the point of index index0 + i * (1 + max(leap, 0)).
int sci_ptseq_haltonfnext(char *fname, unsigned long fname_len) {
  return run_indexed_draw(fname, fname_len, {halton_dim_num_get, same_index, halton_columns});
}

// Every leap is 1; the library validates dim, bases and seeds.
int sci_ptseq_haltonfstart(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 3, 3)) return 0;
  int dim = 0;
  if (!get_scalar_int_arg(fname, 1, &dim)) return 0;
  int *base = nullptr;
  if (!get_int_row_arg(fname, 2, dim, &base)) return 0;
  int *seed = nullptr;
  if (!get_int_row_arg(fname, 3, dim, &seed)) {
    free_ivector(base);
    return 0;
  }
  int *leap = ivector(dim);
  for (int j = 0; j < dim; j++) leap[j] = 1;
  halton_start(dim, base, seed, leap);
  free_ivector(base);
  free_ivector(seed);
  free_ivector(leap);
  create_scalar_output(fname, 1, 0);
  return 0;
}

int sci_ptseq_haltonfstop(char *fname, unsigned long fname_len) {
  return run_stop(fname, fname_len, halton_stop);
}

int sci_ptseq_haltonfdimget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, halton_dim_num_get);
}

int sci_ptseq_haltonfbaseget(char *fname, unsigned long fname_len) {
  return run_row_get(fname, fname_len, halton_dim_num_get, halton_base_get);
}

int sci_ptseq_haltonfseedget(char *fname, unsigned long fname_len) {
  return run_row_get(fname, fname_len, halton_dim_num_get, halton_seed_get);
}

int sci_ptseq_haltonfleapget(char *fname, unsigned long fname_len) {
  return run_row_get(fname, fname_len, halton_dim_num_get, halton_leap_get);
}

int sci_ptseq_haltonfisstart(char *fname, unsigned long fname_len) {
  return run_isstart(fname, fname_len, halton_isstart);
}

}  // extern "C"
