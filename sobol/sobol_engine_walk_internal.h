// The inner loops of the Sobol engine's bulk draws: the numerator-to-value
// conversions and the walk that exclusive-ORs one column per step into a
// running state held in registers and writes each step's values.
//
// A conversion is a type with the word it reads, the value it writes, and
// plain(x), the formula that defines the value. The walks carry walked(x),
// a map of the numerator's bits to the bits of a word (so that the exclusive
// OR of two walked words is the walked exclusive OR), from which value(z)
// gives plain(x) again. With SSE2 put converts one vector of walked words
// (LANES of them) at a time, and those bits are the plain formula's bits:
// every step of the vector formulas is exact.
//   30-bit numerator x (< 2^30) to double, walked as it is: the double of
//     bits 0x41500000:x is 2^22 + x 2^-30; less 2^22 it is x 2^-30.
//   30-bit to float: the same conversion, product and clamp, four at once.
//   62-bit numerator x (< 2^62) to its leading 53 bits u = x >> 9 over 2^53:
//     with m the low 52 bits of u and b its bit 52, the walked word holds m
//     in bits 0 ... 51 and b in bits 53 ... 61, the bits of 0.5 (HALF). Its
//     double with those bits set, 0.5 + m 2^-53, is u 2^-53 when b is 1;
//     when b is 0, less 0.5 (HALF's bits left clear) it is m 2^-53 = u 2^-53.
//   62-bit numerator to the same double, walked as it is: where AVX-512DQ
//     converts 64-bit integers (sobol_engine_avx512_internal.h).
#ifndef PTSEQ_SOBOL_SOBOL_ENGINE_WALK_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_ENGINE_WALK_INTERNAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PTSEQ_SOBOL_VECTORS 1
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <atomic>
#define PTSEQ_SOBOL_AVX2 1
#endif
#endif

#include "sobol/sobol_engine_avx512_internal.h"

namespace ptseq {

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

// sobol_single, without a branch where SSE2 has a minimum: below 1 the
// product is at most the largest float below 1, so the minimum is the clamp.
inline float sobol_single_clamped(std::uint32_t numerator, float scale) {
#ifdef PTSEQ_SOBOL_VECTORS
  const __m128 value =
      _mm_mul_ss(_mm_cvtsi32_ss(_mm_setzero_ps(), static_cast<std::int32_t>(numerator)), _mm_set_ss(scale));
  return _mm_cvtss_f32(_mm_min_ss(value, _mm_set_ss(SOBOL_FLOAT_BELOW_ONE)));
#else
  return sobol_single(numerator, scale);
#endif
}

struct sobol_double_30 {
  using word = std::uint32_t;
  using value = double;
  static constexpr bool WALKED_AS_IS = true;
  double operator()(std::uint32_t x) const { return plain(x); }
  static double plain(std::uint32_t x) { return static_cast<double>(static_cast<std::int32_t>(x)) * 0x1p-30; }
  static std::uint32_t walked(std::uint32_t x) { return x; }
  static double value_of(std::uint32_t z) { return plain(z); }
#ifdef PTSEQ_SOBOL_VECTORS
  static constexpr int LANES = 4;
  static void put(double *out, __m128i x) {
    const __m128i high = _mm_set1_epi32(0x41500000);
    const __m128d offset = _mm_set1_pd(0x1p22);
    _mm_storeu_pd(out, _mm_sub_pd(_mm_castsi128_pd(_mm_unpacklo_epi32(x, high)), offset));
    _mm_storeu_pd(out + 2, _mm_sub_pd(_mm_castsi128_pd(_mm_unpackhi_epi32(x, high)), offset));
  }
  static void put_numerators(double *out, __m128i x) { put(out, x); }
#endif
};

struct sobol_float_30 {
  using word = std::uint32_t;
  using value = float;
  static constexpr bool WALKED_AS_IS = true;
  float operator()(std::uint32_t x) const { return plain(x); }
  static float plain(std::uint32_t x) { return sobol_single(x, 0x1p-30f); }
  static std::uint32_t walked(std::uint32_t x) { return x; }
  static float value_of(std::uint32_t z) { return plain(z); }
#ifdef PTSEQ_SOBOL_VECTORS
  static constexpr int LANES = 4;
  // Conversion and product round as the scalar ones do; min gives the
  // largest float below 1 exactly where the product is 1.
  static void put(float *out, __m128i x) { _mm_storeu_ps(out, single(x, _mm_set1_ps(0x1p-30f))); }
  static void put_numerators(float *out, __m128i x) { put(out, x); }
  static __m128 single(__m128i x, __m128 scale) {
    return _mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(x), scale), _mm_set1_ps(SOBOL_FLOAT_BELOW_ONE));
  }
