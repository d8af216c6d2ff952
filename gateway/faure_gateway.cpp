// Host functions of the Faure generator. Points are drawn from the seed of
// the first point with the leap in one column-major draw of the library.
#include <climits>

#include "faure/faure.h"
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"

using namespace ptseq_gateway;

namespace {

// The seed of the first point: a started generator replaces a negative seed
// by base^4 - 1.
long long first_seed(int seed) {
  if (seed >= 0 || !faure_isstart()) return seed;
  long long q = faure_baseget();
  // Past this bound q^4 alone leaves the 32-bit range.
  if (q < -46340 || q > 46340) return static_cast<long long>(INT_MAX) + 1;
  return q * q * q * q - 1;
}

// The library's draw advances the caller's seed; the gateway returns none.
void seeded_columns(int seed, int n, int leap, double *out) { faure_columns(&seed, n, leap, out); }

}  // namespace

extern "C" {

int sci_ptseq_faurefbaseget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, faure_baseget);
}

// Row i holds the point of seed seed0 + i * (1 + max(leap, 0)).
int sci_ptseq_faurefnext(char *fname, unsigned long fname_len) {
  return run_indexed_draw(fname, fname_len, {faure_dimget, first_seed, seeded_columns});
}

// The result is dim; a missing base is 0, the library's default.
int sci_ptseq_faurefstart(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 1, 2)) return 0;
  int dim = 0;
  int base = 0;
  if (!get_scalar_int_arg(fname, 1, &dim)) return 0;
  if (input_count() == 2 && !get_scalar_int_arg(fname, 2, &base)) return 0;
  faure_start(dim, base);
  create_scalar_output(fname, 1, dim);
  return 0;
}

int sci_ptseq_faurefstop(char *fname, unsigned long fname_len) {
  return run_stop(fname, fname_len, faure_stop);
}

int sci_ptseq_faurefisstart(char *fname, unsigned long fname_len) {
  return run_isstart(fname, fname_len, faure_isstart);
}

int sci_ptseq_faurefdimget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, faure_dimget);
}

}  // extern "C"
