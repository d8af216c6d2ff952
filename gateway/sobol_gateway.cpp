// Host functions of the Sobol generator. Points come from the library in
// single precision and are widened to double; the library advances the
// seed by one per point, the gateway adds the leap.
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "sobol/sobol.h"

using namespace ptseq_gateway;

extern "C" {

// Row i holds the point of seed seed0 + i * (1 + max(leap, 0)); the library
// draws a negative seed as 0.
int sci_ptseq_sobolfnext(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 3, 3)) return 0;
  int seed = 0;
  int n = 0;
  int leap = 0;
  if (!get_scalar_int_arg(fname, 1, &seed)) return 0;
  if (!get_point_count_arg(fname, 2, &n)) return 0;
  if (!get_scalar_int_arg(fname, 3, &leap)) return 0;
  if (!check_index_range(fname, 1, seed > 0 ? seed : 0, n, leap)) return 0;
  int dim = i4_sobol_dimget();
  float *buffer = new_point_buffer<float>(fname, dim);
  if (buffer == nullptr) return 0;
  double *data = nullptr;
  if (create_matrix_output(fname, 1, n, dim, &data)) {
    for (int i = 0; i < n; i++) {
      i4_sobol(&seed, buffer);
      for (int j = 0; j < dim; j++) data[at(i, j, n)] = static_cast<double>(buffer[j]);
      if (leap > 0) seed = seed + leap;
    }
  }
  delete[] buffer;
  return 0;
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
