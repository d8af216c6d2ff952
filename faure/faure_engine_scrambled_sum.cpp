// The values of the scrambled coordinates of a run from their K digits:
// sum z_j q^-(j + 1), formed as the point-by-point draw forms it (z_0 times
// its weight, then each further product added to the partial sum, j = 0
// up), then kept below 1. SUM_LANES coordinates are summed side by side,
// each lane in that same order, so a vector lane gives the bytes of the
// scalar sum: the conversions of digits are exact, and multiplications and
// additions on vectors round as on scalars (no contraction into fused
// multiply-adds). On x86-64 processors with AVX2 the same code runs on
// 256-bit vectors, chosen once at run time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "faure/faure_engine_runs_internal.h"

namespace {

using ptseq::detail::faure_runs::BELOW_ONE;
using ptseq::detail::faure_runs::sum_kernel;
using ptseq::detail::faure_runs::SUM_LANES;

#if defined(__x86_64__) || defined(__i386__)
#define PTSEQ_FAURE_X86 1
#endif

#ifdef PTSEQ_FAURE_X86
// A group of up to this many blocks of SUM_LANES coordinates is summed at
// once, its partial sums held in registers (two per block on SSE2, one on
// AVX2), so that that many independent sums run side by side.
constexpr std::size_t SSE2_GROUP = 4;
constexpr std::size_t AVX2_GROUP = 8;

// Stores the first left lanes of r[t] (two each), kept below 1.
template <std::size_t R>
inline void store_sse2(const __m128d *r, double *to, std::size_t left) {
  const __m128d below = _mm_set1_pd(BELOW_ONE);
  for (std::size_t t = 0; t < R && 2 * t < left; t++) {
    const __m128d value = _mm_min_pd(r[t], below);
    if (2 * t + 2 <= left) {
      _mm_storeu_pd(to + 2 * t, value);
    } else {
      _mm_store_sd(to + 2 * t, value);
    }
  }
}

// The same for the first left lanes of r (four), left >= 1.
__attribute__((target("avx2"))) inline void store_avx2(__m256d r, double *to, std::size_t left) {
  const __m256d value = _mm256_min_pd(r, _mm256_set1_pd(BELOW_ONE));
  if (left >= SUM_LANES) {
    _mm256_storeu_pd(to, value);
    return;
  }
  // Lanes below left (1 to 3) have their sign bit set.
  const __m256i mask =
      _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(left)), _mm256_set_epi64x(3, 2, 1, 0));
  _mm256_maskstore_pd(to, mask, value);
}

// The digits z[0 .. SUM_LANES) as doubles.
inline void load_sse2(const std::uint8_t *z, __m128d x[2]) {
  std::int32_t four;
  std::memcpy(&four, z, sizeof four);
  const __m128i zero = _mm_setzero_si128();
  const __m128i d = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
  x[0] = _mm_cvtepi32_pd(d);
  x[1] = _mm_cvtepi32_pd(_mm_shuffle_epi32(d, 0xEE));
}

inline void load_sse2(const std::int32_t *z, __m128d x[2]) {
  x[0] = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(z)));
  x[1] = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(z + 2)));
}

// The B blocks of coordinates from z on (digit j at z[j * stride]) into
// to[0 .. left), left <= B * SUM_LANES.
template <std::size_t B, typename Digit>
inline void group_sse2(const Digit *z, std::size_t stride, const double *weights, int k, double *to,
                       std::size_t left) {
  __m128d x[2], r[2 * B];
  __m128d weight = _mm_set1_pd(weights[0]);
#pragma GCC unroll 8
  for (std::size_t b = 0; b < B; b++) {
    load_sse2(z + b * SUM_LANES, x);
    r[2 * b] = _mm_mul_pd(x[0], weight);
    r[2 * b + 1] = _mm_mul_pd(x[1], weight);
  }
  for (int j = 1; j < k; j++) {
    const Digit *row = z + static_cast<std::size_t>(j) * stride;
    weight = _mm_set1_pd(weights[j]);
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; b++) {
      load_sse2(row + b * SUM_LANES, x);
      r[2 * b] = _mm_add_pd(_mm_mul_pd(x[0], weight), r[2 * b]);
      r[2 * b + 1] = _mm_add_pd(_mm_mul_pd(x[1], weight), r[2 * b + 1]);
    }
  }
  store_sse2<2 * B>(r, to, left);
}

__attribute__((target("avx2"))) inline void load_avx2(const std::uint8_t *z, __m256d &x) {
  std::int32_t four;
  std::memcpy(&four, z, sizeof four);
  x = _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
}

__attribute__((target("avx2"))) inline void load_avx2(const std::int32_t *z, __m256d &x) {
  x = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i *>(z)));
}

