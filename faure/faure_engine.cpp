// The Faure engine: one point from the digits of its index, and the choice
// between that and a run of consecutive points (faure_engine_runs.cpp,
// faure_engine_scrambled.cpp). Each coordinate becomes a double in the
// module's order of operations: coordinate 0 by Horner's rule from the top
// digit, the others by adding digit j times q^-(j + 1) for j = 0 up.
//
// Every coordinate is below 1: where the rounded sum of an index with many
// trailing digits q - 1 reaches 1 (or a rounding above), it is the largest
// double below 1 instead, in every path.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "core/intutil.h"
#include "faure/faure_engine_internal.h"
#include "faure/faure_engine_runs_internal.h"
#include "faure/faure_internal.h"

namespace ptseq {

std::vector<int> binomial_mod_table(int q, int m, int n) {
  const int rows = m + 1;
  std::vector<int> table(static_cast<size_t>(rows) * (n + 1), 0);
  auto at = [&](int i, int j) -> int & { return table[i + static_cast<size_t>(j) * rows]; };
  for (int i = 0; i <= m; i++) at(i, 0) = 1;
  for (int j = 1; j <= i4_min(m, n); j++) at(j, j) = 1;
  // Pascal's rule below the diagonal; entries with i < j stay 0. An entry
  // is below both q and C(i, j), so the sum of two never leaves 32 bits
  // for the tables a 64-bit index needs.
  for (int j = 1; j <= n; j++) {
    for (int i = j + 1; i <= m; i++) at(i, j) = (at(i - 1, j) + at(i - 1, j - 1)) % q;
  }
  return table;
}

}  // namespace ptseq

namespace {

using ptseq::detail::faure_digit_count;
using ptseq::detail::faure_work;
using namespace ptseq::detail::faure_runs;

// sum z_j q^-(j + 1) for z_j = z[j * zstride], j < K, kept below 1.
double scrambled_value(const faure_work &w, const std::int32_t *z, std::size_t zstride) {
  const double *weights = w.weights.data();
  double r = static_cast<double>(z[0]) * weights[0];
  for (int j = 1; j < w.scramble_digits; j++) r = static_cast<double>(z[j * zstride]) * weights[j] + r;
  return std::min(r, BELOW_ONE);
}

// Point k into out[0], out[stride], ...: the digits of k, then one
// multiplication by the Pascal matrix per further coordinate.
void point(faure_work &w, std::uint64_t k, double *out, std::size_t stride) {
  const int q = w.base;
  const std::uint64_t uq = static_cast<std::uint64_t>(q);
  const int top_digit = faure_digit_count(k, q) - 1;
  if (top_digit != w.top_digit) {
    w.top_digit = top_digit;
    w.binomial = ptseq::binomial_mod_table(q, top_digit, top_digit);
    w.digits.assign(top_digit + 1, 0);
  }
  int *digits = w.digits.data();
  const int *binomial = w.binomial.data();
  const int rows = top_digit + 1;
  for (int j = 0; j <= top_digit; j++) {
    digits[j] = static_cast<int>(take_digit(w, &k));
  }

  const double qd = static_cast<double>(q);
  const bool scrambled = w.scramble_digits > 0;
  std::int32_t *z = w.point_scrambled.data();
  if (scrambled) {
    scramble_coordinate(w, 0, digits, 1, top_digit, true, z, 1);
    out[0] = scrambled_value(w, z, 1);
  } else {
    // Radical inverse by Horner's rule from the highest digit.
    double h = digits[top_digit];
    for (int j = top_digit - 1; j >= 0; j--) h = digits[j] + over_base(w, h);
    out[0] = std::min(over_base(w, h), BELOW_ONE);
  }

  // Each new digit j uses the previous coordinate's digits j .. top_digit,
  // so digits[j] may be overwritten once its own sum is formed. The sum of
  // at most digit_max products below q^2 stays in 64 bits.
  for (int i = 1; i < w.dim; i++) {
    double r = 0.0;
    double x = 1.0 / qd;
    for (int j = 0; j <= top_digit; j++) {
      std::uint64_t sum = 0;
      for (int kk = j; kk <= top_digit; kk++)
        sum += static_cast<std::uint64_t>(digits[kk]) * static_cast<std::uint64_t>(binomial[kk + j * rows]);
      digits[j] = static_cast<int>(sum % uq);
      r = digits[j] * x + r;
      x = x / qd;
    }
    if (scrambled) {
      scramble_coordinate(w, i, digits, 1, top_digit, true, z, 1);
      r = scrambled_value(w, z, 1);
    }
    out[i * stride] = std::min(r, BELOW_ONE);
  }
}

// The n points from index k on: where the kept run stands just before k,
// one step on from it, else from k's digits.
void consecutive(faure_work &w, std::uint64_t k, std::uint64_t n, double *out, ptseq::layout order) {
  const bool goes_on = w.run_kept && w.run_next == k && w.scramble_digits == 0;
  w.run_kept = false;
  if (goes_on) {
    step(w);
  } else {
    prepare_runs(w);
    start_run(w, k);
  }
  if (w.scramble_digits > 0) {
    scrambled_run(w, n, out, order);
    return;
  }
  const bool rows = order == ptseq::layout::rows;
  const std::size_t point_stride = rows ? static_cast<std::size_t>(w.dim) : 1,
                    coordinate_stride = rows ? 1 : static_cast<std::size_t>(n);
  plain_run(w, k, n, out, point_stride, coordinate_stride, goes_on);
}

// The most bytes a run of consecutive points keeps, in dimension d with D
// digits and K scrambled ones: the current point's digits (D d) and the
// increments of every carry (d D (D + 1) / 2), 4-byte digits; scrambled,
// the K rows of scrambled digits, K more for the next point's (q <= 128)
// and K D rows of scrambled increments, each row d rounded up to SUM_LANES
// digits of 1 byte (q <= 128) or 4. The tail
// keeps 8-byte units and deltas and 4-byte ties per coordinate and binade.
// In base 2 a run adds d words and d D word increments of 8 bytes, and a
// column draw a tile of TILE_POINTS points.
std::uint64_t run_bytes(const faure_work &w, ptseq::layout order) {
  const std::uint64_t d = static_cast<std::uint64_t>(w.dim);
  const std::uint64_t digits = static_cast<std::uint64_t>(w.digit_max);
  const std::uint64_t k = static_cast<std::uint64_t>(w.scramble_digits);
  const std::uint64_t row = (d + SUM_LANES - 1) / SUM_LANES * SUM_LANES * (w.base <= 128 ? 1 : 4);
  std::uint64_t bytes = 4 * (digits * d + d * digits * (digits + 1) / 2) + row * k * (2 + digits);
  bytes += 20 * d * static_cast<std::uint64_t>(w.tail_slots);
  if (w.base == 2) bytes += 8 * (d + d * digits);
  if (order == ptseq::layout::columns) bytes += sizeof(double) * TILE_POINTS * d;
  return bytes;
}

// Whether a run and the scrambling tables stay within the bound of a draw.
bool run_fits(const faure_work &w, ptseq::layout order) {
  const std::uint64_t tables = w.tables ? ptseq::detail::faure_table_bytes(w.dim, w.base) : 0;
  return tables + run_bytes(w, order) <= ptseq::detail::FAURE_DRAW_BYTES_MAX;
}

// Gives back what runs keep per coordinate, for draws point by point.
void release_runs(faure_work &w) {
  w.run_kept = false;
  std::vector<std::int32_t>().swap(w.run_digits);
  std::vector<std::int32_t>().swap(w.steps);
  std::vector<std::int64_t>().swap(w.tail_units);
  std::vector<std::int32_t>().swap(w.tail_ties);
  std::vector<double>().swap(w.tail_delta);
  std::vector<std::int32_t>().swap(w.scrambled);
  std::vector<std::int32_t>().swap(w.scrambled_steps);
  std::vector<std::uint8_t>().swap(w.scrambled_narrow);
  std::vector<std::uint8_t>().swap(w.scrambled_narrow_steps);
  std::vector<std::uint8_t>().swap(w.scrambled_narrow_next);
  std::vector<std::uint64_t>().swap(w.bits);
  std::vector<std::uint64_t>().swap(w.bit_steps);
  w.steps_top = -1;
  w.scrambled_steps_top = -1;
  w.bit_steps_top = -1;
}

}  // namespace

