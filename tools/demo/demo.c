/* Draws the first points of all five generators through libptseq's C
 * interface and prints them, one point per line. */
#include <stdio.h>
#include <stdlib.h>

#include "ptseq.h"

/* Enum constants can size arrays that have initializers, which a const int cannot do portably in
   C. The Halton functions list three bases, so a larger DIM would fill the rest with zeros. */
enum { DIM = 3, POINTS = 8 };

static void print_point(int index, const double *x, int dim) {
  int j;
  printf("  %2d:", index);
  for (j = 0; j < dim; j++) printf(" %.6f", x[j]);
  printf("\n");
}

static void sobol_points(void) {
  int seed = 0, i, j;
  float q[DIM];
  double x[DIM];
  printf("Sobol, dimension %d\n", DIM);
  i4_sobol_start(DIM);
  for (i = 0; i < POINTS; i++) {
    /* Saved before the call, which gets the seed's address and may advance it, so that the label
       belongs to the point drawn. */
    int index = seed;
    i4_sobol(&seed, q);
    /* The generator fills floats, while print_point takes doubles. */
    for (j = 0; j < DIM; j++) x[j] = q[j];
    print_point(index, x, DIM);
  }
  i4_sobol_stop();
}

static void halton_points(void) {
  int base[DIM] = {2, 3, 5}, seed[DIM] = {0, 0, 0}, leap[DIM] = {1, 1, 1}, i;
  double x[DIM];
  printf("Halton, bases 2 3 5\n");
  halton_start(DIM, base, seed, leap);
  for (i = 0; i < POINTS; i++) {
    /* Here the index is passed in by value, so the loop counter chooses the point. */
    halton(i, x);
    print_point(i, x, DIM);
  }
  halton_stop();
}

static void reversehalton_points(void) {
  int base[DIM] = {2, 3, 5}, i;
  double x[DIM];
  printf("Reverse Halton, bases 2 3 5\n");
  reversehalton_start(DIM, base);
  for (i = 0; i < POINTS; i++) {
    reversehalton(i, x);
    print_point(i, x, DIM);
  }
  reversehalton_stop();
}

static void faure_points(void) {
  int seed = 0, i;
  double x[DIM];
  faure_start(DIM, 0);
  /* Printed after faure_start because the base is read back from the generator, not chosen here. */
  printf("Faure, base %d\n", faure_baseget());
  for (i = 0; i < POINTS; i++) {
    int index = seed;
    faure(&seed, x);
    print_point(index, x, DIM);
  }
  faure_stop();
}

/* The Niederreiter generator keeps its field tables in two files; the demo
 * writes fresh ones into a scratch directory. */
static void niederreiter_points(void) {
  /* A writable array, because mkdtemp replaces the X's in place; the paths below are built from
     the result. */
  char dir[] = "/tmp/ptseq-demo-XXXXXX";
  char arit[64], plys[64];
  double x[DIM];
  int i;
  if (mkdtemp(dir) == NULL) {
    perror("mkdtemp");
    return;
  }
  snprintf(arit, sizeof arit, "%s/gfarit.txt", dir);
  snprintf(plys, sizeof plys, "%s/gfplys.txt", dir);
  printf("Niederreiter, base 2\n");
  niederreiter_start(DIM, 2, 0, arit, plys, true);
  for (i = 0; i < POINTS; i++) {
    /* Takes no index, so i only labels the points and counts them. */
    niederreiter(x);
    print_point(i, x, DIM);
  }
  niederreiter_stop();
  remove(arit);
  remove(plys);
  /* The directory goes last, since remove fails on one that still holds files. */
  remove(dir);
}

int main(void) {
  sobol_points();
  halton_points();
  reversehalton_points();
  faure_points();
  niederreiter_points();
  return 0;
}