#endif
};

// The double of the single-precision coordinate (sobol_float_30): what the
// process-wide module writes into its double results.
struct sobol_widened_30 {
  using word = std::uint32_t;
  using value = double;
  static constexpr bool WALKED_AS_IS = true;
  double operator()(std::uint32_t x) const { return plain(x); }
  static double plain(std::uint32_t x) { return static_cast<double>(sobol_float_30::plain(x)); }
  static std::uint32_t walked(std::uint32_t x) { return x; }
  static double value_of(std::uint32_t z) { return plain(z); }
#ifdef PTSEQ_SOBOL_VECTORS
  static constexpr int LANES = 4;
  static void put(double *out, __m128i x) {
    const __m128 f = sobol_float_30::single(x, _mm_set1_ps(0x1p-30f));
    _mm_storeu_pd(out, _mm_cvtps_pd(f));
    _mm_storeu_pd(out + 2, _mm_cvtps_pd(_mm_movehl_ps(f, f)));
  }
  static void put_numerators(double *out, __m128i x) { put(out, x); }
#endif
};

struct sobol_double_62 {
  using word = std::uint64_t;
  using value = double;
  static constexpr bool WALKED_AS_IS = false;
  static constexpr std::uint64_t LOW52 = (std::uint64_t{1} << 52) - 1;
  static constexpr std::uint64_t HALF = 0x3FE0000000000000;
  double operator()(std::uint64_t x) const { return plain(x); }
  static double plain(std::uint64_t x) {
    return static_cast<double>(static_cast<std::int64_t>(x >> 9)) * 0x1p-53;
  }
  static std::uint64_t walked(std::uint64_t x) {
    return ((x >> 9) & LOW52) | (((x >> 61) & 1) != 0 ? HALF : 0);
  }
  static double value_of(std::uint64_t z) {
    const std::uint64_t u = (z & LOW52) | (((z >> 53) & 1) << 52);
    return static_cast<double>(static_cast<std::int64_t>(u)) * 0x1p-53;
  }
#ifdef PTSEQ_SOBOL_VECTORS
  static constexpr int LANES = 2;
  static void put(double *out, __m128i z) {
    const __m128i half = _mm_set1_epi64x(static_cast<std::int64_t>(HALF));
    const __m128d high = _mm_castsi128_pd(_mm_or_si128(z, half));
    _mm_storeu_pd(out, _mm_sub_pd(high, _mm_castsi128_pd(_mm_andnot_si128(z, half))));
  }
  // put of the walked words of numerators x.
  static void put_numerators(double *out, __m128i x) {
    const __m128i mantissa = _mm_and_si128(_mm_srli_epi64(x, 9), _mm_set1_epi64x(LOW52));
    const __m128i b = _mm_sub_epi64(_mm_setzero_si128(), _mm_srli_epi64(x, 61));
    put(out, _mm_or_si128(mantissa, _mm_and_si128(b, _mm_set1_epi64x(static_cast<std::int64_t>(HALF)))));
  }
#endif
};

// sobol_double_62 with numerators walked as they are, for the walks in
// AVX-512 (the SSE2 vectors convert them as put_numerators does).
struct sobol_double_62_direct {
  using word = std::uint64_t;
  using value = double;
  static constexpr bool WALKED_AS_IS = true;
  double operator()(std::uint64_t x) const { return plain(x); }
  static double plain(std::uint64_t x) { return sobol_double_62::plain(x); }
  static std::uint64_t walked(std::uint64_t x) { return x; }
  static double value_of(std::uint64_t z) { return plain(z); }
#ifdef PTSEQ_SOBOL_VECTORS
  static constexpr int LANES = 2;
  static void put(double *out, __m128i x) { sobol_double_62::put_numerators(out, x); }
  static void put_numerators(double *out, __m128i x) { put(out, x); }
#endif
};

