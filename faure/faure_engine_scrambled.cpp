// The scrambled runs of the Faure engine: the K scrambled digits of every
// coordinate kept, and stepped by the scrambled increment of each carry
// (L v modulo q, by linearity of z = L y + e), each point's values summed
// side by side (faure_engine_scrambled_sum.cpp); in base 2 all K digits of
// a coordinate in one word, stepped by exclusive or.
#include <cstdint>
#include <vector>

#include "faure/faure_engine_internal.h"
#include "faure/faure_engine_runs_internal.h"

namespace {

using ptseq::detail::faure_work;
using namespace ptseq::detail::faure_runs;

// The digits of a scrambled run: bytes where q <= 128, else 4 bytes.
template <typename Digit>
struct run_digits;

template <>
struct run_digits<std::uint8_t> {
  static std::vector<std::uint8_t> &current(faure_work &w) { return w.scrambled_narrow; }
  static std::vector<std::uint8_t> &steps(faure_work &w) { return w.scrambled_narrow_steps; }
};

template <>
struct run_digits<std::int32_t> {
  static std::vector<std::int32_t> &current(faure_work &w) { return w.scrambled; }
  static std::vector<std::int32_t> &steps(faure_work &w) { return w.scrambled_steps; }
};

// Coordinate i's K scrambled digits (or L y alone, unshifted) from its
// digits y_l = y[l * ystride], l <= top, into z[j * zstride].
template <typename Digit>
void scramble_into(faure_work &w, std::size_t i, const std::int32_t *y, std::size_t ystride, int top,
                   bool shifted, Digit *z, std::size_t zstride) {
  std::int32_t *digits = w.point_scrambled.data();
  scramble_coordinate(w, i, y, ystride, top, shifted, digits, 1);
  for (int j = 0; j < w.scramble_digits; j++) z[j * zstride] = static_cast<Digit>(digits[j]);
}

// The scrambled digits of the current point of a run, from its digits.
template <typename Digit>
void start_scrambled_run(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::size_t stride = (dim + SUM_LANES - 1) / SUM_LANES * SUM_LANES;
  if (stride != w.scrambled_stride) {
    run_digits<Digit>::steps(w).clear();
    w.scrambled_steps_top = -1;
    w.scrambled_stride = stride;
  }
  std::vector<Digit> &z = run_digits<Digit>::current(w);
  z.assign(static_cast<std::size_t>(w.scramble_digits) * stride, 0);
  if (sizeof(Digit) == 1 && w.base > 2) w.scrambled_narrow_next.resize(z.size());
  for (std::size_t i = 0; i < dim; i++)
    scramble_into(w, i, w.run_digits.data() + i, dim, w.run_top, true, z.data() + i, stride);
}

// L v modulo q for the digits v that a carry over c digits adds to each
// coordinate, for every c up to carry: K rows of scrambled_stride entries
// from c * K * scrambled_stride.
template <typename Digit>
const Digit *scrambled_increments(faure_work &w, int carry) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::size_t stride = w.scrambled_stride;
  const std::size_t size = static_cast<std::size_t>(w.scramble_digits) * stride;
  std::vector<Digit> &steps = run_digits<Digit>::steps(w);
  if (carry > w.scrambled_steps_top) {
    steps.resize(size * (carry + 1), 0);
    for (int c = w.scrambled_steps_top + 1; c <= carry; c++) {
      const std::int32_t *v = increment(w, c);
      Digit *u = steps.data() + size * c;
      for (std::size_t i = 0; i < dim; i++) scramble_into(w, i, v + i, dim, c, false, u + i, stride);
    }
    w.scrambled_steps_top = carry;
  }
  return steps.data();
}

template <typename Digit>
const Digit *scrambled_increment(faure_work &w, int carry) {
  return scrambled_increments<Digit>(w, carry) +
         static_cast<std::size_t>(w.scramble_digits) * w.scrambled_stride * carry;
}

// Moves the index's own digits of a scrambled run on by one; the carry.
int next_index_carry(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  std::int32_t *y = w.run_digits.data();
  int carry = 0;
  while (y[carry * dim] == w.base - 1) y[carry++ * dim] = 0;
  y[carry * dim] += 1;
  return carry;
}

// From the current point of a scrambled run to the one of the next index.
template <typename Digit>
void scrambled_step(faure_work &w) {
  const Digit *u = scrambled_increment<Digit>(w, next_index_carry(w));
  add_digits(run_digits<Digit>::current(w).data(), u,
             static_cast<std::size_t>(w.scramble_digits) * w.scrambled_stride, w.base);
}

// Base 2 (one-byte digits).
void start_bit_run(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::uint8_t *z = w.scrambled_narrow.data();
  w.bits.resize(dim);
  for (std::size_t i = 0; i < dim; i++) w.bits[i] = pack_bits(z + i, w.scrambled_stride, w.scramble_digits);
}

