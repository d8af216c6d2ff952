/* A program with its own function named like one of the library's utilities:
 * its definition serves the program, while the library's calls keep binding
 * to the library's own prime table. */
#include <ptseq.h>
#include <stdio.h>

/* The program's own meaning of the name: is n prime? */
int prime(int n) {
  if (n < 2) return 0;
  for (int d = 2; d * d <= n; d++) {
    if (n % d == 0) return 0;
  }
  return 1;
}

static int errors = 0;
static void count_error(const char *text) {
  fputs(text, stderr);
  errors++;
}

int main(void) {
  ptseq_errorsetfunction(count_error);
  const int zeros[2] = {0, 0};
  const int ones[2] = {1, 1};
  int base[2] = {-1, -1};
  halton_start(2, zeros, zeros, ones);
  halton_base_get(base);
  halton_stop();
  int failed = 0;
  if (errors != 0) {
    fprintf(stderr, "halton_start reported %d errors\n", errors);
    failed = 1;
  }
  if (base[0] != 2 || base[1] != 3) {
    fprintf(stderr, "zero bases became %d and %d, not 2 and 3\n", base[0], base[1]);
    failed = 1;
  }
  if (prime(7) != 1 || prime(8) != 0) {
    fprintf(stderr, "the program's own prime is not the one it calls\n");
    failed = 1;
  }
  return failed;
}
