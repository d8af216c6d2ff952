// The constant Sobol tables for up to SOBOL_DIM_MAX dimensions, generated at
// build time from sobol_directions_1111.txt: for each dimension a primitive
// polynomial over GF(2) and its initial direction numbers m_1 ... m_s.
#ifndef PTSEQ_SOBOL_SOBOL_TABLES_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_TABLES_INTERNAL_H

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

}  // namespace ptseq

#endif
