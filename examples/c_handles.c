/* Generator objects through the C interface: each handle is an independent
 * generator; every call returns a status and, on failure, copies the error
 * text into the caller's buffer. Build against an installed ptseq:
 *   cc c_handles.c $(pkg-config --cflags --libs ptseq)
 */
#include <ptseq.h>
#include <stdio.h>

static void print_rows(const char *name, const double *points, int n, int dim) {
  printf("%s\n", name);
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < dim; j++) printf(" %.6f", points[i * dim + j]);
    printf("\n");
  }
}

int main(void) {
  char err[256];
  double points[8 * 4];

  /* Eight points of a 3-dimensional Sobol sequence, point after point. */
  ptseq_sobol_t *sobol = NULL;
  if (ptseq_sobol_new(&sobol, 3, 0, err, sizeof err) != PTSEQ_OK ||
      ptseq_sobol_next(sobol, 8, 0, PTSEQ_ROWS, points, err, sizeof err) != PTSEQ_OK) {
    fprintf(stderr, "sobol: %s", err);
    return 1;
  }
  print_rows("Sobol, dimension 3", points, 8, 3);
  const int sobol_first_ok = points[3] == 0.5 && points[4] == 0.5 && points[5] == 0.5;
  ptseq_sobol_free(sobol);

  /* A Halton sequence with the default bases 2 and 3, from index 1, every
   * other point (leap 1), coordinate after coordinate. */
  ptseq_halton_t *halton = NULL;
  if (ptseq_halton_new(&halton, 2, NULL, NULL, NULL, err, sizeof err) != PTSEQ_OK ||
      ptseq_halton_seek(halton, 1, err, sizeof err) != PTSEQ_OK ||
      ptseq_halton_next(halton, 4, 1, PTSEQ_COLUMNS, points, err, sizeof err) != PTSEQ_OK) {
    fprintf(stderr, "halton: %s", err);
    return 1;
  }
  printf("Halton, bases 2 and 3, indices 1, 3, 5, 7 (first coordinates, then second)\n");
  for (int k = 0; k < 8; k++) printf(" %.6f", points[k]);
  printf("\n");
  const int halton_ok = points[0] == 0.5 && points[4] == 1.0 / 3.0;
  ptseq_halton_free(halton);

  /* A Niederreiter sequence in base 7, its field tables computed in memory. */
  ptseq_niederreiter_t *nied = NULL;
  if (ptseq_niederreiter_new(&nied, 4, 7, 0, NULL, NULL, err, sizeof err) != PTSEQ_OK ||
      ptseq_niederreiter_next(nied, 8, 0, PTSEQ_ROWS, points, err, sizeof err) != PTSEQ_OK) {
    fprintf(stderr, "niederreiter: %s", err);
    return 1;
  }
  print_rows("Niederreiter, base 7, dimension 4", points, 8, 4);
  ptseq_niederreiter_free(nied);

  /* A refused parameter: no handle, a status and the reason. */
  ptseq_faure_t *faure = NULL;
  const int status = ptseq_faure_new(&faure, 0, 0, err, sizeof err);
  printf("Faure in dimension 0: status %d, %s", status, err);
  ptseq_faure_free(faure);

  return sobol_first_ok && halton_ok && status == PTSEQ_ERROR ? 0 : 1;
}