template <std::size_t B, typename Digit>
__attribute__((target("avx2"))) inline void group_avx2(const Digit *z, std::size_t stride,
                                                       const double *weights, int k, double *to,
                                                       std::size_t left) {
  __m256d x, r[B];
  __m256d weight = _mm256_set1_pd(weights[0]);
#pragma GCC unroll 8
  for (std::size_t b = 0; b < B; b++) {
    load_avx2(z + b * SUM_LANES, x);
    r[b] = _mm256_mul_pd(x, weight);
  }
  for (int j = 1; j < k; j++) {
    const Digit *row = z + static_cast<std::size_t>(j) * stride;
    weight = _mm256_set1_pd(weights[j]);
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; b++) {
      load_avx2(row + b * SUM_LANES, x);
      r[b] = _mm256_add_pd(_mm256_mul_pd(x, weight), r[b]);
    }
  }
  for (std::size_t b = 0; b < B && b * SUM_LANES < left; b++)
    store_avx2(r[b], to + b * SUM_LANES, left - b * SUM_LANES);
}

// Coordinates i < count, digit j at z[j * stride + i], into out[i].
// group_sse2 of the fewest blocks, up to B, that hold `groups` of them.
template <std::size_t B, typename Digit>
inline void groups_sse2(std::size_t groups, const Digit *z, std::size_t stride, const double *weights, int k,
                        double *to, std::size_t left) {
  if constexpr (B > 1) {
    if (groups < B) {
      groups_sse2<B - 1>(groups, z, stride, weights, k, to, left);
      return;
    }
  }
  group_sse2<B>(z, stride, weights, k, to, left);
}

template <typename Digit>
void sum_sse2(const Digit *z, std::size_t stride, std::size_t count, const double *weights, int k,
              double *out) {
  for (std::size_t i0 = 0; i0 < count; i0 += SSE2_GROUP * SUM_LANES) {
    const std::size_t left = count - i0 < SSE2_GROUP * SUM_LANES ? count - i0 : SSE2_GROUP * SUM_LANES;
    groups_sse2<SSE2_GROUP>((left + SUM_LANES - 1) / SUM_LANES, z + i0, stride, weights, k, out + i0, left);
  }
}

// group_avx2 of the fewest blocks, up to B, that hold `groups` of them.
template <std::size_t B, typename Digit>
__attribute__((target("avx2"))) inline void groups_avx2(std::size_t groups, const Digit *z,
                                                        std::size_t stride, const double *weights, int k,
                                                        double *to, std::size_t left) {
  if constexpr (B > 1) {
    if (groups < B) {
      groups_avx2<B - 1>(groups, z, stride, weights, k, to, left);
      return;
    }
  }
  group_avx2<B>(z, stride, weights, k, to, left);
}

template <typename Digit>
__attribute__((target("avx2"))) void sum_avx2(const Digit *z, std::size_t stride, std::size_t count,
                                              const double *weights, int k, double *out) {
  for (std::size_t i0 = 0; i0 < count; i0 += AVX2_GROUP * SUM_LANES) {
    const std::size_t left = count - i0 < AVX2_GROUP * SUM_LANES ? count - i0 : AVX2_GROUP * SUM_LANES;
    groups_avx2<AVX2_GROUP>((left + SUM_LANES - 1) / SUM_LANES, z + i0, stride, weights, k, out + i0, left);
  }
}
#endif

#ifdef PTSEQ_FAURE_X86
// Two consecutive points at once, one-byte digits below q <= 128:
// to[t] = (a[t] + d[t]) mod q, the smaller of a + d and a + d - q (which
// wraps above a + d when that is below q).
inline void add_mod_bytes(const std::uint8_t *a, const std::uint8_t *d, std::size_t size, int base,
                          std::uint8_t *to) {
  const __m128i q = _mm_set1_epi8(static_cast<char>(base));
  std::size_t t = 0;
  for (; t + 16 <= size; t += 16) {
    const __m128i s = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + t)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + t)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + t), _mm_min_epu8(s, _mm_sub_epi8(s, q)));
  }
  const std::uint8_t uq = static_cast<std::uint8_t>(base);
  for (; t < size; t++) {
    const std::uint8_t s = static_cast<std::uint8_t>(a[t] + d[t]);
    const std::uint8_t e = static_cast<std::uint8_t>(s - uq);
    to[t] = s < e ? s : e;
  }
}

__attribute__((target("avx2"))) inline void add_mod_bytes_avx2(const std::uint8_t *a, const std::uint8_t *d,
                                                               std::size_t size, int base, std::uint8_t *to) {
  const __m256i q = _mm256_set1_epi8(static_cast<char>(base));
  std::size_t t = 0;
  for (; t + 32 <= size; t += 32) {
    const __m256i s = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + t)),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + t)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + t), _mm256_min_epu8(s, _mm256_sub_epi8(s, q)));
  }
  add_mod_bytes(a + t, d + t, size - t, base, to + t);
}

