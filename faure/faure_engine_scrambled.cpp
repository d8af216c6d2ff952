// The scrambled runs of the Faure engine: the K scrambled digits of every
// coordinate kept, and stepped by the scrambled increment of each carry
// (L v modulo q, by linearity of z = L y + e); in base 2 all K digits of a
// coordinate in one word, stepped by exclusive or.
#include <cstdint>
#include <vector>

#include "faure/faure_engine_internal.h"
#include "faure/faure_engine_runs_internal.h"

namespace {

using ptseq::detail::faure_work;
using namespace ptseq::detail::faure_runs;

// The scrambled digits of the current point of a run, from its digits.
void start_scrambled_run(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  w.scrambled.assign(static_cast<std::size_t>(w.scramble_digits) * dim, 0);
  for (std::size_t i = 0; i < dim; i++)
    scramble_coordinate(w, i, w.run_digits.data() + i, dim, w.run_top, true, w.scrambled.data() + i, dim);
}

// L v modulo q for the digits v that a carry over c digits adds to each
// coordinate: K rows of dim entries.
const std::int32_t *scrambled_increment(faure_work &w, int carry) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::size_t size = static_cast<std::size_t>(w.scramble_digits) * dim;
  if (carry > w.scrambled_steps_top) {
    w.scrambled_steps.resize(size * (carry + 1), 0);
    for (int c = w.scrambled_steps_top + 1; c <= carry; c++) {
      const std::int32_t *v = increment(w, c);
      std::int32_t *u = w.scrambled_steps.data() + size * c;
      for (std::size_t i = 0; i < dim; i++) scramble_coordinate(w, i, v + i, dim, c, false, u + i, dim);
    }
    w.scrambled_steps_top = carry;
  }
  return w.scrambled_steps.data() + size * carry;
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
void scrambled_step(faure_work &w) {
  const std::int32_t *u = scrambled_increment(w, next_index_carry(w));
  add_digits(w.scrambled.data(), u, static_cast<std::size_t>(w.scramble_digits) * w.dim, w.base);
}

void start_bit_run(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  w.bits.resize(dim);
  for (std::size_t i = 0; i < dim; i++) w.bits[i] = pack_bits(w.scrambled.data() + i, dim, w.scramble_digits);
}

void bit_step(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const int carry = next_index_carry(w);
  if (carry > w.bit_steps_top) {
    w.bit_steps.resize(dim * (carry + 1));
    for (int c = w.bit_steps_top + 1; c <= carry; c++) {
      const std::int32_t *u = scrambled_increment(w, c);
      for (std::size_t i = 0; i < dim; i++)
        w.bit_steps[c * dim + i] = pack_bits(u + i, dim, w.scramble_digits);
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

void write_scrambled_point(const faure_work &w, double *row) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::int32_t *z = w.scrambled.data();
  const double *weights = w.weights.data();
  for (std::size_t i = 0; i < dim; i++) row[i] = static_cast<double>(z[i]) * weights[0];
  for (int j = 1; j < w.scramble_digits; j++) {
    const std::int32_t *digit = z + j * dim;
    const double weight = weights[j];
    for (std::size_t i = 0; i < dim; i++) row[i] = static_cast<double>(digit[i]) * weight + row[i];
  }
  for (std::size_t i = 0; i < dim; i++) row[i] = std::min(row[i], BELOW_ONE);
}

}  // namespace

namespace ptseq {
namespace detail {
namespace faure_runs {

void scrambled_run(faure_work &w, std::uint64_t n, double *out, layout order) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const bool packed = w.base == 2;
  start_scrambled_run(w);
  if (packed) start_bit_run(w);
  auto next_point = [&w, packed](bool first, double *row) {
    if (packed) {
      if (!first) bit_step(w);
      write_bit_point(w, row);
    } else {
      if (!first) scrambled_step(w);
      write_scrambled_point(w, row);
    }
  };
  if (order == layout::rows) {
    for (std::uint64_t p = 0; p < n; p++) next_point(p == 0, out + p * dim);
    return;
  }
  std::vector<double> tile(TILE_POINTS * dim);
  for (std::uint64_t p0 = 0; p0 < n; p0 += TILE_POINTS) {
    const std::uint64_t count = n - p0 < TILE_POINTS ? n - p0 : TILE_POINTS;
    for (std::uint64_t p = 0; p < count; p++) next_point(p0 + p == 0, tile.data() + p * dim);
    for (std::size_t i = 0; i < dim; i++) {
      double *column = out + i * n + p0;
      for (std::uint64_t p = 0; p < count; p++) column[p] = tile[p * dim + i];
    }
  }
}

}  // namespace faure_runs
}  // namespace detail
}  // namespace ptseq
