/* Generators through the C interface: one handle type for every kind, made
 * from the kind's name and its parameters in text. Each handle is an
 * independent generator; every call returns a status and, on failure,
 * copies the error sentence into the caller's buffer. Build against an
 * installed ptseq:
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
  ptseq_generator_t *sobol = NULL;
  if (ptseq_generator_new(&sobol, "sobol", 3, NULL, NULL, 0, err, sizeof err) != PTSEQ_OK ||
      ptseq_generator_next(sobol, 8, points, PTSEQ_ROWS, 0, err, sizeof err) != PTSEQ_OK) {
    fprintf(stderr, "sobol: %s\n", err);
    return 1;
  }
  print_rows("Sobol, dimension 3", points, 8, 3);
  const int sobol_first_ok = points[3] == 0.5 && points[4] == 0.5 && points[5] == 0.5;
  ptseq_generator_free(sobol);

  /* A Halton sequence with the default bases 2 and 3, from index 1, every
   * other point (leap 1: one point left out between two), coordinate after
   * coordinate. */
  ptseq_generator_t *halton = NULL;
  if (ptseq_generator_new(&halton, "halton", 2, NULL, NULL, 0, err, sizeof err) != PTSEQ_OK ||
      ptseq_generator_seek(halton, 1, err, sizeof err) != PTSEQ_OK ||
      ptseq_generator_next(halton, 4, points, PTSEQ_COLUMNS, 1, err, sizeof err) != PTSEQ_OK) {
    fprintf(stderr, "halton: %s\n", err);
    return 1;
  }
  printf("Halton, bases 2 and 3, indices 1, 3, 5, 7 (first coordinates, then second)\n");
  for (int k = 0; k < 8; k++) printf(" %.6f", points[k]);
  printf("\n");
  const int halton_ok = points[0] == 0.5 && points[4] == 1.0 / 3.0;
  ptseq_generator_free(halton);

  /* A scrambled Niederreiter sequence in base 7, its field tables computed
   * in memory. */
  const char *names[] = {"base"};
  const char *values[] = {"7"};
  ptseq_generator_t *nied = NULL;
  if (ptseq_generator_new(&nied, "niederreiter", 4, names, values, 1, err, sizeof err) != PTSEQ_OK ||
      ptseq_generator_scramble(nied, 2024, err, sizeof err) != PTSEQ_OK ||
      ptseq_generator_next(nied, 8, points, PTSEQ_ROWS, 0, err, sizeof err) != PTSEQ_OK) {
    fprintf(stderr, "niederreiter: %s\n", err);
    return 1;
  }
  print_rows("Niederreiter, base 7, dimension 4, scrambled with seed 2024", points, 8, 4);
  ptseq_generator_free(nied);

  /* A refused parameter: no handle, a status and the reason. */
  ptseq_generator_t *faure = NULL;
  const int status = ptseq_generator_new(&faure, "faure", 0, NULL, NULL, 0, err, sizeof err);
  printf("Faure in dimension 0: status %d, %s\n", status, err);
  ptseq_generator_free(faure);

  return sobol_first_ok && halton_ok && status == PTSEQ_ERROR && faure == NULL ? 0 : 1;
}
