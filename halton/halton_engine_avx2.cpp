// The unscrambled sums of a segment with three or more high terms, in AVX2:
// four points to a vector, each lane the low value and then the same
// additions in the same order as the scalar loops, so the same doubles (a
// sum of two doubles does not depend on their order). With a shortcut, a
// lane's binade slot comes from the exponent bits of its low value, its
// shift by permutes of the slots' shifts; the lanes whose sum leaves the
// binade (past the limit, the value 0, a slot without room or past the
// slots) take the chain of additions.
#include "halton/halton_engine_internal.h"

#ifdef PTSEQ_HALTON_AVX2

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace ptseq {

namespace {

// How far ahead of its stores a row-major loop asks for their lines.
constexpr std::size_t PREFETCH_POINTS = 32;

// The most binade slots the vector shortcut reads.
constexpr int SHIFT_SLOTS_MAX = 12;

// The largest double below 1 (as in halton_engine.cpp).
constexpr std::uint64_t ONE_BELOW_BITS = 0x3FEFFFFFFFFFFFFFull;

inline double one_below() {
  double x;
  std::memcpy(&x, &ONE_BELOW_BITS, sizeof x);
  return x;
}

// The low values of four points after four points: table entries read
// side by side (step 1) or one by one.
template <bool Contiguous>
struct table_values {
  const double *at;
  std::uint64_t step;

  explicit table_values(const segment_sums &s) : at(s.table + s.low), step(s.step) {}

  __attribute__((target("avx2"))) __m256d next() {
    __m256d v;
    if (Contiguous) {
      v = _mm256_loadu_pd(at);
    } else {
      v = _mm256_setr_pd(at[0], at[step], at[2 * step], at[3 * step]);
    }
    at += 4 * step;
    return v;
  }
};

// Or the digits low + j * step (each below b < 2^31) times w0, mirrored to
// (b - a) mod b first under the mirrored map.
template <bool Mirrored>
struct digit_values {
  __m128i a, step4, b;
  __m256d w0;

  __attribute__((target("avx2"))) explicit digit_values(const segment_sums &s) {
    const std::uint32_t low = static_cast<std::uint32_t>(s.low), step = static_cast<std::uint32_t>(s.step);
    a = _mm_setr_epi32(static_cast<int>(low), static_cast<int>(low + step), static_cast<int>(low + 2 * step),
                       static_cast<int>(low + 3 * step));
    step4 = _mm_set1_epi32(static_cast<int>(4 * step));
    b = _mm_set1_epi32(static_cast<int>(s.b));
    w0 = _mm256_set1_pd(s.w0);
  }

  __attribute__((target("avx2"))) __m256d next() {
    __m128i digit = a;
    if (Mirrored) digit = _mm_andnot_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_sub_epi32(b, a));
    a = _mm_add_epi32(a, step4);
    return _mm256_mul_pd(_mm256_cvtepi32_pd(digit), w0);
  }
};

// Four values at o, o + stride, ...
template <bool Columns>
__attribute__((target("avx2"))) inline void store(__m256d r, double *o, std::size_t stride) {
  if (Columns) {
    _mm256_storeu_pd(o, r);
    return;
  }
  const __m128d low = _mm256_castpd256_pd128(r), high = _mm256_extractf128_pd(r, 1);
  _mm_storel_pd(o, low);
  _mm_storeh_pd(o + stride, low);
  _mm_storel_pd(o + 2 * stride, high);
  _mm_storeh_pd(o + 3 * stride, high);
}

// Asks for the lines of a row-major column's four points `ahead` points
// on, so that the stores do not wait on them in turn.
template <bool Columns>
inline void prefetch_ahead(const double *o, std::size_t stride) {
  if (Columns) return;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(o) + PREFETCH_POINTS * stride * sizeof(double);
  for (std::uintptr_t k = 0; k < 4; k++)
    __builtin_prefetch(reinterpret_cast<const void *>(at + k * stride * sizeof(double)), 1);
}

template <bool Columns, typename Low>
__attribute__((target("avx2"))) std::uint64_t chains(const segment_sums &s, std::uint64_t length, double *out,
                                                     std::size_t stride) {
  Low low(s);
  const __m256d top = _mm256_set1_pd(one_below());
  const double *terms = s.terms;
  const int count = s.count;
  std::uint64_t j = 0;
  // Sixteen points at once: four vectors of dependent additions in flight.
  for (; j + 16 <= length; j += 16) {
    for (std::uint64_t p = 0; p < 16; p += 4) prefetch_ahead<Columns>(out + (j + p) * stride, stride);
    __m256d r0 = low.next(), r1 = low.next(), r2 = low.next(), r3 = low.next();
    for (int k = 0; k < count; k++) {
      const __m256d term = _mm256_broadcast_sd(terms + k);
      r0 = _mm256_add_pd(r0, term);
      r1 = _mm256_add_pd(r1, term);
      r2 = _mm256_add_pd(r2, term);
      r3 = _mm256_add_pd(r3, term);
    }
    store<Columns>(_mm256_min_pd(r0, top), out + j * stride, stride);
    store<Columns>(_mm256_min_pd(r1, top), out + (j + 4) * stride, stride);
    store<Columns>(_mm256_min_pd(r2, top), out + (j + 8) * stride, stride);
    store<Columns>(_mm256_min_pd(r3, top), out + (j + 12) * stride, stride);
  }
  for (; j + 4 <= length; j += 4) {
    __m256d r = low.next();
    for (int k = 0; k < count; k++) r = _mm256_add_pd(r, _mm256_broadcast_sd(terms + k));
    store<Columns>(_mm256_min_pd(r, top), out + j * stride, stride);
  }
  return j;
}

// The shifts of up to SHIFT_SLOTS_MAX slots, held in three vectors (slots
// 0 ... 3, 4 ... 7, 8 ... 11) and picked by permutes and blends on the
// slot's bits.
struct permuted_shifts {
  __m256d part[3];

  __attribute__((target("avx2"))) explicit permuted_shifts(const segment_sums &s) {
    alignas(32) double x[SHIFT_SLOTS_MAX];
    for (int i = 0; i < SHIFT_SLOTS_MAX; i++) x[i] = s.shifts[2 * std::min(i, s.slots - 1)];
    for (int p = 0; p < 3; p++) part[p] = _mm256_load_pd(x + 4 * p);
  }

  __attribute__((target("avx2"))) __m256d lookup(__m256i slot) const {
    // The 32-bit halves 2 i and 2 i + 1 of each lane pick double i & 3.
    const __m256i twice = _mm256_slli_epi64(slot, 1);
    const __m256i halves =
        _mm256_or_si256(twice, _mm256_slli_epi64(_mm256_add_epi64(twice, _mm256_set1_epi64x(1)), 32));
    const __m256d a = _mm256_castsi256_pd(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(part[0]), halves));
    const __m256d b = _mm256_castsi256_pd(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(part[1]), halves));
    const __m256d c = _mm256_castsi256_pd(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(part[2]), halves));
    const __m256d bit2 = _mm256_castsi256_pd(_mm256_slli_epi64(slot, 61));
    const __m256d bit3 = _mm256_castsi256_pd(_mm256_slli_epi64(slot, 60));
    return _mm256_blendv_pd(_mm256_blendv_pd(a, b, bit2), c, bit3);
  }
};

