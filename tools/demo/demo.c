/* Draws the first points of the generators through libptseq's C interface. */
#include <stdio.h>

#include "ptseq.h"

int main(void) {
  int n;
  printf("The first primes of the table:");
  for (n = 1; n <= 10; n++) printf(" %d", prime(n));
  printf("\n");
  return 0;
}