// The 62-bit conversions of doubles, which give the same values.
template <typename Convert>
constexpr bool SOBOL_DOUBLE_62 =
    std::is_same_v<Convert, sobol_double_62> || std::is_same_v<Convert, sobol_double_62_direct>;

// One walk: the walked words state[0 ... words - 1] run through steps
// steps; step s exclusive-ORs table[offsets[s] + w] into word w and writes
// the converted state to out[s * stride + w]. The state ends after the last
// step.
template <typename Convert>
void sobol_walk_words(typename Convert::word *state, const typename Convert::word *table,
                      const std::size_t *offsets, std::size_t steps, typename Convert::value *out,
                      std::size_t stride, std::size_t words) {
  for (std::size_t w = 0; w < words; w++) {
    typename Convert::word x = state[w];
    for (std::size_t s = 0; s < steps; s++) {
      x ^= table[offsets[s] + w];
      out[s * stride + w] = Convert::value_of(x);
    }
    state[w] = x;
  }
}

#ifdef PTSEQ_SOBOL_VECTORS
// The same for count vectors of words (count * LANES words) in registers.
template <typename Convert, int count>
void sobol_walk_vectors(typename Convert::word *state, const typename Convert::word *table,
                        const std::size_t *offsets, std::size_t steps, typename Convert::value *out,
                        std::size_t stride) {
  constexpr int lanes = Convert::LANES;
  __m128i x[count];
  for (int v = 0; v < count; v++)
    x[v] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + v * lanes));
  for (std::size_t s = 0; s < steps; s++) {
    const typename Convert::word *column = table + offsets[s];
    typename Convert::value *o = out + s * stride;
    for (int v = 0; v < count; v++) {
      x[v] = _mm_xor_si128(x[v], _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + v * lanes)));
      Convert::put(o + v * lanes, x[v]);
    }
  }
  for (int v = 0; v < count; v++) _mm_storeu_si128(reinterpret_cast<__m128i *>(state + v * lanes), x[v]);
}

// The walk of vectors vectors (at most count) in registers.
template <typename Convert, int count>
void sobol_walk_group(typename Convert::word *state, const typename Convert::word *table,
                      const std::size_t *offsets, std::size_t steps, typename Convert::value *out,
                      std::size_t stride, std::size_t vectors) {
  if constexpr (count > 0) {
    if (vectors == count) {
      sobol_walk_vectors<Convert, count>(state, table, offsets, steps, out, stride);
    } else {
      sobol_walk_group<Convert, count - 1>(state, table, offsets, steps, out, stride, vectors);
    }
  }
}
#endif

#ifdef PTSEQ_SOBOL_AVX2
// The 62-bit walk has a second version in AVX2 (four words a vector), used
// where the processor has it and sobol_avx2_allowed is set (the tests
// compare the two).
inline std::atomic<bool> sobol_avx2_allowed{true};

inline bool sobol_avx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present && sobol_avx2_allowed.load(std::memory_order_relaxed);
}

template <int count>
__attribute__((target("avx2"))) void sobol_walk_62_avx2(std::uint64_t *state, const std::uint64_t *table,
                                                        const std::size_t *offsets, std::size_t steps,
                                                        double *out, std::size_t stride) {
  const __m256i half = _mm256_set1_epi64x(static_cast<std::int64_t>(sobol_double_62::HALF));
  __m256i x[count];
  for (int v = 0; v < count; v++) x[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(state + 4 * v));
  for (std::size_t s = 0; s < steps; s++) {
    const std::uint64_t *column = table + offsets[s];
    double *o = out + s * stride;
    for (int v = 0; v < count; v++) {
      x[v] = _mm256_xor_si256(x[v], _mm256_loadu_si256(reinterpret_cast<const __m256i *>(column + 4 * v)));
      const __m256d high = _mm256_castsi256_pd(_mm256_or_si256(x[v], half));
      _mm256_storeu_pd(o + 4 * v, _mm256_sub_pd(high, _mm256_castsi256_pd(_mm256_andnot_si256(x[v], half))));
    }
  }
  for (int v = 0; v < count; v++) _mm256_storeu_si256(reinterpret_cast<__m256i *>(state + 4 * v), x[v]);
}

