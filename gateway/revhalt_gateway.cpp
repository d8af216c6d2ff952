// Host functions of the reverse Halton generator, shaped like Halton's.
#include "core/vector.h"
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "halton/reversehalton.h"

using namespace ptseq_gateway;

namespace {

long long same_index(int index) { return index; }

}  // namespace

extern "C" {

// Row i holds the point of index index0 + i * (1 + max(leap, 0)).
int sci_ptseq_revhaltfnext(char *fname, unsigned long fname_len) {
  return run_indexed_draw(fname, fname_len, {reversehalton_dimget, same_index, reversehalton_columns});
}

// Yields no value, also on success.
int sci_ptseq_revhaltfstart(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  int dim = 0;
  if (!get_scalar_int_arg(fname, 1, &dim)) return 0;
  int *base = nullptr;
  if (!get_int_row_arg(fname, 2, dim, &base)) return 0;
  reversehalton_start(dim, base);
  free_ivector(base);
  return 0;
}

int sci_ptseq_revhaltfstop(char *fname, unsigned long fname_len) {
  return run_stop(fname, fname_len, reversehalton_stop);
}

int sci_ptseq_revhaltfbaseget(char *fname, unsigned long fname_len) {
  return run_row_get(fname, fname_len, reversehalton_dimget, reversehalton_baseget);
}

int sci_ptseq_revhaltfdimget(char *fname, unsigned long fname_len) {
  return run_scalar_get(fname, fname_len, reversehalton_dimget);
}

int sci_ptseq_revhaltfisstart(char *fname, unsigned long fname_len) {
  return run_isstart(fname, fname_len, reversehalton_isstart);
}

}  // extern "C"