// The B blocks from za and zb on (two points' digits) into first and
// second, the sums of both points side by side.
template <std::size_t B>
inline void pair_sse2(const std::uint8_t *za, const std::uint8_t *zb, std::size_t stride,
                      const double *weights, int k, double *first, double *second, std::size_t left) {
  __m128d x[2], ra[2 * B], rb[2 * B];
  __m128d weight = _mm_set1_pd(weights[0]);
#pragma GCC unroll 8
  for (std::size_t b = 0; b < B; b++) {
    load_sse2(za + b * SUM_LANES, x);
    ra[2 * b] = _mm_mul_pd(x[0], weight);
    ra[2 * b + 1] = _mm_mul_pd(x[1], weight);
    load_sse2(zb + b * SUM_LANES, x);
    rb[2 * b] = _mm_mul_pd(x[0], weight);
    rb[2 * b + 1] = _mm_mul_pd(x[1], weight);
  }
  for (int j = 1; j < k; j++) {
    const std::size_t at = static_cast<std::size_t>(j) * stride;
    weight = _mm_set1_pd(weights[j]);
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; b++) {
      load_sse2(za + at + b * SUM_LANES, x);
      ra[2 * b] = _mm_add_pd(_mm_mul_pd(x[0], weight), ra[2 * b]);
      ra[2 * b + 1] = _mm_add_pd(_mm_mul_pd(x[1], weight), ra[2 * b + 1]);
      load_sse2(zb + at + b * SUM_LANES, x);
      rb[2 * b] = _mm_add_pd(_mm_mul_pd(x[0], weight), rb[2 * b]);
      rb[2 * b + 1] = _mm_add_pd(_mm_mul_pd(x[1], weight), rb[2 * b + 1]);
    }
  }
  store_sse2<2 * B>(ra, first, left);
  store_sse2<2 * B>(rb, second, left);
}

template <std::size_t B>
__attribute__((target("avx2"))) inline void pair_avx2(const std::uint8_t *za, const std::uint8_t *zb,
                                                      std::size_t stride, const double *weights, int k,
                                                      double *first, double *second, std::size_t left) {
  __m256d x, ra[B], rb[B];
  __m256d weight = _mm256_set1_pd(weights[0]);
#pragma GCC unroll 8
  for (std::size_t b = 0; b < B; b++) {
    load_avx2(za + b * SUM_LANES, x);
    ra[b] = _mm256_mul_pd(x, weight);
    load_avx2(zb + b * SUM_LANES, x);
    rb[b] = _mm256_mul_pd(x, weight);
  }
  for (int j = 1; j < k; j++) {
    const std::size_t at = static_cast<std::size_t>(j) * stride;
    weight = _mm256_set1_pd(weights[j]);
#pragma GCC unroll 8
    for (std::size_t b = 0; b < B; b++) {
      load_avx2(za + at + b * SUM_LANES, x);
      ra[b] = _mm256_add_pd(_mm256_mul_pd(x, weight), ra[b]);
      load_avx2(zb + at + b * SUM_LANES, x);
      rb[b] = _mm256_add_pd(_mm256_mul_pd(x, weight), rb[b]);
    }
  }
  for (std::size_t b = 0; b < B && b * SUM_LANES < left; b++) {
    store_avx2(ra[b], first + b * SUM_LANES, left - b * SUM_LANES);
    store_avx2(rb[b], second + b * SUM_LANES, left - b * SUM_LANES);
  }
}

constexpr std::size_t SSE2_PAIR_GROUP = 2;
constexpr std::size_t AVX2_PAIR_GROUP = 4;

void pairs_sse2(std::uint8_t *z, const std::uint8_t *u1, const std::uint8_t *u2, std::size_t stride,
                std::size_t count, const double *weights, int k, int base, double *first, double *second,
                std::uint8_t *next) {
  const std::size_t size = static_cast<std::size_t>(k) * stride;
  add_mod_bytes(z, u1, size, base, next);
  for (std::size_t i0 = 0; i0 < count; i0 += SSE2_PAIR_GROUP * SUM_LANES) {
    const std::size_t left = std::min(count - i0, SSE2_PAIR_GROUP * SUM_LANES);
    if (left > SUM_LANES) {
      pair_sse2<2>(z + i0, next + i0, stride, weights, k, first + i0, second + i0, left);
    } else {
      pair_sse2<1>(z + i0, next + i0, stride, weights, k, first + i0, second + i0, left);
    }
  }
  add_mod_bytes(next, u2, size, base, z);
}

