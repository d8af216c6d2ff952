/* Uses the installed library through its public header only. */
#include <ptseq.h>
#include <stdio.h>

int main(void) {
  printf("%d %d\n", prime(1), prime(1600));
  return prime(25) == 97 ? 0 : 1;
}