void bit_step(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const int carry = next_index_carry(w);
  if (carry > w.bit_steps_top) {
    w.bit_steps.resize(dim * (carry + 1));
    for (int c = w.bit_steps_top + 1; c <= carry; c++) {
      const std::uint8_t *u = scrambled_increment<std::uint8_t>(w, c);
      for (std::size_t i = 0; i < dim; i++)
        w.bit_steps[c * dim + i] = pack_bits(u + i, w.scrambled_stride, w.scramble_digits);
    }
    w.bit_steps_top = carry;
  }
  const std::uint64_t *u = w.bit_steps.data() + carry * dim;
  for (std::size_t i = 0; i < dim; i++) w.bits[i] ^= u[i];
}

void write_bit_point(const faure_work &w, double *row) {
  const double scale = 1.0 / static_cast<double>(ptseq::detail::FAURE_SCRAMBLE_RESOLUTION);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w.dim); i++)
    row[i] = static_cast<double>(static_cast<std::int64_t>(w.bits[i])) * scale;
}

// The next count >= 1 points of a run into rows[p * dim], one at a time,
// the current point the first of them; where more points follow, the run
// then stands at the next one, else at the last written.
template <typename Digit>
void single_points(faure_work &w, sum_kernel kernel, std::uint64_t count, bool more, double *rows) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  for (std::uint64_t p = 0; p < count; p++) {
    scrambled_values(kernel, run_digits<Digit>::current(w).data(), w.scrambled_stride, dim, w.weights.data(),
                     w.scramble_digits, rows + p * dim);
    if (p + 1 < count || more) scrambled_step<Digit>(w);
  }
}

// The same in base 2, from the words.
void bit_points(faure_work &w, std::uint64_t count, bool more, double *rows) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  for (std::uint64_t p = 0; p < count; p++) {
    write_bit_point(w, rows + p * dim);
    if (p + 1 < count || more) bit_step(w);
  }
}

template <typename Digit>
void write_points(faure_work &w, sum_kernel kernel, std::uint64_t count, bool more, double *rows) {
  single_points<Digit>(w, kernel, count, more, rows);
}

// One-byte digits, two points at a time (base 2 has its words). The digits
// a pair moves on by past the run's last point are those of its last step
// again: a run's digits are made anew when the next one starts, and the
// index's own digits never pass the last point.
template <>
void write_points<std::uint8_t>(faure_work &w, sum_kernel kernel, std::uint64_t count, bool more,
                                double *rows) {
  if (w.base == 2) {
    bit_points(w, count, more, rows);
    return;
  }
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::size_t size = static_cast<std::size_t>(w.scramble_digits) * w.scrambled_stride;
  std::uint64_t p = 0;
  for (; p + 1 < count; p += 2) {
    const int first = next_index_carry(w);
    const bool after = p + 2 < count || more;
    const int second = after ? next_index_carry(w) : first;
    const std::uint8_t *steps = scrambled_increments<std::uint8_t>(w, first > second ? first : second);
    scrambled_pair_values(kernel, w.scrambled_narrow.data(), steps + size * first, steps + size * second,
                          w.scrambled_stride, dim, w.weights.data(), w.scramble_digits, w.base,
                          rows + p * dim, rows + (p + 1) * dim, w.scrambled_narrow_next.data());
  }
  if (p < count) single_points<std::uint8_t>(w, kernel, 1, more, rows + p * dim);
}

// The n points of a run in digits of type Digit, row by row into out or,
// in column layout, through a tile.
template <typename Digit>
void scrambled_points(faure_work &w, std::uint64_t n, double *out, ptseq::layout order) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const sum_kernel kernel = best_sum_kernel();
  start_scrambled_run<Digit>(w);
  if (w.base == 2) start_bit_run(w);
  if (order == ptseq::layout::rows) {
    write_points<Digit>(w, kernel, n, false, out);
    return;
  }
  std::vector<double> tile(TILE_POINTS * dim);
  for (std::uint64_t p0 = 0; p0 < n; p0 += TILE_POINTS) {
    const std::uint64_t count = n - p0 < TILE_POINTS ? n - p0 : TILE_POINTS;
    write_points<Digit>(w, kernel, count, p0 + count < n, tile.data());
    for (std::size_t i = 0; i < dim; i++) {
      double *column = out + i * n + p0;
      for (std::uint64_t p = 0; p < count; p++) column[p] = tile[p * dim + i];
    }
  }
}

}  // namespace

namespace ptseq {
namespace detail {
namespace faure_runs {

void scrambled_run(faure_work &w, std::uint64_t n, double *out, layout order) {
  if (w.base <= 128) {
    scrambled_points<std::uint8_t>(w, n, out, order);
  } else {
    scrambled_points<std::int32_t>(w, n, out, order);
  }
}

}  // namespace faure_runs
}  // namespace detail
}  // namespace ptseq
