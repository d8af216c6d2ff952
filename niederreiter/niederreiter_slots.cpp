// The Niederreiter engine's slot draw, in AVX2: every dimension's digits in
// one 32-byte slot (see nied_matrices), a point's digits the slot plus a
// column's slot byte by byte modulo p (the sum, then its residue by a byte
// shuffle), and its value the slot read as a base-p number, by multiply-adds
// of neighbouring bytes, then pairs, then words, into two halves that two
// exact doubles join. Four coordinates go through it side by side. With a
// top lane apart (bases 3 and 27) its digit, added modulo p the same way,
// joins as a third exact double.
#include "niederreiter/niederreiter_engine_internal.h"

#ifdef PTSEQ_NIED_AVX2

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace ptseq {

namespace {

constexpr std::size_t SLOT = nied_matrices::SLOT_BYTES;

// The constants for modulus p: the residues s mod p of the sums s <= 2 p -
// 2 < 16 of two digits, the weights of the pairs of bytes (p, 1), of pairs
// of pairs (p^2, 1) and of the words after them (p^4, 1); the halves join as
// (p^8, 1) and (p^16, 1). p <= SLOT_MODULUS_MAX = 7 keeps p^2 a positive
// byte and p^4 a positive 16-bit word.
struct slot_weights {
  __m256i residue, bytes, pairs, words, halves, magic_bits;
  __m256d high, magic, scale, top;
};

// s mod p in byte s of each half, s = 0 ... 2 p - 2: s, or s - p where that
// is smaller (s - p wraps past s exactly when s < p).
__attribute__((target("avx2"))) inline __m256i residues(std::int64_t p) {
  const __m256i s = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5,
                                     6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm256_min_epu8(s, _mm256_sub_epi8(s, _mm256_set1_epi8(static_cast<char>(p))));
}

__attribute__((target("avx2"))) slot_weights make_weights(std::int64_t p, double scale) {
  const std::int64_t p2 = p * p, p4 = p2 * p2, p8 = p4 * p4;
  slot_weights w;
  w.residue = residues(p);
  w.bytes = _mm256_set1_epi16(static_cast<short>(0x100 | p));
  w.pairs = _mm256_set1_epi16(static_cast<short>(0x100 | p2));
  w.words = _mm256_set1_epi32(static_cast<int>(0x10000 | p4));
  w.halves = _mm256_set1_epi64x(p8);
  w.magic_bits = _mm256_set1_epi64x(0x4330000000000000ll);
  w.high = _mm256_set1_pd(static_cast<double>(p8) * static_cast<double>(p8));
  w.magic = _mm256_set1_pd(4503599627370496.0);
  w.scale = _mm256_set1_pd(scale);
  w.top = _mm256_set1_pd(static_cast<double>(p8 * p8) * static_cast<double>(p8 * p8));
  return w;
}

__attribute__((target("avx2"))) inline __m256i load_slot(const std::uint8_t *slot) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(slot));
}

// Byte by byte (y + x) mod p, y and x below p.
__attribute__((target("avx2"))) inline __m256i add_slots(__m256i y, __m256i x, const slot_weights &w) {
  return _mm256_shuffle_epi8(w.residue, _mm256_add_epi8(y, x));
}

// The slot's pairs of bytes as base-p numbers (below p^2), in its words.
__attribute__((target("avx2"))) inline __m256i pairs(__m256i digits, const slot_weights &w) {
  return _mm256_maddubs_epi16(digits, w.bytes);
}

// Two slots' pairs: their halves (bytes 0 ... 15 and 16 ... 31 as base-p
// numbers) as doubles, [a high, b high, a low, b low], through groups of
// four (below p^4) and eight bytes (below p^8 < 2^32). Every half is below
// q^digits <= 2^52, so the conversion through 2^52 is exact.
__attribute__((target("avx2"))) inline __m256d halves(__m256i a, __m256i b, const slot_weights &w) {
  const __m256i fours = _mm256_maddubs_epi16(_mm256_packus_epi16(a, b), w.pairs);
  const __m256i eights = _mm256_madd_epi16(fours, w.words);
  const __m256i sixteens =
      _mm256_add_epi64(_mm256_mul_epu32(eights, w.halves), _mm256_srli_epi64(eights, 32));
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(sixteens, w.magic_bits)), w.magic);
}

