// The 62-bit bulk draws in AVX-512 (F and DQ), for processors that have
// it: eight numerators a vector, converted as they are. AVX-512DQ converts
// 64-bit integers to doubles, so the value of a numerator x (< 2^62) is
// computed by the plain formula itself, (x >> 9) 2^-53, whose conversion
// (x >> 9 < 2^53) and product (by a power of two) are exact: no walked
// words, no walk table or tile to convert them into, and the running point
// and the direction columns walked as they are. The draws call these only
// where sobol_avx512() says so; sobol_avx512_allowed lets the tests compare
// them with the other walks.
#ifndef PTSEQ_SOBOL_SOBOL_ENGINE_AVX512_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_ENGINE_AVX512_INTERNAL_H

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <atomic>
#define PTSEQ_SOBOL_AVX512 1
#define PTSEQ_SOBOL_AVX512_TARGET __attribute__((target("avx512f,avx512dq")))

namespace ptseq {

inline std::atomic<bool> sobol_avx512_allowed{true};

inline bool sobol_avx512() {
  static const bool present = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  return present && sobol_avx512_allowed.load(std::memory_order_relaxed);
}

// The lanes of an eight-word vector below n (n < 8).
inline __mmask8 sobol_avx512_lanes(std::size_t n) { return static_cast<__mmask8>((1u << n) - 1); }

// The doubles of eight numerators (the shift in its zero-masked form, whose
// other lanes GCC does not take for uninitialized).
PTSEQ_SOBOL_AVX512_TARGET inline __m512d sobol_double_62_avx512(__m512i x) {
  const __m512i u = _mm512_maskz_srli_epi64(static_cast<__mmask8>(0xFF), x, 9);
  return _mm512_mul_pd(_mm512_cvtepi64_pd(u), _mm512_set1_pd(0x1p-53));
}

// out[i] = the double of numerator x[i], i < n.
PTSEQ_SOBOL_AVX512_TARGET inline void sobol_convert_62_avx512(const std::uint64_t *x, double *out,
                                                              std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) _mm512_storeu_pd(out + i, sobol_double_62_avx512(_mm512_loadu_si512(x + i)));
  if (i == n) return;
  const __mmask8 m = sobol_avx512_lanes(n - i);
  _mm512_mask_storeu_pd(out + i, m, sobol_double_62_avx512(_mm512_maskz_loadu_epi64(m, x + i)));
}

// One step of a point of n coordinates: point[i] ^= direction[i], then
// out[i] = the double of point[i], i < n.
PTSEQ_SOBOL_AVX512_TARGET inline void sobol_step_62_avx512(std::uint64_t *point,
                                                           const std::uint64_t *direction, double *out,
                                                           std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m512i x = _mm512_xor_si512(_mm512_loadu_si512(point + i), _mm512_loadu_si512(direction + i));
    _mm512_storeu_si512(point + i, x);
    _mm512_storeu_pd(out + i, sobol_double_62_avx512(x));
  }
  if (i == n) return;
  const __mmask8 m = sobol_avx512_lanes(n - i);
  const __m512i x =
      _mm512_xor_si512(_mm512_maskz_loadu_epi64(m, point + i), _mm512_maskz_loadu_epi64(m, direction + i));
  _mm512_mask_storeu_epi64(point + i, m, x);
  _mm512_mask_storeu_pd(out + i, m, sobol_double_62_avx512(x));
}

// The walk of sobol_walk_vectors for count eight-word vectors of numerators
// in registers: step s exclusive-ORs table[offsets[s] + w] into word w and
// writes the doubles to out[s * stride + w].
template <int count>
PTSEQ_SOBOL_AVX512_TARGET void sobol_walk_62_avx512(std::uint64_t *state, const std::uint64_t *table,
                                                    const std::size_t *offsets, std::size_t steps,
                                                    double *out, std::size_t stride) {
  // The loops over the vectors unrolled, so that x stays in registers.
  __m512i x[count];
#pragma GCC unroll 32
  for (int v = 0; v < count; v++) x[v] = _mm512_loadu_si512(state + 8 * v);
  for (std::size_t s = 0; s < steps; s++) {
    const std::uint64_t *column = table + offsets[s];
    double *o = out + s * stride;
#pragma GCC unroll 32
    for (int v = 0; v < count; v++) {
      x[v] = _mm512_xor_si512(x[v], _mm512_loadu_si512(column + 8 * v));
      _mm512_storeu_pd(o + 8 * v, sobol_double_62_avx512(x[v]));
    }
  }
#pragma GCC unroll 32
  for (int v = 0; v < count; v++) _mm512_storeu_si512(state + 8 * v, x[v]);
}

template <int count>
void sobol_walk_62_avx512_group(std::uint64_t *state, const std::uint64_t *table, const std::size_t *offsets,
                                std::size_t steps, double *out, std::size_t stride, std::size_t vectors) {
  if constexpr (count > 0) {
    if (vectors == count) {
      sobol_walk_62_avx512<count>(state, table, offsets, steps, out, stride);
    } else {
      sobol_walk_62_avx512_group<count - 1>(state, table, offsets, steps, out, stride, vectors);
    }
  }
}

// The most vectors walked together: of the 32 registers, the rest hold the
// conversion's constant and temporaries.
constexpr std::size_t SOBOL_AVX512_GROUP_MAX = 24;

// The words 0 ... 8 k - 1 of a walk of width words (8 k the whole vectors),
// in groups of at most SOBOL_AVX512_GROUP_MAX vectors; returns 8 k.
inline std::size_t sobol_walk_62_avx512_vectors(std::uint64_t *state, const std::uint64_t *table,
                                                const std::size_t *offsets, std::size_t steps, double *out,
                                                std::size_t width) {
  const std::size_t vectors = width / 8;
  const std::size_t groups = (vectors + SOBOL_AVX512_GROUP_MAX - 1) / SOBOL_AVX512_GROUP_MAX;
  std::size_t w = 0;
  for (std::size_t g = 0; g < groups; g++) {
    const std::size_t size = (vectors - w / 8) / (groups - g);
    sobol_walk_62_avx512_group<SOBOL_AVX512_GROUP_MAX>(state + w, table + w, offsets, steps, out + w, width,
                                                       size);
    w += size * 8;
  }
  return w;
}

}  // namespace ptseq

#endif
#endif
