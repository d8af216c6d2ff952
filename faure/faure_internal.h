// Internal routines of the Faure generator and read access to the state of
// the process-wide module, reachable from the unit tests; nothing here is
// exported from libptseq. The engine is in faure_engine_internal.h.
#ifndef PTSEQ_FAURE_FAURE_INTERNAL_H
#define PTSEQ_FAURE_FAURE_INTERNAL_H

#include <vector>

namespace ptseq {

// The smallest tabled prime >= n; 2 for n <= 2; minus the largest tabled
// prime when n exceeds it.
int PRIME_GE(int n);

// floor(log base |j| of |i|) when |i| >= 2, |j| >= 2 and |j| <= |i|; else 0.
int i4_floor_log(int i, int j);

// A table of (m + 1) rows and (n + 1) columns holding C(i, j) mod q at
// i + j * (m + 1); q >= 1, m, n >= 0.
std::vector<int> binomial_mod_table(int q, int m, int n);

// The module's state: the top digit for which its binomial table and digit
// array were built (-1 when none), the table (C(i, j) mod q at
// i + j * (top digit + 1)) and the digits of the last coordinate drawn;
// both empty when not held.
int faure_top_digit_cached();
const std::vector<int> &faure_binomial();
const std::vector<int> &faure_digits();

}  // namespace ptseq

#endif