// The coordinates of four slots y + x, each its value times the scale: the
// value high * p^16 + low is an integer below 2^53 and so is high * p^16
// (exact), so it is the integer itself, as the other draws convert it. With
// Top the top lanes' parts top (digit times p^32, exact) join it, the sum
// below q^digits <= 2^53 and so exact too.
template <bool Top>
__attribute__((target("avx2"))) inline __m256d four_points(const std::uint8_t *const y[4],
                                                           const std::uint8_t *const x[4],
                                                           const slot_weights &w, __m256d top) {
  __m256i f[4];
  for (int c = 0; c < 4; ++c) f[c] = pairs(add_slots(load_slot(y[c]), load_slot(x[c]), w), w);
  const __m256d ab = halves(f[0], f[1], w);
  const __m256d ce = halves(f[2], f[3], w);
  const __m256d high = _mm256_permute2f128_pd(ab, ce, 0x20);
  const __m256d low = _mm256_permute2f128_pd(ab, ce, 0x31);
  const __m256d value = _mm256_add_pd(_mm256_mul_pd(high, w.high), low);
  return _mm256_mul_pd(Top ? _mm256_add_pd(value, top) : value, w.scale);
}

// Four top lanes' parts: (y + x) mod p times p^32, from four bytes each.
__attribute__((target("avx2"))) inline __m256d four_tops(const std::uint8_t *y, const std::uint8_t *x,
                                                         const slot_weights &w) {
  int a, b;
  std::memcpy(&a, y, sizeof a);
  std::memcpy(&b, x, sizeof b);
  const __m128i sum = _mm_shuffle_epi8(_mm256_castsi256_si128(w.residue),
                                       _mm_add_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)));
  return _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepu8_epi32(sum)), w.top);
}

// What a block of the slot draw reads.
struct slot_block_args {
  int dim, q;
  std::int64_t p;
  double scale;
  const std::uint8_t *slots, *block;
  double *out;
  std::size_t point_stride, coordinate_stride;
  // The top lanes (with Top): the engine's, and those of column 0's
  // multiples, d times column (0, i) at block_top[d * top_stride + i].
  const std::uint8_t *top, *block_top;
  std::size_t top_stride;
  double top_weight;  // p^32
};

// One top lane's part: (top[i] + d times column (0, i)'s) mod p times p^32.
inline double top_part(const slot_block_args &a, int i, int d) {
  const int digit = a.top[i] + a.block_top[static_cast<std::size_t>(d) * a.top_stride + i];
  return static_cast<double>(digit < a.p ? digit : digit - a.p) * a.top_weight;
}

