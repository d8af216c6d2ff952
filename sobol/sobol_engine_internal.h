// The Sobol engine: the whole state of one Sobol sequence (its direction
// table and a running point), shared by the process-wide modules and the
// objects. The construction is Sobol's (1967) in the Gray-code order of
// Antonov and Saleev, as implemented by Bratley and Fox (1988), with the
// primitive polynomials and initial direction numbers of Joe and Kuo (2003:
// 1111 dimensions; 2008: 21201), of TENOKONDA's tkrg-a-ap5 set (2024: 50000)
// or direction numbers of one's own in their layout (sobol_source); the optional randomization is a linear
// matrix scrambling with a digital shift (Matousek 1998, Owen 2003).
//
// Word is the cell type: 32 bits for B = 30 direction columns, 64 bits for
// B = 62. A coordinate is a B-bit numerator over 2^B, exact; the indices are
// 0 ... 2^B - 1, the point of index 2^B - 1 needing column B - 1 only.
//
// The point of index n is the exclusive OR of the direction columns selected
// by the set bits of the Gray code n ^ (n >> 1). Consecutive indices n and
// n + 1 differ in one bit of their Gray codes, the lowest set bit of n + 1,
// so the running point moves to the next index with one exclusive OR per
// coordinate; any other index is reached by exclusive-ORing the columns of
// the bits in which the two Gray codes differ. A walk up to index n reads
// the columns below the bit length of n only, so the objects expand the
// columns as their draws reach them (cover); the modules expand all.
#ifndef PTSEQ_SOBOL_SOBOL_ENGINE_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_ENGINE_INTERNAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sobol/sobol.hpp"
#include "sobol/sobol_engine_columns_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

// The number of trailing zero bits of x (x > 0).
inline int sobol_trailing_zeros(std::uint64_t x) { return __builtin_ctzll(x); }

// The number of bits of x: 0 for 0.
inline int sobol_bit_length(std::uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }

// The largest float below 1.
constexpr float SOBOL_FLOAT_BELOW_ONE = 0x1.fffffep-1f;

// The single-precision coordinate of a 30-bit numerator, scale being 2^-30.
// A float holds 24 bits, so numerators of 2^30 - 32 or more round to 2^30;
// those give the largest float below 1 instead, keeping every coordinate in
// [0, 1). Every other numerator gives its rounded value unchanged.
inline float sobol_single(std::uint32_t numerator, float scale) {
  const float value = static_cast<float>(static_cast<std::int32_t>(numerator)) * scale;
  return value < 1.0f ? value : SOBOL_FLOAT_BELOW_ONE;
}

template <typename Word>
class sobol_engine {
 public:
  int dim() const { return dim_; }
  int columns() const { return columns_; }
  std::uint64_t position() const { return position_; }
  // Cell (row, col) (col below the expanded columns): the direction of bit
  // col + 1 of dimension row + 1.
  Word direction(int row, int col) const { return directions_[cell(row, col)]; }
  const Word *column(int col) const { return directions_.data() + cell(0, col); }

  // Rows 0 ... dim - 1 of table with `columns` direction numbers each, as
  // numerators over 2^columns: cell (r, j) = m_(j+1) * 2^(columns - 1 - j).
  // No column is expanded yet (see cover); the running point goes back to
  // index 0, unscrambled.
  void prepare(const sobol_source &table, int dim, int columns) {
    table_ = table;
    dim_ = dim;
    columns_ = columns;
    expanded_ = 0;
    directions_.clear();
    scrambled_ = false;
    origin_.clear();
    reset();
  }

  // prepare, with every column expanded.
  void expand(const sobol_source &table, int dim, int columns) {
    prepare(table, dim, columns);
    expand_columns(columns);
  }

  // Expands the columns a walk up to index last reads (last < 2^columns()).
  void cover(std::uint64_t last) { expand_columns(sobol_bit_length(last)); }

  // From now on the directions are scrambled from seed (see
  // sobol_scramble_matrix), and index 0 is the digital shift. The expanded
  // columns are dropped and rebuilt as draws reach them.
  void scramble(std::uint64_t seed) {
    expanded_ = 0;
    directions_.clear();
    scrambled_ = true;
    seed_ = seed;
    origin_.resize(static_cast<std::size_t>(dim_));
    for (int i = 0; i < dim_; i++) origin_[i] = sobol_scramble_shift<Word>(seed, i, columns_);
    reset();
  }