__attribute__((target("avx2"))) void pairs_avx2(std::uint8_t *z, const std::uint8_t *u1,
                                                const std::uint8_t *u2, std::size_t stride, std::size_t count,
                                                const double *weights, int k, int base, double *first,
                                                double *second, std::uint8_t *next) {
  const std::size_t size = static_cast<std::size_t>(k) * stride;
  add_mod_bytes_avx2(z, u1, size, base, next);
  for (std::size_t i0 = 0; i0 < count; i0 += AVX2_PAIR_GROUP * SUM_LANES) {
    const std::size_t left = std::min(count - i0, AVX2_PAIR_GROUP * SUM_LANES);
    const std::uint8_t *za = z + i0, *zb = next + i0;
    double *a = first + i0, *b = second + i0;
    switch ((left + SUM_LANES - 1) / SUM_LANES) {
      case 1:
        pair_avx2<1>(za, zb, stride, weights, k, a, b, left);
        break;
      case 2:
        pair_avx2<2>(za, zb, stride, weights, k, a, b, left);
        break;
      case 3:
        pair_avx2<3>(za, zb, stride, weights, k, a, b, left);
        break;
      default:
        pair_avx2<4>(za, zb, stride, weights, k, a, b, left);
    }
  }
  add_mod_bytes_avx2(next, u2, size, base, z);
}
#endif

// Elsewhere, one coordinate at a time.
template <typename Digit>
void sum_scalar(const Digit *z, std::size_t stride, std::size_t count, const double *weights, int k,
                double *out) {
  for (std::size_t i = 0; i < count; i++) {
    double r = static_cast<double>(z[i]) * weights[0];
    for (int j = 1; j < k; j++)
      r = static_cast<double>(z[static_cast<std::size_t>(j) * stride + i]) * weights[j] + r;
    out[i] = std::min(r, BELOW_ONE);
  }
}

#ifndef PTSEQ_FAURE_X86
// Elsewhere, the two points one after the other.
void pairs_scalar(std::uint8_t *z, const std::uint8_t *u1, const std::uint8_t *u2, std::size_t stride,
                  std::size_t count, const double *weights, int k, int base, double *first, double *second,
                  std::uint8_t *) {
  const std::size_t size = static_cast<std::size_t>(k) * stride;
  sum_scalar(z, stride, count, weights, k, first);
  ptseq::detail::faure_runs::add_digits(z, u1, size, base);
  sum_scalar(z, stride, count, weights, k, second);
  ptseq::detail::faure_runs::add_digits(z, u2, size, base);
}
#endif

template <typename Digit>
void sum_with(sum_kernel kernel, const Digit *z, std::size_t stride, std::size_t count, const double *weights,
              int k, double *out) {
#ifdef PTSEQ_FAURE_X86
  if (kernel == sum_kernel::avx2 && ptseq::detail::faure_runs::sum_kernel_available(kernel)) {
    sum_avx2(z, stride, count, weights, k, out);
  } else {
    sum_sse2(z, stride, count, weights, k, out);
  }
#else
  (void)kernel;
  sum_scalar(z, stride, count, weights, k, out);
#endif
}

}  // namespace

namespace ptseq {
namespace detail {
namespace faure_runs {

bool sum_kernel_available(sum_kernel kernel) {
  if (kernel == sum_kernel::baseline) return true;
#ifdef PTSEQ_FAURE_X86
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return avx2;
#else
  return false;
#endif
}

sum_kernel best_sum_kernel() {
  static const sum_kernel best =
      sum_kernel_available(sum_kernel::avx2) ? sum_kernel::avx2 : sum_kernel::baseline;
  return best;
}

void scrambled_values(sum_kernel kernel, const std::uint8_t *z, std::size_t stride, std::size_t count,
                      const double *weights, int k, double *out) {
  sum_with(kernel, z, stride, count, weights, k, out);
}

void scrambled_values(sum_kernel kernel, const std::int32_t *z, std::size_t stride, std::size_t count,
                      const double *weights, int k, double *out) {
  sum_with(kernel, z, stride, count, weights, k, out);
}

void scrambled_pair_values(sum_kernel kernel, std::uint8_t *z, const std::uint8_t *u1, const std::uint8_t *u2,
                           std::size_t stride, std::size_t count, const double *weights, int k, int base,
                           double *first, double *second, std::uint8_t *next) {
#ifdef PTSEQ_FAURE_X86
  if (kernel == sum_kernel::avx2 && sum_kernel_available(kernel)) {
    pairs_avx2(z, u1, u2, stride, count, weights, k, base, first, second, next);
  } else {
    pairs_sse2(z, u1, u2, stride, count, weights, k, base, first, second, next);
  }
#else
  (void)kernel;
  pairs_scalar(z, u1, u2, stride, count, weights, k, base, first, second, next);
#endif
}

}  // namespace faure_runs
}  // namespace detail
}  // namespace ptseq
