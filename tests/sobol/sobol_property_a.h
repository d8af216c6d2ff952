// Property A and A' of a built-in Sobol table as GF(2) ranks (Sobol 1976).
// The first 2^d points of d dimensions put one point in each of the 2^d
// cubes of side 1/2 exactly when the d x d matrix whose row j is the leading
// bit of v_(j,1) ... v_(j,d) (the direction numbers of dimension j + 1) is
// non-singular over GF(2); the first 4^d points one in each cube of side
// 1/4 (Property A') when the 2d x 2d matrix of the two leading bits of
// v_(j,1) ... v_(j,2d) is.
#ifndef PTSEQ_TESTS_SOBOL_SOBOL_PROPERTY_A_H
#define PTSEQ_TESTS_SOBOL_SOBOL_PROPERTY_A_H

#include <m4ri/m4ri.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sobol/sobol_engine_columns_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace sobol_property_a {

struct mzd_free_deleter {
  void operator()(mzd_t *m) const { mzd_free(m); }
};
using matrix = std::unique_ptr<mzd_t, mzd_free_deleter>;

// The register below: its taps (bit i - 1 is c_i) and its last s bits
// (bit i - 1 is t_(k-i)), s <= 20.
struct shift_register {
  std::uint32_t taps = 0, mask = 0, last = 0;
  std::uint32_t step() {
    const std::uint32_t t = static_cast<std::uint32_t>(__builtin_parity(taps & last));
    last = (last << 1 | t) & mask;
    return t;
  }
};

// The next 64 bits of a register (bit j the (j + 1)-th) and its state after
// them, both linear over GF(2) in the state before.
struct run64 {
  word bits = 0;
  std::uint32_t last = 0;
  run64 operator^(const run64 &o) const { return {bits ^ o.bits, last ^ o.last}; }
};

inline run64 steps64(shift_register reg) {
  run64 run;
  for (int j = 0; j < m4ri_radix; j++) run.bits |= static_cast<word>(reg.step()) << j;
  run.last = reg.last;
  return run;
}

// 64 steps at a time: by linearity, the run from a state is the exclusive
// OR of the runs of its three bytes, each run from a table of 256.
class word_register {
 public:
  explicit word_register(shift_register reg) : reg_(reg) {
    run64 basis[24];
    for (int b = 0; b < 24; b++) {
      shift_register unit = reg;
      unit.last = (std::uint32_t{1} << b) & reg.mask;
      basis[b] = unit.last != 0 ? steps64(unit) : run64{};
    }
    for (int p = 0; p < 3; p++) {
      for (unsigned v = 1; v < 256; v++)
        table_[p][v] = table_[p][v & (v - 1)] ^ basis[8 * p + __builtin_ctz(v)];
    }
  }
  word next() {
    const std::uint32_t x = reg_.last;
    const run64 run = table_[0][x & 255u] ^ table_[1][(x >> 8) & 255u] ^ table_[2][(x >> 16) & 255u];
    reg_.last = run.last;
    return run.bits;
  }

 private:
  shift_register reg_;
  run64 table_[3][256] = {};
};

// The leading bits t_k of v_(r+1,k) = m_k / 2^k, k = 1 ... count, into row
// r of m. t_k is bit k - 1 of m_k; in the recurrence
//   m_k = 2 c_1 m_(k-1) ^ ... ^ 2^s c_s m_(k-s) ^ m_(k-s)
// bit k - 1 of 2^i m_(k-i) is t_(k-i), and m_(k-s) < 2^(k-s) adds nothing,
// so t_k = c_1 t_(k-1) ^ ... ^ c_s t_(k-s): a shift register of the
// polynomial, run on the leading bits alone (s <= 20) without computing
// m_k past the initial values.
inline void leading_bits(ptseq::sobol_table table, int r, int count, mzd_t *m) {
  word *row = mzd_row(m, r);
  // Dimension 1 has v_k = 2^-k: a leading 1 in v_1 only.
  if (r == 0) {
    if (count > 0) row[0] |= m4ri_one;
    return;
  }
  const int p = ptseq::sobol_polynomial(table, r);
  const int s = ptseq::sobol_degree(p);
  shift_register reg;
  reg.mask = (std::uint32_t{1} << s) - 1;
  for (int i = 1; i <= s; i++) reg.taps |= static_cast<std::uint32_t>((p >> (s - i)) & 1) << (i - 1);
  // The first word bit by bit, from the initial values on.
  word first = 0;
  for (int k = 1; k <= count && k <= m4ri_radix; k++) {
    std::uint32_t t = 0;
    if (k <= s) {
      t = (ptseq::sobol_initial(table, r, k - 1) >> (k - 1)) & 1u;
      reg.last = (reg.last << 1 | t) & reg.mask;
    } else {
      t = reg.step();
    }
    first |= static_cast<word>(t) << (k - 1);
  }
  row[0] = first;
  if (count <= m4ri_radix) return;
  word_register words(reg);
  const int last_word = (count - 1) / m4ri_radix;
  for (int w = 1; w <= last_word; w++) row[w] = words.next();
  // Bits past count stay clear.
  row[last_word] &= m4ri_ffff >> ((m4ri_radix - count % m4ri_radix) % m4ri_radix);
}

// The dims x dims leading-bit matrix of the first dims dimensions.
inline matrix leading_bit_matrix(ptseq::sobol_table table, int dims) {
  matrix m(mzd_init(dims, dims));
  for (int r = 0; r < dims; r++) leading_bits(table, r, dims, m.get());
  return m;
}

// The rank of m, from its PLE decomposition (which overwrites m).
inline int rank_of(mzd_t *m) {
  mzp_t *p = mzp_init(m->nrows);
  mzp_t *q = mzp_init(m->ncols);
  const int rank = static_cast<int>(mzd_ple(m, p, q, 0));
  mzp_free(p);
  mzp_free(q);
  return rank;
}

// The rank of the leading d x d block of m (m itself is kept).
inline int leading_rank(const mzd_t *m, int d) {
  mzd_t *window = mzd_init_window(const_cast<mzd_t *>(m), 0, 0, d, d);
  matrix copy(mzd_copy(nullptr, window));
  mzd_free_window(window);
  return rank_of(copy.get());
}

// The rank of the 10 x 10 matrix of the two leading bits of v_(j,1) ...
// v_(j,10) for the five dimensions from first (1-based) on: Property A'
// for that block when it is 10.
inline int block_of_five_rank(ptseq::sobol_table table, int first) {
  constexpr int dims = 5, columns = 2 * dims;
  matrix m(mzd_init(2 * dims, columns));
  std::vector<std::uint32_t> values(columns);
  for (int j = 0; j < dims; j++) {
    ptseq::sobol_row_values(ptseq::sobol_source(table), first - 1 + j, values);
    for (int k = 1; k <= columns; k++) {
      // v_k = m_k / 2^k: its first binary digit is bit k - 1 of m_k, its
      // second bit k - 2 (none for k = 1).
      mzd_write_bit(m.get(), 2 * j, k - 1, (values[k - 1] >> (k - 1)) & 1u);
      if (k > 1) mzd_write_bit(m.get(), 2 * j + 1, k - 1, (values[k - 1] >> (k - 2)) & 1u);
    }
  }
  return rank_of(m.get());
}

}  // namespace sobol_property_a

#endif