  // Replaces the table of the current rows by the unscaled initial values m_k
  // alone (column k - 1; zeros after them), keeping the running point and its
  // index: the table a refused start of a module leaves behind.
  void load_unexpanded(const sobol_source &table) {
    expanded_ = columns_;
    directions_.assign(static_cast<std::size_t>(dim_) * static_cast<std::size_t>(columns_), 0);
    for (int r = 0; r < dim_; r++) {
      const int count = sobol_initial_count(table, r);
      for (int k = 0; k < count && k < columns_; k++)
        directions_[cell(r, k)] = static_cast<Word>(sobol_initial(table, r, k));
    }
  }

  // The running point goes to index 0.
  void reset() {
    if (origin_.empty()) {
      point_.assign(static_cast<std::size_t>(dim_), 0);
    } else {
      point_ = origin_;
    }
    position_ = 0;
  }

  // Brings the running point to index n: from the current index when n is
  // not below it, else from index 0. Every column the two Gray codes differ
  // in must be expanded (cover).
  void move_to(std::uint64_t n) {
    if (n < position_) reset();
    const std::uint64_t changed = gray(position_) ^ gray(n);
    for (int col = 0; col < columns_; col++) {
      if ((changed >> col) & 1u) xor_column(col);
    }
    position_ = n;
  }

  // Writes the running point through put(i, numerator) and moves it to the
  // next index.
  template <typename Put>
  void emit_and_step(Put put) {
    const Word *__restrict direction = column(sobol_trailing_zeros(position_ + 1));
    Word *__restrict point = point_.data();
    for (int i = 0; i < dim_; i++) {
      put(i, point[i]);
      point[i] ^= direction[i];
    }
    position_++;
  }

  // The count points of indices position(), position() + 1, ..., written
  // dimension after dimension: coordinate i of point k into
  // out[k * row_stride + i * col_stride], converted by convert. With
  // step_after the running point ends one past the last point, else on it
  // (count >= 1). Four dimensions at a time, so that four independent chains
  // of exclusive ORs overlap.
  template <typename Value, typename Convert>
  void run_by_dimension(std::uint64_t count, bool step_after, Value *out, std::uint64_t row_stride,
                        std::uint64_t col_stride, Convert convert) {
    const std::uint64_t first = position_;
    const std::uint64_t steps = step_after ? count : count - 1;
    const std::size_t dim = static_cast<std::size_t>(dim_);
    const Word *base = directions_.data();
    std::size_t i = 0;
    for (; i + GROUP <= dim; i += GROUP) {
      Word x[GROUP];
      Value *o[GROUP];
      for (std::size_t g = 0; g < GROUP; g++) {
        x[g] = point_[i + g];
        o[g] = out + (i + g) * col_stride;
      }
      for (std::uint64_t k = 0; k < count; k++) {
        for (std::size_t g = 0; g < GROUP; g++) o[g][k * row_stride] = convert(x[g]);
        if (k == steps) break;
        const Word *direction =
            base + static_cast<std::size_t>(sobol_trailing_zeros(first + k + 1)) * dim + i;
        for (std::size_t g = 0; g < GROUP; g++) x[g] ^= direction[g];
      }
      for (std::size_t g = 0; g < GROUP; g++) point_[i + g] = x[g];
    }
    for (; i < dim; i++) {
      Word x = point_[i];
      Value *o = out + i * col_stride;
      for (std::uint64_t k = 0; k < count; k++) {
        o[k * row_stride] = convert(x);
        if (k == steps) break;
        x ^= base[static_cast<std::size_t>(sobol_trailing_zeros(first + k + 1)) * dim + i];
      }
      point_[i] = x;
    }
    position_ = first + steps;
  }

  // The same points as run_rows, one pass per point: each pass steps the
  // running point to the next index and writes it. Faster than run_rows for
  // a few long points.
  template <typename Value, typename Convert>
  void run_rows_fused(std::uint64_t count, bool step_first, Value *out, Convert convert) {
    const std::size_t dim = static_cast<std::size_t>(dim_);
    Word *__restrict point = point_.data();
    std::uint64_t k = 0;
    if (!step_first) {
      for (std::size_t i = 0; i < dim; i++) out[i] = convert(point[i]);
      k = 1;
    }
    for (; k < count; k++) {
      const Word *__restrict direction = column(sobol_trailing_zeros(position_ + 1));
      Value *__restrict o = out + k * dim;
      for (std::size_t i = 0; i < dim; i++) {
        const Word x = point[i] ^ direction[i];
        point[i] = x;
        o[i] = convert(x);
      }
      position_++;
    }
  }

