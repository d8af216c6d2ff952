// The Niederreiter engine's base-2 bulk draws: one exclusive or per
// coordinate and step, and row-major blocks from a table of the exclusive
// ors within a block, in vector code.
#include <algorithm>
#include <cstring>

#include "niederreiter/niederreiter_engine_internal.h"

#ifdef PTSEQ_NIED_AVX2
#include <immintrin.h>
#endif

namespace ptseq {

namespace {

// v < 2^53 as a double, the conversion's value, from its halves in the
// mantissas of 2^84 and 2^52: each difference is exact and so is their
// sum. Unlike the conversion, it compiles to vector code.
inline double exact_double(std::uint64_t v) {
  const std::uint64_t high = (v >> 32) | 0x4530000000000000ull;
  const std::uint64_t low = (v & 0xffffffffull) | 0x4330000000000000ull;
  double h, l;
  std::memcpy(&h, &high, sizeof h);
  std::memcpy(&l, &low, sizeof l);
  return (h - 19342813113834066795298816.0) + (l - 4503599627370496.0);
}

// The fewest coordinates binary_row takes.
constexpr int BINARY_ROW_MIN = 4;

// Base 2, rows: the point from the values, then the values stepped by the
// carry's columns.
void binary_row(std::uint64_t *__restrict value, const std::uint64_t *__restrict carry, int dim, double scale,
                double *__restrict out) {
  for (int i = 0; i < dim; ++i) {
    out[i] = exact_double(value[i]) * scale;
    value[i] ^= carry[i];
  }
}

// Base 2, a row-major block from its table: group after group of eight
// points, coordinate e of a group the first point's coordinate e % dim
// (pattern) exclusive-ored with the table's entry. Written once, compiled
// for the baseline and, where the processor has it, for AVX2; the AVX-512
// form converts with the processor's instruction, exact below 2^53 as
// exact_double is.
__attribute__((always_inline)) inline void binary_block_values(const std::uint64_t *__restrict pattern,
                                                               const std::uint64_t *__restrict table,
                                                               std::size_t group, std::size_t groups,
                                                               double scale, double *__restrict out) {
  for (std::size_t g = 0; g < groups; ++g, table += group, out += group) {
    for (std::size_t e = 0; e < group; ++e) out[e] = exact_double(pattern[e] ^ table[e]) * scale;
  }
}

__attribute__((noinline)) void binary_block_baseline(const std::uint64_t *pattern, const std::uint64_t *table,
                                                     std::size_t group, std::size_t groups, double scale,
                                                     double *out) {
  binary_block_values(pattern, table, group, groups, scale, out);
}

#ifdef PTSEQ_NIED_AVX2
__attribute__((target("avx2"), noinline)) void binary_block_avx2(const std::uint64_t *pattern,
                                                                 const std::uint64_t *table,
                                                                 std::size_t group, std::size_t groups,
                                                                 double scale, double *out) {
  binary_block_values(pattern, table, group, groups, scale, out);
}

__attribute__((target("avx512f,avx512dq"), noinline)) void binary_block_avx512(const std::uint64_t *pattern,
                                                                               const std::uint64_t *table,
                                                                               std::size_t group,
                                                                               std::size_t groups,
                                                                               double scale, double *out) {
  const __m512d by = _mm512_set1_pd(scale);
  for (std::size_t g = 0; g < groups; ++g, table += group, out += group) {
    for (std::size_t e = 0; e < group; e += 8) {
      const __m512i v = _mm512_xor_si512(_mm512_loadu_si512(pattern + e), _mm512_loadu_si512(table + e));
      _mm512_storeu_pd(out + e, _mm512_mul_pd(_mm512_cvtepu64_pd(v), by));
    }
  }
}
#endif

}  // namespace

// n points, each of the first `steps` followed by a step (see draw_run):
// one exclusive or per coordinate and step.
void nied_engine::draw_binary(std::uint64_t n, std::uint64_t steps, double *out, std::size_t point_stride,
                              std::size_t coordinate_stride) {
  const double scale = scale_;
  std::uint64_t *value = value_.data();
  const int dim = dim_;
  const std::uint64_t *carry = matrices_->packed_carry.data();
  const std::size_t carry_stride = static_cast<std::size_t>(matrices_->dim);
  const std::uint64_t block = binary_block_points_;
  // (One coordinate is a row whatever its coordinate stride.)
  const bool blocks =
      (coordinate_stride == 1 || dim == 1) && point_stride == static_cast<std::size_t>(dim) && block != 0;
  const std::uint64_t first = index_;
  std::uint64_t index = first;
  for (std::uint64_t k = 0; k < n; ++k, out += point_stride) {
    // Whole blocks, each stepped past, where the index reaches one.
    if (blocks && index % block == 0 && steps - k >= block) {
      const std::uint64_t count = (steps - k) / block;
      index_ = index;
      draw_binary_blocks(count, out);
      index = index_;
      k += count * block;
      out += count * block * point_stride;
      if (k == n) break;
    }
    if (k == steps) {
      for (int i = 0; i < dim; ++i) out[i * coordinate_stride] = as_double(value[i]) * scale;
      break;
    }
    ++index;
    const std::uint64_t *c = carry + static_cast<std::size_t>(__builtin_ctzll(index)) * carry_stride;
    // Rows of a few coordinates convert one by one.
    if (coordinate_stride == 1 && dim >= BINARY_ROW_MIN) {
      binary_row(value, c, dim, scale, out);
      continue;
    }
    for (int i = 0; i < dim; ++i) {
      out[i * coordinate_stride] = as_double(value[i]) * scale;
      value[i] ^= c[i];
    }
  }
  index_ = first + n;
}

void nied_engine::draw_binary_blocks(std::uint64_t blocks, double *out) {
  const std::size_t dim = static_cast<std::size_t>(dim_), group = 8 * dim;
  const std::uint64_t points = binary_block_points_;
  const std::size_t groups = static_cast<std::size_t>(points / 8), block_values = points * dim;
  const std::uint64_t *table = binary_block_.data();
  const std::uint64_t *last = table + block_values - dim;
  std::uint64_t pattern[8 * NIED_DIM_MAX];
  void (*values)(const std::uint64_t *, const std::uint64_t *, std::size_t, std::size_t, double, double *) =
      binary_block_baseline;
#ifdef PTSEQ_NIED_AVX2
  if (nied_avx2()) values = nied_avx512() ? binary_block_avx512 : binary_block_avx2;
#endif
  for (std::uint64_t b = 0; b < blocks; ++b, out += block_values) {
    for (std::size_t e = 0; e < group; e += dim)
      std::copy(value_.begin(), value_.begin() + dim_, pattern + e);
    values(pattern, table, group, groups, scale_, out);
    // The block's last point, stepped to the first of the next block.
    index_ += points;
    const std::uint64_t *carry =
        packed_carry_ + static_cast<std::size_t>(__builtin_ctzll(index_)) * carry_stride_;
    for (std::size_t i = 0; i < dim; ++i) value_[i] ^= last[i] ^ carry[i];
  }
}

}  // namespace ptseq