namespace ptseq {
namespace detail {

int faure_digit_count(std::uint64_t k, int q) {
  int count = 1;
  while (k >= static_cast<std::uint64_t>(q)) {
    k /= static_cast<std::uint64_t>(q);
    count++;
  }
  return count;
}

faure_work faure_work_for(int dim, int base) {
  faure_work w;
  w.dim = dim;
  w.base = base;
  w.digit_max = faure_digit_count(std::numeric_limits<std::uint64_t>::max(), base);
  if ((base & (base - 1)) == 0) {
    w.shift = 0;
    while ((1 << w.shift) < base) w.shift++;
    w.inverse = 1.0 / static_cast<double>(base);
  }
  setup_tail(w);
  return w;
}

void faure_draw(faure_work &w, std::uint64_t index, std::uint64_t n, double *out, layout order,
                std::uint64_t leap) {
  if (n == 0) return;
  // A run steps from point to point; where its state would pass the bound
  // of a draw, the points are made one by one, to the same bytes.
  // A single point goes on with a kept run (n and the leap do not matter
  // to a one-point draw); else it is made on its own.
  const bool goes_on = w.run_kept && w.run_next == index && n == 1;
  if (((n > 1 && leap == 0) || goes_on) && run_fits(w, order)) {
    consecutive(w, index, n, out, order);
    return;
  }
  const bool rows = order == layout::rows;
  const std::size_t point_step = rows ? static_cast<std::size_t>(w.dim) : 1;
  const std::size_t stride = rows ? 1 : static_cast<std::size_t>(n);
  // With n = 1 the leap is never added, so leap + 1 may wrap to 0.
  for (std::uint64_t p = 0; p < n; p++) point(w, index + p * (leap + 1), out + p * point_step, stride);
}

void faure_scramble(faure_work &w, std::uint64_t seed) {
  std::shared_ptr<const faure_scramble_tables> tables = faure_tables_for(w.dim, w.base, seed);
  std::vector<std::int32_t> point_scrambled(static_cast<std::size_t>(tables->digits), 0);
  prepare_runs(w);
  // Nothing below allocates: a scrambling that runs out of memory above
  // leaves the draws as they were.
  w.run_kept = false;
  w.scramble_digits = tables->digits;
  w.tables = std::move(tables);
  w.point_scrambled = std::move(point_scrambled);
  w.scrambled_steps.clear();
  w.scrambled_narrow_steps.clear();
  w.scrambled_steps_top = -1;
  w.bit_steps.clear();
  w.bit_steps_top = -1;
  if (!run_fits(w, layout::rows)) release_runs(w);
}

}  // namespace detail
}  // namespace ptseq