  // The count points that follow the running point (with step_first) or
  // start at it, point after point into out (row-major), converted by
  // convert; the running point ends on the last. A block of ROW_GROUP
  // dimensions at a time runs through all the points in registers, so the
  // running point is read and written once per draw.
  template <typename Value, typename Convert>
  void run_rows(std::uint64_t count, bool step_first, Value *out, Convert convert) {
    const std::size_t dim = static_cast<std::size_t>(dim_);
    const std::uint64_t first = position_ + (step_first ? 1 : 0);
    const Word *base = directions_.data();
    std::size_t i = 0;
    for (; i + ROW_GROUP <= dim; i += ROW_GROUP) {
      Word x[ROW_GROUP];
      for (std::size_t g = 0; g < ROW_GROUP; g++) x[g] = point_[i + g];
      std::uint64_t k = 0;
      if (!step_first) {
        for (std::size_t g = 0; g < ROW_GROUP; g++) out[i + g] = convert(x[g]);
        k = 1;
      }
      for (; k < count; k++) {
        const Word *d = base + static_cast<std::size_t>(sobol_trailing_zeros(first + k)) * dim + i;
        Value *o = out + k * dim + i;
        for (std::size_t g = 0; g < ROW_GROUP; g++) {
          x[g] ^= d[g];
          o[g] = convert(x[g]);
        }
      }
      for (std::size_t g = 0; g < ROW_GROUP; g++) point_[i + g] = x[g];
    }
    for (; i < dim; i++) {
      Word x = point_[i];
      for (std::uint64_t k = 0; k < count; k++) {
        if (k > 0 || step_first)
          x ^= base[static_cast<std::size_t>(sobol_trailing_zeros(first + k)) * dim + i];
        out[k * dim + i] = convert(x);
      }
      point_[i] = x;
    }
    position_ = first + count - 1;
  }

  // The count points of indices position(), position() + stride, ..., point
  // after point: coordinate i of point k through put(k, i, numerator). The
  // running point ends on the last point (count >= 1).
  template <typename Put>
  void run_by_point(std::uint64_t count, std::uint64_t stride, Put put) {
    for (std::uint64_t k = 0; k < count; k++) {
      if (k > 0) {
        if (stride == 1) {
          step();
        } else {
          move_to(position_ + stride);
        }
      }
      const Word *__restrict point = point_.data();
      for (int i = 0; i < dim_; i++) put(k, i, point[i]);
    }
  }

 private:
  static std::uint64_t gray(std::uint64_t n) { return n ^ (n >> 1); }

  std::size_t cell(int row, int col) const {
    return static_cast<std::size_t>(col) * static_cast<std::size_t>(dim_) + static_cast<std::size_t>(row);
  }

  void xor_column(int col) {
    const Word *__restrict direction = column(col);
    Word *__restrict point = point_.data();
    for (int i = 0; i < dim_; i++) point[i] ^= direction[i];
  }

  void step() {
    xor_column(sobol_trailing_zeros(position_ + 1));
    position_++;
  }

  // Expands columns expanded_ ... up to at least count, growing at least
  // twofold so that a run of ever longer draws recomputes each row's
  // recurrence a few times only.
  void expand_columns(int count) {
    if (count <= expanded_) return;
    const int target = std::min(columns_, std::max({count, 2 * expanded_, MIN_COLUMNS}));
    directions_.resize(static_cast<std::size_t>(target) * static_cast<std::size_t>(dim_));
    std::vector<Word> m(static_cast<std::size_t>(target));
    std::vector<Word> rows;
    for (int r = 0; r < dim_; r++) {
      sobol_row_values(table_, r, m);
      if (scrambled_) sobol_scramble_matrix(seed_, r, columns_, rows);
      for (int j = expanded_; j < target; j++) {
        const Word v = m[j] << (columns_ - 1 - j);
        directions_[cell(r, j)] = scrambled_ ? sobol_scrambled(rows, v) : v;
      }
    }
    expanded_ = target;
  }

  // The fewest columns expanded at once.
  static constexpr int MIN_COLUMNS = 8;
  // Dimensions drawn together by run_by_dimension.
  static constexpr std::size_t GROUP = 4;
  // Dimensions drawn together by run_rows.
  static constexpr std::size_t ROW_GROUP = 8;

  sobol_source table_;
  int dim_ = 0;
  int columns_ = 0;
  // Columns 0 ... expanded_ - 1, column j of dimension i + 1 at
  // directions_[j * dim_ + i]: a step reads one contiguous column for all
  // dimensions.
  int expanded_ = 0;
  std::vector<Word> directions_;
  // The scrambling of the columns, and its seed.
  bool scrambled_ = false;
  std::uint64_t seed_ = 0;
  // Numerators of the point of index position_.
  std::vector<Word> point_;
  std::uint64_t position_ = 0;
  // Numerators of the point of index 0; empty for zero.
  std::vector<Word> origin_;
};

}  // namespace ptseq

#endif