// Rows of at least four coordinates: four dimensions at a time, point
// after point of the block; two dimensions left over go two points at a
// time, one or three as the last four dimensions.
template <bool Top>
__attribute__((target("avx2"), noinline)) void slot_rows(const slot_block_args &a, std::uint64_t k, int run,
                                                         const int *difference) {
  const slot_weights w = make_weights(a.p, a.scale);
  const std::size_t qs = static_cast<std::size_t>(a.q);
  const std::size_t point_stride = a.point_stride;
  const int dim = a.dim;
  const int pairs_left = dim % 4 == 2 ? 2 : 0;
  for (int g = 0; g < dim - pairs_left; g += 4) {
    const int i = std::min(g, dim - 4);
    const std::uint8_t *y[4], *column[4];
    for (int c = 0; c < 4; ++c) {
      y[c] = a.slots + static_cast<std::size_t>(i + c) * SLOT;
      column[c] = a.block + static_cast<std::size_t>(i + c) * qs * SLOT;
    }
    double *o = a.out + k * point_stride + static_cast<std::size_t>(i);
    const std::uint8_t *top = a.top + i, *block_top = a.block_top + i;
    __m256d top_first = _mm256_setzero_pd(), top_second = top_first;
    // Two points an iteration, so that the work of both overlaps.
    int t = 0;
    for (; t + 1 < run; t += 2, o += 2 * point_stride) {
      const std::size_t d = static_cast<std::size_t>(difference[t]) * SLOT;
      const std::size_t e = static_cast<std::size_t>(difference[t + 1]) * SLOT;
      const std::uint8_t *const x[4] = {column[0] + d, column[1] + d, column[2] + d, column[3] + d};
      const std::uint8_t *const z[4] = {column[0] + e, column[1] + e, column[2] + e, column[3] + e};
      if (Top) {
        top_first = four_tops(top, block_top + static_cast<std::size_t>(difference[t]) * a.top_stride, w);
        top_second =
            four_tops(top, block_top + static_cast<std::size_t>(difference[t + 1]) * a.top_stride, w);
      }
      const __m256d first = four_points<Top>(y, x, w, top_first);
      const __m256d second = four_points<Top>(y, z, w, top_second);
      _mm256_storeu_pd(o, first);
      _mm256_storeu_pd(o + point_stride, second);
    }
    if (t < run) {
      const std::size_t d = static_cast<std::size_t>(difference[t]) * SLOT;
      const std::uint8_t *const x[4] = {column[0] + d, column[1] + d, column[2] + d, column[3] + d};
      if (Top)
        top_first = four_tops(top, block_top + static_cast<std::size_t>(difference[t]) * a.top_stride, w);
      _mm256_storeu_pd(o, four_points<Top>(y, x, w, top_first));
    }
  }
  if (pairs_left == 0) return;
  const int i = dim - 2;
  const std::uint8_t *first = a.slots + static_cast<std::size_t>(i) * SLOT;
  const std::uint8_t *const y[4] = {first, first + SLOT, first, first + SLOT};
  const std::uint8_t *column = a.block + static_cast<std::size_t>(i) * qs * SLOT;
  const std::uint8_t *next = column + qs * SLOT;
  double *o = a.out + k * point_stride + static_cast<std::size_t>(i);
  for (int t = 0; t < run; t += 2, o += 2 * point_stride) {
    const std::size_t d = static_cast<std::size_t>(difference[t]) * SLOT;
    const std::size_t e = static_cast<std::size_t>(difference[std::min(t + 1, run - 1)]) * SLOT;
    const std::uint8_t *const x[4] = {column + d, next + d, column + e, next + e};
    const int f = difference[t], g = difference[std::min(t + 1, run - 1)];
    const __m256d top = Top ? _mm256_setr_pd(top_part(a, i, f), top_part(a, i + 1, f), top_part(a, i, g),
                                             top_part(a, i + 1, g))
                            : _mm256_setzero_pd();
    const __m256d v = four_points<Top>(y, x, w, top);
    _mm_storeu_pd(o, _mm256_castpd256_pd128(v));
    if (t + 1 < run) _mm_storeu_pd(o + point_stride, _mm256_extractf128_pd(v, 1));
  }
}

// Any other layout: dimension after dimension, four points at a time (the
// last ones repeated to fill four).
template <bool Top>
__attribute__((target("avx2"), noinline)) void slot_columns(const slot_block_args &a, std::uint64_t k,
                                                            int run, const int *difference) {
  const slot_weights w = make_weights(a.p, a.scale);
  const std::size_t qs = static_cast<std::size_t>(a.q);
  for (int i = 0; i < a.dim; ++i) {
    const std::uint8_t *slot = a.slots + static_cast<std::size_t>(i) * SLOT;
    const std::uint8_t *const y[4] = {slot, slot, slot, slot};
    const std::uint8_t *column = a.block + static_cast<std::size_t>(i) * qs * SLOT;
    double *o = a.out + k * a.point_stride + static_cast<std::size_t>(i) * a.coordinate_stride;
    for (int t = 0; t < run; t += 4) {
      const std::uint8_t *x[4];
      double top[4] = {};
      for (int c = 0; c < 4; ++c) {
        const int d = difference[std::min(t + c, run - 1)];
        x[c] = column + static_cast<std::size_t>(d) * SLOT;
        if (Top) top[c] = top_part(a, i, d);
      }
      const __m256d v = four_points<Top>(y, x, w, _mm256_loadu_pd(top));
      if (t + 4 <= run && a.point_stride == 1) {
        _mm256_storeu_pd(o + t, v);
        continue;
      }
      double value[4];
      _mm256_storeu_pd(value, v);
      for (int c = 0; c < 4 && t + c < run; ++c)
        o[static_cast<std::size_t>(t + c) * a.point_stride] = value[c];
    }
  }
}

