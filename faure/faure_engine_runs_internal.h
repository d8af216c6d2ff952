// What the files of the Faure engine share: the digit and value helpers of
// every path, the scrambling of one coordinate's digits, and the entry
// points of the runs of consecutive points. faure_engine.cpp draws point by
// point and chooses the path; faure_engine_runs.cpp steps the plain runs;
// faure_engine_scrambled.cpp the scrambled ones.
#ifndef PTSEQ_FAURE_FAURE_ENGINE_RUNS_INTERNAL_H
#define PTSEQ_FAURE_FAURE_ENGINE_RUNS_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "core/object.hpp"
#include "faure/faure_engine_internal.h"

namespace ptseq {
namespace detail {
namespace faure_runs {

// The largest double below 1, where a point's rounded sum stops.
constexpr double BELOW_ONE = 1.0 - 1.0 / 9007199254740992.0;
// Points of a run in column layout are formed row by row in a tile of this
// many points, then copied out column by column.
constexpr int TILE_POINTS = 16;

// z / q. Dividing by a power of two is exact, so multiplying by its exact
// inverse gives the same double, faster.
inline double over_base(const faure_work &w, double z) {
  return w.shift >= 0 ? z * w.inverse : z / static_cast<double>(w.base);
}

// The lowest base-q digit of *k, which loses it.
inline std::uint64_t take_digit(const faure_work &w, std::uint64_t *k) {
  std::uint64_t digit;
  if (w.shift >= 0) {
    digit = *k & ((std::uint64_t{1} << w.shift) - 1);
    *k >>= w.shift;
  } else {
    digit = *k % static_cast<std::uint64_t>(w.base);
    *k /= static_cast<std::uint64_t>(w.base);
  }
  return digit;
}

// Digits z_j, j < K, of a coordinate with the table entries m (as
// faure_scramble_tables holds them) from its digits y_l = y[l * ystride],
// l <= top: (L y + e)_j modulo q, or (L y)_j without the shift; into
// z[j * zstride]. K products below q^2 and a shift stay in 64 bits.
template <typename Entry, typename Digit>
inline void scramble_with(const Entry *m, int k, std::uint64_t uq, const Digit *y, std::size_t ystride,
                          int top, bool shifted, std::int32_t *z, std::size_t zstride) {
  const Entry *e = m + k * (k + 1) / 2;
  const int used = top < k - 1 ? top : k - 1;
  for (int j = 0; j < k; j++) {
    std::uint64_t sum = shifted ? e[j] : 0;
    const Entry *row = m + j * (j + 1) / 2;
    const int last = j < used ? j : used;
    for (int l = 0; l <= last; l++)
      sum += static_cast<std::uint64_t>(row[l]) * static_cast<std::uint64_t>(y[l * ystride]);
    z[j * zstride] = static_cast<std::int32_t>(sum % uq);
  }
}

// The same for coordinate i of the scrambling of w, in its entries' width.
template <typename Digit>
inline void scramble_coordinate(const faure_work &w, std::size_t i, const Digit *y, std::size_t ystride,
                                int top, bool shifted, std::int32_t *z, std::size_t zstride) {
  const faure_scramble_tables &t = *w.tables;
  const std::size_t at = i * t.stride();
  const int k = w.scramble_digits;
  const std::uint64_t uq = static_cast<std::uint64_t>(w.base);
  if (!t.narrow.empty()) {
    scramble_with(t.narrow.data() + at, k, uq, y, ystride, top, shifted, z, zstride);
  } else if (!t.middle.empty()) {
    scramble_with(t.middle.data() + at, k, uq, y, ystride, top, shifted, z, zstride);
  } else {
    scramble_with(t.wide.data() + at, k, uq, y, ystride, top, shifted, z, zstride);
  }
}

// z[t] = (z[t] + u[t]) mod q for t < count, both digits below q <= INT_MAX
// (their sum fits in 32 unsigned bits). Integer selects over distinct
// arrays compile to vector code without a branch; the wrap is a coin toss.
inline void add_digits(std::int32_t *__restrict z, const std::int32_t *__restrict u, std::size_t count,
                       int q) {
  const std::uint32_t uq = static_cast<std::uint32_t>(q);
  for (std::size_t t = 0; t < count; t++) {
    const std::uint32_t d = static_cast<std::uint32_t>(z[t]) + static_cast<std::uint32_t>(u[t]);
    z[t] = static_cast<std::int32_t>(d >= uq ? d - uq : d);
  }
}

// The same on one-byte digits, for q <= 128 (the sum of two stays below
// 256): d - q wraps above d exactly when d < q, so the smaller is d mod q.
inline void add_digits(std::uint8_t *__restrict z, const std::uint8_t *__restrict u, std::size_t count,
                       int q) {
  const std::uint8_t uq = static_cast<std::uint8_t>(q);
  for (std::size_t t = 0; t < count; t++) {
    const std::uint8_t d = static_cast<std::uint8_t>(z[t] + u[t]);
    const std::uint8_t e = static_cast<std::uint8_t>(d - uq);
    z[t] = d < e ? d : e;
  }
}

// Base 2: the K digits z[j * stride] as one word, digit j at bit K - 1 - j.
template <typename Digit>
inline std::uint64_t pack_bits(const Digit *z, std::size_t stride, int k) {
  std::uint64_t word = 0;
  for (int j = 0; j < k; j++) word |= static_cast<std::uint64_t>(z[j * stride]) << (k - 1 - j);
  return word;
}

// The scrambled sums of a run: SUM_LANES coordinates side by side, on the
// plain x86-64 vectors or, where the processor has them, on AVX2 ones; both
// give the bytes of scrambled digits summed one coordinate at a time.
constexpr std::size_t SUM_LANES = 4;
enum class sum_kernel { baseline, avx2 };

// Whether this processor runs the kernel (the baseline always).
bool sum_kernel_available(sum_kernel kernel);

// The fastest kernel available, chosen once.
sum_kernel best_sum_kernel();

// The values of coordinates i < count from their K digits, digit j at
// z[j * stride + i], stride a multiple of SUM_LANES whose lanes past count
// hold digits below q: sum z_j q^-(j + 1) in the order of the point-by-point
// draw, kept below 1, into out[i]. A kernel this processor lacks runs as
// the baseline.
void scrambled_values(sum_kernel kernel, const std::uint8_t *z, std::size_t stride, std::size_t count,
                      const double *weights, int k, double *out);
void scrambled_values(sum_kernel kernel, const std::int32_t *z, std::size_t stride, std::size_t count,
                      const double *weights, int k, double *out);

// Two consecutive points of one-byte digits (q <= 128): the values of the
// point z holds into first[i] and of the next one, z + u1 modulo q (formed
// in next, K rows of stride), into second[i], as scrambled_values gives
// them; z moves on to z + u1 + u2. u1 and u2 hold the layout of z, digits
// below q.
void scrambled_pair_values(sum_kernel kernel, std::uint8_t *z, const std::uint8_t *u1, const std::uint8_t *u2,
                           std::size_t stride, std::size_t count, const double *weights, int k, int base,
                           double *first, double *second, std::uint8_t *next);

// weights and the Pascal table of the runs, made once per generator.
void prepare_runs(faure_work &w);

// The digits and Horner partials of point k, every coordinate kept.
void start_run(faure_work &w, std::uint64_t k);

// The digits each coordinate gains, modulo q, when a carry over c digits
// adds one to digits 0 .. c of the index: rows j = 0 .. c of dim entries.
const std::int32_t *increment(faure_work &w, int carry);

// The binades of the kept high sums (tail_low, tail_slots, tail_upper,
// tail_unit) for the base of w.
void setup_tail(faure_work &w);

// The n >= 1 points of an unscrambled run from index k on, its state
// standing at k (started there, or stepped on from the kept run when
// goes_on); point p's coordinate i at out[p * point_stride + i *
// coordinate_stride]. Leaves the state at the last point and run_kept set,
// but for base 2, whose packed digits leave it behind.
void plain_run(faure_work &w, std::uint64_t k, std::uint64_t n, double *out, std::size_t point_stride,
               std::size_t coordinate_stride, bool goes_on);

// From the current point of a run to the one of the next index.
void step(faure_work &w);

// The n >= 2 points of a scrambled run from its started state on, in the
// given layout.
void scrambled_run(faure_work &w, std::uint64_t n, double *out, layout order);

}  // namespace faure_runs
}  // namespace detail
}  // namespace ptseq

#endif
