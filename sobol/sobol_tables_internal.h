// The constant Sobol tables for up to SOBOL_DIM_MAX dimensions, generated at
// build time from sobol_directions_1111.txt: for each dimension a primitive
// polynomial over GF(2) and its initial direction numbers m_1 ... m_s.
#ifndef PTSEQ_SOBOL_SOBOL_TABLES_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_TABLES_INTERNAL_H

#include <type_traits>

namespace ptseq {

constexpr int SOBOL_DIM_MAX = 1111;
// Highest polynomial degree, so the most initial values of one dimension.
constexpr int SOBOL_DEGREE_MAX = 13;

// Entry d - 1 is the polynomial of dimension d: its bits, from the highest
// set bit down to bit 0, are the coefficients, highest degree first
// (11 = 1011 = x^3 + x + 1). Dimension 1 carries 1 (degree 0).
extern const int sobol_polynomials[SOBOL_DIM_MAX];

// Row d - 1 holds m_1 ... m_s of dimension d in columns 0 ... s - 1 (the
// single value 1 for dimension 1) and zeros after them; m_k is odd and
// below 2^k, the direction number it stands for is m_k / 2^k.
extern const int sobol_initial_directions[SOBOL_DIM_MAX][SOBOL_DEGREE_MAX];

// The degree of a polynomial code: the number of halvings that keep it positive.
inline int sobol_degree(int p) {
  int s = 0;
  while (p / 2 > 0) {
    p /= 2;
    s++;
  }
  return s;
}

// Extends the direction numbers of row r (dimension r + 1) from its s initial
// values to `columns` cells by the recurrence of its polynomial,
//   m_j = 2 c_1 m_(j-1) ^ 4 c_2 m_(j-2) ^ ... ^ 2^s m_(j-s) ^ m_(j-s),
// with c_k the coefficient of x^(s-k). cell(j) is a reference to cell j of the
// row, of the signed type Cell; the shifts are done in the unsigned Word.
template <typename Word, typename CellAt>
void sobol_expand_row(int r, int columns, CellAt cell) {
  const int p = sobol_polynomials[r];
  const int s = sobol_degree(p);
  for (int j = s; j < columns; j++) {
    Word m = static_cast<Word>(cell(j - s));
    for (int k = 1; k <= s; k++) {
      if ((p >> (s - k)) & 1) m ^= static_cast<Word>(cell(j - k)) << k;
    }
    using Cell = std::remove_reference_t<decltype(cell(j))>;
    cell(j) = static_cast<Cell>(m);
  }
}

}  // namespace ptseq

#endif
