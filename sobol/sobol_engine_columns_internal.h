// The direction columns of a Sobol engine, one row (dimension) at a time:
// the recurrence that extends a row's initial direction numbers, and the
// linear matrix scrambling applied to them.
#ifndef PTSEQ_SOBOL_SOBOL_ENGINE_COLUMNS_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_ENGINE_COLUMNS_INTERNAL_H

#include <cstdint>
#include <vector>

#include "core/counter_random_internal.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

// m_1 ... m_(m.size()) of row r (dimension r + 1): all 1 for dimension 1;
// else the initial values followed by the recurrence of the row's
// polynomial p of degree s (Bratley and Fox 1988),
//   m_j = 2 c_1 m_(j-1) ^ 4 c_2 m_(j-2) ^ ... ^ 2^s m_(j-s) ^ m_(j-s),
// with c_k the coefficient of x^(s-k), in Word arithmetic. The values do
// not depend on how many are asked for.
template <typename Word>
void sobol_row_values(const sobol_source &table, int r, std::vector<Word> &m) {
  const int count = static_cast<int>(m.size());
  if (r == 0) {
    m.assign(m.size(), 1);
    return;
  }
  const int p = sobol_polynomial(table, r);
  const int s = sobol_degree(p);
  for (int j = 0; j < s && j < count; j++) m[j] = static_cast<Word>(sobol_initial(table, r, j));
  for (int j = s; j < count; j++) {
    Word v = m[j - s];
    for (int k = 1; k <= s; k++) {
      if ((p >> (s - k)) & 1) v ^= m[j - k] << k;
    }
    m[j] = v;
  }
}

// The scrambling of dimension i (0-based) with B = digits digits, after
// Matousek 1998 and Owen 2003. Digit k (k = 1 ... B, the most significant
// first) of a numerator is bit B - k. Word k - 1 of counter_random stream
// 2 i gives row k of a lower-triangular matrix L with unit diagonal: the
// entries of row k left of the diagonal are its bits B - k + 1 ... B - 1.
// The low B bits of the first word of stream 2 i + 1 are the digital shift.
template <typename Word>
void sobol_scramble_matrix(std::uint64_t seed, int i, int digits, std::vector<Word> &rows) {
  const Word all = static_cast<Word>(~Word{0}) >> (8 * sizeof(Word) - static_cast<std::size_t>(digits));
  rows.resize(static_cast<std::size_t>(digits));
  counter_random matrix(seed, 2 * static_cast<std::uint64_t>(i));
  for (int k = 1; k <= digits; k++) {
    const Word diagonal = Word{1} << (digits - k);
    const Word left = static_cast<Word>(all & ~((diagonal << 1) - 1));
    rows[k - 1] = diagonal | (static_cast<Word>(matrix.next()) & left);
  }
}

template <typename Word>
Word sobol_scramble_shift(std::uint64_t seed, int i, int digits) {
  const Word all = static_cast<Word>(~Word{0}) >> (8 * sizeof(Word) - static_cast<std::size_t>(digits));
  counter_random shift(seed, 2 * static_cast<std::uint64_t>(i) + 1);
  return static_cast<Word>(shift.next()) & all;
}

// Digit k of the scrambled direction is the parity of (row k of L) & v.
template <typename Word>
Word sobol_scrambled(const std::vector<Word> &rows, Word v) {
  const int digits = static_cast<int>(rows.size());
  Word y = 0;
  for (int k = 1; k <= digits; k++) {
    if (__builtin_parityll(static_cast<std::uint64_t>(rows[k - 1] & v))) y |= Word{1} << (digits - k);
  }
  return y;
}

}  // namespace ptseq

#endif