// Adds to dim slots the columns at column + i * column_stride, byte by byte
// modulo p.
__attribute__((target("avx2"))) void add_columns(std::uint8_t *slots, int dim, const std::uint8_t *column,
                                                 std::size_t column_stride, std::int64_t p) {
  const __m256i residue = residues(p);
  for (int i = 0; i < dim; ++i, slots += SLOT, column += column_stride) {
    const __m256i sum = _mm256_shuffle_epi8(residue, _mm256_add_epi8(load_slot(slots), load_slot(column)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(slots), sum);
  }
}

// Adds to the top lanes (SLOT_TOP_PAD >= NIED_DIM_MAX of them) those of
// column, byte by byte modulo p.
__attribute__((target("avx2"))) void add_tops(std::uint8_t *top, const std::uint8_t *column, std::int64_t p) {
  static_assert(nied_matrices::SLOT_TOP_PAD == 2 * SLOT && NIED_DIM_MAX <= 2 * SLOT);
  const __m256i residue = residues(p);
  for (std::size_t b = 0; b < 2 * SLOT; b += SLOT) {
    const __m256i sum =
        _mm256_shuffle_epi8(residue, _mm256_add_epi8(load_slot(top + b), load_slot(column + b)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(top + b), sum);
  }
}

}  // namespace

void nied_engine::step_slots(int r, int d) {
  const nied_matrices &m = *matrices_;
  const std::size_t q = static_cast<std::size_t>(field_->Q);
  const std::int64_t p = m.lane_modulus;
  if (r == 0) {
    add_columns(slot_.data(), dim_, &m.slot_block[static_cast<std::size_t>(d) * SLOT], q * SLOT, p);
    if (m.slot_top) add_tops(slot_top_.data(), &m.slot_block_top[static_cast<std::size_t>(d) * m.dim], p);
    return;
  }
  // A step of counter digit r >= 1 adds 1 + p + ... + p^u times its column.
  std::size_t u = 0;
  for (std::int64_t w = p; w <= d; w *= p) ++u;
  const std::size_t split = static_cast<std::size_t>(m.lane_split);
  const std::size_t c = static_cast<std::size_t>(r) * m.dim * split + u;
  add_columns(slot_.data(), dim_, &m.slot_step[c * SLOT], split * SLOT, p);
  if (m.slot_top)
    add_tops(slot_top_.data(), &m.slot_step_top[(static_cast<std::size_t>(r) * split + u) * m.dim], p);
}

void nied_engine::values_from_slots() {
  const std::uint64_t p = static_cast<std::uint64_t>(matrices_->lane_modulus);
  const bool top = matrices_->slot_top;
  const std::size_t first = top ? 0 : SLOT - static_cast<std::size_t>(matrices_->lane_split * digits_);
  for (int i = 0; i < dim_; ++i) {
    const std::uint8_t *slot = &slot_[static_cast<std::size_t>(i) * SLOT];
    std::uint64_t v = top ? slot_top_[i] : 0;
    for (std::size_t b = first; b < SLOT; ++b) v = v * p + slot[b];
    value_[i] = v;
  }
}

// By blocks of counter digit 0: point a0 + t is the slot of point a0 plus
// (a0 + t - a0) times column 0. Where the matrices have pair slots, from
// every index whose counter digits 0 and 1 are 0 with q^2 points to go, by
// blocks of those two digits: point t is the slot plus pair slot t, and
// the step after the block carries into counter digit 2.
void nied_engine::draw_slots(std::uint64_t n, double *out, std::size_t point_stride,
                             std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const std::int64_t p = m.lane_modulus;
  const double p8 = static_cast<double>(p * p * p * p) * static_cast<double>(p * p * p * p);
  const int q = field_->Q;
  slot_block_args args{dim_,
                       q,
                       p,
                       scale_,
                       slot_.data(),
                       m.slot_block.data(),
                       out,
                       point_stride,
                       coordinate_stride,
                       slot_top_.data(),
                       m.slot_block_top.data(),
                       static_cast<std::size_t>(m.dim),
                       m.slot_top ? p8 * p8 * p8 * p8 : 0.0};
  const bool rows = coordinate_stride == 1 && dim_ >= 4;
  void (*points)(const slot_block_args &, std::uint64_t, int, const int *) =
      m.slot_top ? (rows ? slot_rows<true> : slot_columns<true>)
                 : (rows ? slot_rows<false> : slot_columns<false>);
  auto single = [points, &args](std::uint64_t k, int run, const int *difference) {
    points(args, k, run, difference);
  };
  auto move = [this](int a0, int run) { move_counter(a0, run, [this](int r, int d) { step_slots(r, d); }); };
  if (m.slot_pair.empty()) {
    walk_blocks(n, single, move);
    values_from_slots();
    return;
  }
  const std::uint64_t pair = static_cast<std::uint64_t>(q) * static_cast<std::uint64_t>(q);
  slot_block_args pair_args = args;
  pair_args.q = static_cast<int>(pair);
  pair_args.block = m.slot_pair.data();
  pair_args.block_top = m.slot_pair_top.data();
  int identity[nied_matrices::SLOT_PAIR_MAX * nied_matrices::SLOT_PAIR_MAX];
  for (std::uint64_t t = 0; t < pair; ++t) identity[t] = static_cast<int>(t);
  std::uint64_t k = 0;
  while (k < n) {
    // Single blocks up to the next index with counter digits 0 and 1 at 0.
    const std::uint64_t ahead = std::min((pair - index_ % pair) % pair, n - k);
    if (ahead > 0 || n - k < pair) {
      const std::uint64_t part = ahead > 0 ? ahead : n - k;
      args.out = out + k * point_stride;
      walk_blocks(part, single, move);
      k += part;
      if (index_ >= index_end_) break;
      continue;
    }
    points(pair_args, k, static_cast<int>(pair), identity);
    k += pair;
    index_ += pair;
    if (index_ >= index_end_) break;
    for (int r = 2; r < digits_; ++r) {
      const int old_digit = counter_[r];
      const int new_digit = old_digit < q - 1 ? old_digit + 1 : 0;
      counter_[r] = static_cast<std::uint8_t>(new_digit);
      step_slots(r, field_->gf_sub[new_digit][old_digit]);
      if (new_digit != 0) break;
    }
  }
  values_from_slots();
}

void nied_engine::draw_slot_run(std::uint64_t n, double *out, std::size_t point_stride,
                                std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const std::size_t digits = static_cast<std::size_t>(digits_);
  for (int i = 0; i < dim_; ++i)
    put_slot(&digit_[static_cast<std::size_t>(i) * digits], m, &slot_[static_cast<std::size_t>(i) * SLOT],
             slot_top_[static_cast<std::size_t>(i)]);
  draw_slots(n, out, point_stride, coordinate_stride);
  // Lane s in byte first + s, the top lane where that is before the slot;
  // a digit's code is its lanes read as a base-p number.
  const int p = m.lane_modulus, k = m.lane_split;
  const int first = static_cast<int>(SLOT) - k * digits_;
  for (int i = 0; i < dim_; ++i) {
    const std::uint8_t *slot = &slot_[static_cast<std::size_t>(i) * SLOT];
    std::uint8_t *y = &digit_[static_cast<std::size_t>(i) * digits];
    for (int j = 0; j < digits_; ++j) {
      int code = 0;
      for (int l = 0; l < k; ++l) {
        const int b = first + k * j + l;
        code = code * p + (b < 0 ? slot_top_[static_cast<std::size_t>(i)] : slot[b]);
      }
      y[j] = static_cast<std::uint8_t>(code);
    }
  }
}

}  // namespace ptseq

#endif