template <int count>
void sobol_walk_62_avx2_group(std::uint64_t *state, const std::uint64_t *table, const std::size_t *offsets,
                              std::size_t steps, double *out, std::size_t stride, std::size_t vectors) {
  if constexpr (count > 0) {
    if (vectors == count) {
      sobol_walk_62_avx2<count>(state, table, offsets, steps, out, stride);
    } else {
      sobol_walk_62_avx2_group<count - 1>(state, table, offsets, steps, out, stride, vectors);
    }
  }
}
#endif

// The walk of a state of width words (the table's columns are as wide), in
// groups of vectors of even size up to SOBOL_GROUP_MAX, as many as stay in
// registers beside the conversion's constants and temporaries; the words
// past the last whole vector one by one. out holds width values per step.
constexpr std::size_t SOBOL_GROUP_MAX = 12;

template <typename Convert>
void sobol_walk(typename Convert::word *state, const typename Convert::word *table,
                const std::size_t *offsets, std::size_t steps, typename Convert::value *out,
                std::size_t width) {
  std::size_t w = 0;
#ifdef PTSEQ_SOBOL_AVX512
  if constexpr (std::is_same_v<Convert, sobol_double_62_direct>) {
    if (sobol_avx512()) w = sobol_walk_62_avx512_vectors(state, table, offsets, steps, out, width);
  }
#endif
#ifdef PTSEQ_SOBOL_AVX2
  if constexpr (std::is_same_v<Convert, sobol_double_62>) {
    if (sobol_avx2()) {
      const std::size_t vectors = width / 4;
      const std::size_t groups = (vectors + SOBOL_GROUP_MAX - 1) / SOBOL_GROUP_MAX;
      for (std::size_t g = 0; g < groups; g++) {
        const std::size_t size = (vectors - w / 4) / (groups - g);
        sobol_walk_62_avx2_group<SOBOL_GROUP_MAX>(state + w, table + w, offsets, steps, out + w, width, size);
        w += size * 4;
      }
    }
  }
#endif
#ifdef PTSEQ_SOBOL_VECTORS
  constexpr std::size_t lanes = Convert::LANES;
  const std::size_t vectors = (width - w) / lanes;
  const std::size_t groups = (vectors + SOBOL_GROUP_MAX - 1) / SOBOL_GROUP_MAX;
  std::size_t done = 0;
  for (std::size_t g = 0; g < groups; g++) {
    const std::size_t size = (vectors - done) / (groups - g);
    sobol_walk_group<Convert, SOBOL_GROUP_MAX>(state + w, table + w, offsets, steps, out + w, width, size);
    w += size * lanes;
    done += size;
  }
#endif
  sobol_walk_words<Convert>(state + w, table + w, offsets, steps, out + w, width, width - w);
}

// Copies bytes from src to dst with stores that bypass the caches (whole
// aligned 16-byte pieces; the ends as they are): the same bytes as memcpy,
// for outputs too large to stay in cache. A fence makes them visible in
// order (sobol_stream_end).
inline void sobol_stream_copy(void *dst, const void *src, std::size_t bytes) {
  char *d = static_cast<char *>(dst);
  const char *s = static_cast<const char *>(src);
#ifdef PTSEQ_SOBOL_VECTORS
  const std::size_t head = std::min<std::size_t>(bytes, (16 - reinterpret_cast<std::uintptr_t>(d) % 16) % 16);
  std::memcpy(d, s, head);
  d += head;
  s += head;
  bytes -= head;
  for (; bytes >= 16; bytes -= 16, d += 16, s += 16)
    _mm_stream_si128(reinterpret_cast<__m128i *>(d), _mm_loadu_si128(reinterpret_cast<const __m128i *>(s)));
#endif
  std::memcpy(d, s, bytes);
}

inline void sobol_stream_end() {
#ifdef PTSEQ_SOBOL_VECTORS
  _mm_sfence();
#endif
}

}  // namespace ptseq

#endif
