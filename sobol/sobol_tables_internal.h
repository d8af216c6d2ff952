// The constant Sobol tables, generated at build time: for each dimension a
// primitive polynomial over GF(2) and its initial direction numbers
// m_1 ... m_s. Joe and Kuo's 2003 table (sobol_directions_1111.txt, up to
// SOBOL_DIM_MAX dimensions) is kept in full rows; their 2008 table
// (sobol_directions_21201.txt) and the tkrg-a-ap5 table
// (sobol_directions_50000.txt) in a compact layout.
#ifndef PTSEQ_SOBOL_SOBOL_TABLES_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_TABLES_INTERNAL_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sobol/sobol.hpp"

namespace ptseq {

constexpr int SOBOL_DIM_MAX = 1111;
// Highest polynomial degree, so the most initial values of one dimension.
constexpr int SOBOL_DEGREE_MAX = 13;
// The same for Joe and Kuo's 2008 table.
constexpr int SOBOL_2008_DIM_MAX = 21201;
constexpr int SOBOL_2008_DEGREE_MAX = 18;
// The same for the tkrg-a-ap5 table.
constexpr int SOBOL_TKRG_DIM_MAX = 50000;
constexpr int SOBOL_TKRG_DEGREE_MAX = 20;

// Entry d - 1 is the polynomial of dimension d: its bits, from the highest
// set bit down to bit 0, are the coefficients, highest degree first
// (11 = 1011 = x^3 + x + 1). Dimension 1 carries 1 (degree 0).
extern const int sobol_polynomials[SOBOL_DIM_MAX];

// Row d - 1 holds m_1 ... m_s of dimension d in columns 0 ... s - 1 (the
// single value 1 for dimension 1) and zeros after them; m_k is odd and
// below 2^k, the direction number it stands for is m_k / 2^k.
extern const int sobol_initial_directions[SOBOL_DIM_MAX][SOBOL_DEGREE_MAX];

// The 2008 table: the polynomials in the same coding; the initial values of
// dimension d in sobol_2008_initial_directions[sobol_2008_offsets[d - 1]]
// up to before [sobol_2008_offsets[d]], m_1 first (the single value 1 for
// dimension 1). Every m_k is below 2^18.
extern const std::uint32_t sobol_2008_polynomials[SOBOL_2008_DIM_MAX];
extern const std::uint32_t sobol_2008_offsets[SOBOL_2008_DIM_MAX + 1];
extern const std::uint32_t sobol_2008_initial_directions[];

// The tkrg-a-ap5 table in the layout of the 2008 table; every m_k is below
// 2^20.
extern const std::uint32_t sobol_tkrg_polynomials[SOBOL_TKRG_DIM_MAX];
extern const std::uint32_t sobol_tkrg_offsets[SOBOL_TKRG_DIM_MAX + 1];
extern const std::uint32_t sobol_tkrg_initial_directions[];

// The degree of a polynomial code: the number of halvings that keep it positive.
inline int sobol_degree(int p) {
  int s = 0;
  while (p / 2 > 0) {
    p /= 2;
    s++;
  }
  return s;
}

// The entries of a table, row r for dimension r + 1: its polynomial, the
// number of its initial values (its degree; 1 for dimension 1) and its
// initial value m_(k+1), for k below that number.
int sobol_polynomial(sobol_table table, int r);
int sobol_initial_count(sobol_table table, int r);
std::uint32_t sobol_initial(sobol_table table, int r, int k);

// Direction numbers of one's own in the layout of the 2008 table: the
// polynomial codes (dimension 1 carries 1), and the initial values of row r
// in initial[offsets[r]] up to before [offsets[r + 1]].
struct sobol_directions::data {
  std::string source;
  std::vector<std::uint32_t> polynomials;
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> initial;
};

// The rows an engine reads: a built-in table, or one's own (own set, table
// sobol_table::own). Copies share the rows of one's own.
struct sobol_source {
  sobol_source(sobol_table built_in = sobol_table::joe_kuo_2003) : table(built_in) {}
  explicit sobol_source(std::shared_ptr<const sobol_directions::data> rows)
      : table(sobol_table::own), own(std::move(rows)) {}
  sobol_table table;
  std::shared_ptr<const sobol_directions::data> own;
};

int sobol_polynomial(const sobol_source &source, int r);
int sobol_initial_count(const sobol_source &source, int r);
std::uint32_t sobol_initial(const sobol_source &source, int r, int k);

}  // namespace ptseq

#endif
