// Host functions of the Sobol generator. Points are the library's single-
// precision values widened to double, drawn from the seed of the first
// point with the leap in one column-major draw of the library.
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "sobol/sobol.h"

using namespace ptseq_gateway;

namespace {

long long first_seed(int seed) { return seed > 0 ? seed : 0; }

// The library's draw advances the caller's seed; the gateway returns none.
void seeded_columns(int seed, int n, int leap, double *out) { i4_sobol_columns(&seed, n, leap, out); }

}  // namespace

extern "C" {

// Row i holds the point of seed seed0 + i * (1 + max(leap, 0)); the library
// draws a negative seed as 0.
int sci_ptseq_sobolfnext(char *fname, unsigned long fname_len) {
  return run_indexed_draw(fname, fname_len, {i4_sobol_dimget, first_seed, seeded_columns});
}

int sci_ptseq_sobolfstart(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 1, 1)) return 0;
  int dim = 0;
  if (!get_scalar_int_arg(fname, 1, &dim)) return 0;
  i4_sobol_start(dim);
  create_scalar_output(fname, 1, 0);
  return 0;
}

int sci_ptseq_sobolfstop(char *fname, unsigned long fname_len) {
  return run_stop(fname, fname_len, i4_sobol_stop);
}

int sci_ptseq_sobolfdimget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, i4_sobol_dimget);
}

int sci_ptseq_sobolfisstart(char *fname, unsigned long fname_len) {
  return run_isstart(fname, fname_len, i4_sobol_isstart);
}

}  // extern "C"