template <bool Columns, typename Low, typename Shifts>
__attribute__((target("avx2"))) std::uint64_t shortcuts(const segment_sums &s, std::uint64_t length,
                                                        double *out, std::size_t stride) {
  Low low(s);
  const __m256d top = _mm256_set1_pd(one_below());
  const __m256i first = _mm256_set1_epi64x(1022), last = _mm256_set1_epi64x(s.slots - 1);
  const __m256i exponent = _mm256_set1_epi64x(0x7FF0000000000000ll);
  const Shifts table(s);
  std::uint64_t j = 0;
  for (; j + 4 <= length; j += 4) {
    prefetch_ahead<Columns>(out + j * stride, stride);
    const __m256d v = low.next();
    const __m256i bits = _mm256_castpd_si256(v);
    // The slot 1022 - exponent, and the nearest slot there is (the upper
    // halves of both are 0 unless v >= 1, whose slot is negative).
    const __m256i slot = _mm256_sub_epi64(first, _mm256_srli_epi64(bits, 52));
    const __m256i near = _mm256_min_epu32(slot, last);
    const __m256d shift = table.lookup(near);
    __m256d r = _mm256_add_pd(v, shift);
    // A lane misses when its slot is not one of the slots or its sum left
    // its binade.
    const __m256i moved = _mm256_and_si256(_mm256_xor_si256(_mm256_castpd_si256(r), bits), exponent);
    const __m256i miss = _mm256_or_si256(_mm256_xor_si256(near, slot), moved);
    if (!_mm256_testz_si256(miss, miss)) {
      // The lanes that miss take the chain, all four summed side by side.
      __m256d sum = v;
      for (int k = 0; k < s.count; k++) sum = _mm256_add_pd(sum, _mm256_broadcast_sd(s.terms + k));
      const __m256i hit = _mm256_cmpeq_epi64(miss, _mm256_setzero_si256());
      r = _mm256_blendv_pd(sum, r, _mm256_castsi256_pd(hit));
    }
    store<Columns>(_mm256_min_pd(r, top), out + j * stride, stride);
  }
  return j;
}

