// Internal routines and state of the Faure generator, reachable from the
// unit tests; nothing here is exported from libptseq.
#ifndef PTSEQ_FAURE_FAURE_INTERNAL_H
#define PTSEQ_FAURE_FAURE_INTERNAL_H

#include <vector>

namespace ptseq {

// Everything the Faure module keeps, initialised as at load.
struct faure_state {
  bool started = false;
  int dim_num = 0;
  // The base q; -1 when no start has set one.
  int base = -1;
  // The top_digit for which binomial and digits were built; -1 when none.
  int top_digit_cached = -1;
  // C(i, j) mod q at i + j * (top_digit_cached + 1); empty when not held.
  std::vector<int> binomial;
  // Base-q digits of the current point, digits[j] the coefficient of q^j;
  // empty when not held.
  std::vector<int> digits;
};

// The module's state, for inspection.
const faure_state &faure_state_view();

// The smallest tabled prime >= n; 2 for n <= 2; minus the largest tabled
// prime when n exceeds it.
int PRIME_GE(int n);

// floor(log base |j| of |i|) when |i| >= 2, |j| >= 2 and |j| <= |i|; else 0.
int i4_floor_log(int i, int j);

// A table of (m + 1) rows and (n + 1) columns holding C(i, j) mod q at
// i + j * (m + 1); q >= 1, m, n >= 0.
std::vector<int> binomial_mod_table(int q, int m, int n);

}  // namespace ptseq

#endif