template <bool Columns, typename Low>
std::uint64_t sums_of(const segment_sums &s, std::uint64_t length, double *out, std::size_t stride) {
  if (s.shifts != nullptr) return shortcuts<Columns, Low, permuted_shifts>(s, length, out, stride);
  return chains<Columns, Low>(s, length, out, stride);
}

template <bool Mirrored, bool Columns>
std::uint64_t sums_in(const segment_sums &s, std::uint64_t length, double *out, std::size_t stride) {
  if (s.table == nullptr) return sums_of<Columns, digit_values<Mirrored>>(s, length, out, stride);
  if (s.step == 1) return sums_of<Columns, table_values<true>>(s, length, out, stride);
  return sums_of<Columns, table_values<false>>(s, length, out, stride);
}

}  // namespace

// Slot i's units are t_k * 2^(53 + i), each rounded to the nearest integer
// as y + 2^52 - 2^52 and summed term after term; four slots to a vector,
// two vectors side by side.
__attribute__((target("avx2"))) void shortcut_units_avx2(const double *terms, int count, int slots,
                                                         double *units, bool *tie) {
  const __m256d magic = _mm256_set1_pd(4503599627370496.0), half = _mm256_set1_pd(0.5),
                minus_half = _mm256_set1_pd(-0.5);
  for (int i = 0; i < slots; i += 8) {
    const __m256d low_unit = _mm256_setr_pd(0x1p53, 0x1p54, 0x1p55, 0x1p56);
    const double group_unit[] = {1.0, 0x1p8, 0x1p16, 0x1p24};  // 2^i for i = 0, 8, 16, 24
    const __m256d first = _mm256_mul_pd(low_unit, _mm256_set1_pd(group_unit[i / 8]));
    const __m256d second = _mm256_mul_pd(first, _mm256_set1_pd(16.0));
    __m256d sum0 = _mm256_setzero_pd(), sum1 = sum0, ties0 = sum0, ties1 = sum0;
    for (int k = 0; k < count; k++) {
      const __m256d t = _mm256_broadcast_sd(terms + k);
      const __m256d y0 = _mm256_mul_pd(t, first), y1 = _mm256_mul_pd(t, second);
      const __m256d q0 = _mm256_sub_pd(_mm256_add_pd(y0, magic), magic);
      const __m256d q1 = _mm256_sub_pd(_mm256_add_pd(y1, magic), magic);
      const __m256d f0 = _mm256_sub_pd(y0, q0), f1 = _mm256_sub_pd(y1, q1);
      ties0 = _mm256_or_pd(ties0, _mm256_or_pd(_mm256_cmp_pd(f0, half, _CMP_EQ_OQ),
                                               _mm256_cmp_pd(f0, minus_half, _CMP_EQ_OQ)));
      ties1 = _mm256_or_pd(ties1, _mm256_or_pd(_mm256_cmp_pd(f1, half, _CMP_EQ_OQ),
                                               _mm256_cmp_pd(f1, minus_half, _CMP_EQ_OQ)));
      sum0 = _mm256_add_pd(sum0, q0);
      sum1 = _mm256_add_pd(sum1, q1);
    }
    alignas(32) double u[8];
    _mm256_store_pd(u, sum0);
    _mm256_store_pd(u + 4, sum1);
    const int mask = _mm256_movemask_pd(ties0) | _mm256_movemask_pd(ties1) << 4;
    for (int e = 0; e < 8 && i + e < slots; e++) {
      units[i + e] = u[e];
      tie[i + e] = (mask >> e & 1) != 0;
    }
  }
}

std::uint64_t add_terms_avx2(const segment_sums &s, std::uint64_t length, double *out, std::size_t stride) {
  // A shortcut takes 8 high digits above a low value of weight at least
  // 1 / 4096 (a table's) or 1 / b with b^9 < 2^64: at most 12 slots.
  if (s.shifts != nullptr && s.slots > SHIFT_SLOTS_MAX) return 0;
  if (s.mirrored) {
    return stride == 1 ? sums_in<true, true>(s, length, out, stride)
                       : sums_in<true, false>(s, length, out, stride);
  }
  return stride == 1 ? sums_in<false, true>(s, length, out, stride)
                     : sums_in<false, false>(s, length, out, stride);
}

}  // namespace ptseq

#endif
