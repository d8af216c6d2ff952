// The Faure engine: one point from the digits of its index, or runs of
// consecutive points stepped instead of recomputed. Each coordinate becomes
// a double in the module's order of operations: coordinate 0 by Horner's
// rule from the top digit, the others by adding digit j times q^-(j + 1)
// for j = 0 up.
//
// Adding one to k rolls its c trailing digits q - 1 over to 0 and adds one
// to digit c, which adds one to each of the digits 0 .. c modulo q; by
// linearity every coordinate i then gains P^i (1, ..., 1, 0, ...) modulo q,
// a vector kept per carry c. Only digits 0 .. c change, and so only the
// Horner partials of coordinate 0 from digit c down.
//
// Every coordinate is below 1: where the rounded sum of an index with many
// trailing digits q - 1 reaches 1 (or a rounding above), it is the largest
// double below 1 instead, in every path.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "core/intutil.h"
#include "faure/faure_engine_internal.h"
#include "faure/faure_internal.h"

namespace {

// Points of a run in column layout are formed row by row in a tile of this
// many points, then copied out column by column.
constexpr int TILE_POINTS = 16;
// The largest double below 1, where a point's rounded sum stops.
constexpr double BELOW_ONE = 1.0 - 1.0 / 9007199254740992.0;
// A run sums the fewest low digits whose values number at least this many,
// so that its tail moves once in as many points or fewer.
constexpr std::uint64_t TAIL_BLOCK = 256;
constexpr double TWO_53 = 9007199254740992.0;
// The coordinates whose sums a run forms side by side.
constexpr std::size_t RUN_LANES = 8;
// Rows of at least this many coordinates are drawn point by point.
constexpr int RUN_POINTS_DIM = 64;
// Runs sum every digit while they have fewer than this many above the low
// sum's.
constexpr int TAIL_SHORT = 3;

}  // namespace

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

// z / q. Dividing by a power of two is exact, so multiplying by its exact
// inverse gives the same double, faster.
double over_base(const faure_work &w, double z) {
  return w.shift >= 0 ? z * w.inverse : z / static_cast<double>(w.base);
}

// The lowest base-q digit of *k, which loses it.
std::uint64_t take_digit(const faure_work &w, std::uint64_t *k) {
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
void scramble_with(const Entry *m, int k, std::uint64_t uq, const Digit *y, std::size_t ystride, int top,
                   bool shifted, std::int32_t *z, std::size_t zstride) {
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
void scramble_coordinate(const faure_work &w, std::size_t i, const Digit *y, std::size_t ystride, int top,
                         bool shifted, std::int32_t *z, std::size_t zstride) {
  const ptseq::detail::faure_scramble_tables &t = *w.tables;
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

// sum z_j q^-(j + 1) for z_j = z[j * zstride], j < K, kept below 1.
double scrambled_value(const faure_work &w, const std::int32_t *z, std::size_t zstride) {
  const double *weights = w.weights.data();
  double r = static_cast<double>(z[0]) * weights[0];
  for (int j = 1; j < w.scramble_digits; j++) r = static_cast<double>(z[j * zstride]) * weights[j] + r;
  return std::min(r, BELOW_ONE);
}

// z[t] = (z[t] + u[t]) mod q for t < count, both digits below q <= INT_MAX
// (their sum fits in 32 unsigned bits). Integer selects over distinct
// arrays compile to vector code without a branch; the wrap is a coin toss.
void add_digits(std::int32_t *__restrict z, const std::int32_t *__restrict u, std::size_t count, int q) {
  const std::uint32_t uq = static_cast<std::uint32_t>(q);
  for (std::size_t t = 0; t < count; t++) {
    const std::uint32_t d = static_cast<std::uint32_t>(z[t]) + static_cast<std::uint32_t>(u[t]);
    z[t] = static_cast<std::int32_t>(d >= uq ? d - uq : d);
  }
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

void prepare_runs(faure_work &w) {
  if (!w.pascal.empty()) return;
  const double qd = static_cast<double>(w.base);
  w.weights.resize(w.digit_max);
  double x = 1.0 / qd;
  for (int j = 0; j < w.digit_max; j++) {
    w.weights[j] = x;
    x = x / qd;
  }
  w.pascal = ptseq::binomial_mod_table(w.base, w.digit_max - 1, w.digit_max - 1);
}

// Adds sign times the tail terms of digits from .. to of every coordinate
// i >= 1 of the current point to the tail's units and ties. Term j is
// digit j times q^-(j + 1), rounded to a double as the sum rounds it; in
// binade s it is x = term * 2^(s + 53) units (exact, and below 2^54 as
// j >= tail_low), which adding it to a sum there rounds to the nearest
// integer, a tie when x is halfway.
void tail_digits(faure_work &w, int from, int to, int sign) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::size_t slots = static_cast<std::size_t>(w.tail_slots);
  const std::int32_t *y = w.run_digits.data();
  for (int j = from; j <= to; j++) {
    for (std::size_t i = 1; i < dim; i++) {
      const std::int32_t d = y[j * dim + i];
      if (d == 0) continue;
      const double term = static_cast<double>(d) * w.weights[j];
      double x = term * TWO_53;
      for (std::size_t s = 0; s < slots; s++, x *= 2.0) {
        const std::int64_t below = static_cast<std::int64_t>(x);
        const double fraction = x - static_cast<double>(below);
        w.tail_units[i * slots + s] += sign * (below + (fraction > 0.5 ? 1 : 0));
        w.tail_ties[i * slots + s] += fraction == 0.5 ? sign : 0;
      }
    }
  }
}

// tail_delta from the units and ties.
void tail_refresh(faure_work &w) {
  const std::size_t slots = static_cast<std::size_t>(w.tail_slots);
  const std::int64_t exact = std::int64_t{1} << 53;
  for (std::size_t c = slots; c < w.tail_units.size(); c++) {
    const std::int64_t units = w.tail_units[c];
    const std::size_t s = c % slots;
    if (w.tail_ties[c] != 0) {
      w.tail_delta[c] = std::numeric_limits<double>::quiet_NaN();
    } else if (units >= exact) {
      w.tail_delta[c] = std::numeric_limits<double>::infinity();
    } else {
      w.tail_delta[c] = static_cast<double>(units) * w.tail_unit[s];
    }
  }
}

void start_tail(faure_work &w) {
  const std::size_t size = static_cast<std::size_t>(w.dim) * w.tail_slots;
  w.tail_units.assign(size, 0);
  w.tail_ties.assign(size, 0);
  w.tail_delta.assign(size, 0.0);
  tail_digits(w, w.tail_low, w.run_top, 1);
  tail_refresh(w);
  w.tail_ready = true;
}

// rows[j * dim + i] for i >= 1 and j <= top: the Pascal matrix times the
// digits of coordinate i - 1, modulo q.
void pascal_columns(const faure_work &w, std::int32_t *rows, int top) {
  const std::uint64_t uq = static_cast<std::uint64_t>(w.base);
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const int *c = w.pascal.data();
  for (std::size_t i = 1; i < dim; i++) {
    for (int j = 0; j <= top; j++) {
      std::uint64_t sum = 0;
      for (int l = j; l <= top; l++)
        sum += static_cast<std::uint64_t>(rows[l * dim + i - 1]) *
               static_cast<std::uint64_t>(c[l + j * w.digit_max]);
      rows[j * dim + i] = static_cast<std::int32_t>(sum % uq);
    }
  }
}

// The digits and Horner partials of point k, every coordinate kept.
void start_run(faure_work &w, std::uint64_t k) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  w.run_digits.assign(static_cast<std::size_t>(w.digit_max) * dim, 0);
  w.run_horner.assign(w.digit_max, 0.0);
  w.run_top = faure_digit_count(k, w.base) - 1;
  std::int32_t *y = w.run_digits.data();
  for (int j = 0; j <= w.run_top; j++) y[j * dim] = static_cast<std::int32_t>(take_digit(w, &k));
  pascal_columns(w, y, w.run_top);
  w.run_horner[w.run_top] = static_cast<double>(y[w.run_top * dim]);
  for (int j = w.run_top - 1; j >= 0; j--)
    w.run_horner[j] = static_cast<double>(y[j * dim]) + over_base(w, w.run_horner[j + 1]);
}

std::size_t step_offset(std::size_t dim, int carry) {
  return dim * static_cast<std::size_t>(carry) * (carry + 1) / 2;
}

// The digits each coordinate gains, modulo q, when a carry over c digits
// adds one to digits 0 .. c of the index: rows j = 0 .. c of dim entries.
const std::int32_t *increment(faure_work &w, int carry) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  if (carry > w.steps_top) {
    w.steps.resize(step_offset(dim, carry + 1), 0);
    for (int c = w.steps_top + 1; c <= carry; c++) {
      std::int32_t *v = w.steps.data() + step_offset(dim, c);
      for (int j = 0; j <= c; j++) v[j * dim] = 1;
      pascal_columns(w, v, c);
    }
    w.steps_top = carry;
  }
  return w.steps.data() + step_offset(dim, carry);
}

// From the current point of a run to the one of the next index.
void step(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  std::int32_t *y = w.run_digits.data();
  int carry = 0;
  while (y[carry * dim] == w.base - 1) carry++;
  const std::int32_t *v = increment(w, carry);
  const bool tail_moves = w.tail_ready && carry >= w.tail_low;
  if (tail_moves) tail_digits(w, w.tail_low, carry, -1);
  add_digits(y, v, (carry + 1) * dim, w.base);
  if (carry > w.run_top) w.run_top = carry;
  if (tail_moves) {
    tail_digits(w, w.tail_low, carry, 1);
    tail_refresh(w);
  }
  if (!w.tail_ready && w.run_top >= w.tail_low + TAIL_SHORT) start_tail(w);
  // The partials above the carry keep their value.
  int j = carry;
  if (j == w.run_top) {
    w.run_horner[j] = static_cast<double>(y[j * dim]);
    j--;
  }
  for (; j >= 0; j--) w.run_horner[j] = static_cast<double>(y[j * dim]) + over_base(w, w.run_horner[j + 1]);
}

// Coordinate i >= 1 of the point of a run whose digit 0 is d0 and whose
// other digits are the current point's, summed term by term: the rare
// sums the tail does not finish.
__attribute__((noinline)) double run_sum(const faure_work &w, std::size_t i, std::int32_t d0) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::int32_t *y = w.run_digits.data();
  const double *weights = w.weights.data();
  double r = static_cast<double>(d0) * weights[0];
  for (int j = 1; j <= w.run_top; j++) r = static_cast<double>(y[j * dim + i]) * weights[j] + r;
  return std::min(r, BELOW_ONE);
}

// What a block of a run reads, in locals the output cannot alias.
struct block_view {
  const double *delta;
  const double *upper;
  std::uint64_t slots;
  const double *weights;
  // The digits summed per point: tail_low with the tail, else every one.
  int digits;
};

// Coordinate i >= 1 from its low sum r (digit 0 d0): r plus the tail's
// delta in r's binade where the sum stays there, which is the sum term by
// term.
inline double tail_value(const faure_work &w, const block_view &v, std::size_t i, double r, std::int32_t d0) {
  std::uint64_t bits;
  std::memcpy(&bits, &r, sizeof bits);
  // r in (0, 1) is in binade 1022 - its biased exponent; 0 lands past the
  // slots and a larger r wraps past them.
  const std::uint64_t s = 1022 - (bits >> 52);
  if (s < v.slots) {
    const double sum = r + v.delta[i * v.slots + s];
    if (sum < v.upper[s]) return std::min(sum, BELOW_ONE);
  }
  return run_sum(w, i, d0);
}

// Points t0 .. t0 + N - 1 of a block of coordinate i >= 1 into o[t *
// point_stride], its digit 0 first + t modulo q, the products of its other
// summed digits in term[1 ..]: the sums side by side, then each finished.
template <bool tail, int N>
inline void block_chunk(const faure_work &w, const block_view &v, std::size_t i, const double *term,
                        std::uint32_t first, int t0, double *o, std::size_t point_stride) {
  const std::uint32_t uq = static_cast<std::uint32_t>(w.base);
  std::int32_t d0[N];
  double r[N];
  for (int t = 0; t < N; t++) {
    // Both below q <= INT_MAX: their sum fits in 32 unsigned bits.
    const std::uint32_t d = first + static_cast<std::uint32_t>(t0 + t);
    d0[t] = static_cast<std::int32_t>(d >= uq ? d - uq : d);
    r[t] = static_cast<double>(d0[t]) * v.weights[0];
  }
  for (int j = 1; j < v.digits; j++) {
    for (int t = 0; t < N; t++) r[t] = term[j] + r[t];
  }
  for (int t = 0; t < N; t++)
    o[(t0 + t) * point_stride] = tail ? tail_value(w, v, i, r[t], d0[t]) : std::min(r[t], BELOW_ONE);
}

template <bool tail>
void block_coordinates(const faure_work &w, const block_view &v, int run, double *out,
                       std::size_t point_stride, std::size_t coordinate_stride) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::int32_t *y = w.run_digits.data();
  constexpr int lanes = static_cast<int>(RUN_LANES);
  double term[64];
  for (std::size_t i = 1; i < dim; i++) {
    // Digits 1 .. digits - 1 in the order of the sum, their products kept.
    for (int j = 1; j < v.digits; j++) term[j] = static_cast<double>(y[j * dim + i]) * v.weights[j];
    const std::uint32_t first = static_cast<std::uint32_t>(y[i]);
    double *o = out + i * coordinate_stride;
    int t0 = 0;
    for (; t0 + lanes <= run; t0 += lanes)
      block_chunk<tail, lanes>(w, v, i, term, first, t0, o, point_stride);
    if (t0 + lanes / 2 <= run) {
      block_chunk<tail, lanes / 2>(w, v, i, term, first, t0, o, point_stride);
      t0 += lanes / 2;
    }
    for (; t0 < run; t0++) block_chunk<tail, 1>(w, v, i, term, first, t0, o, point_stride);
  }
}

// Points t < run of a block from the current point of a run, whose index
// digits differ in digit 0 alone, a0 + t: every coordinate's digit 0 is
// its current one plus t modulo q, the rest are the current point's. Point
// t's coordinate i goes to out[t * point_stride + i * coordinate_stride].
void write_block(const faure_work &w, int run, double *out, std::size_t point_stride,
                 std::size_t coordinate_stride) {
  const std::int32_t *y = w.run_digits.data();
  const bool tail = w.run_top >= w.tail_low + TAIL_SHORT;
  const block_view v{w.tail_delta.data(), w.tail_upper.data(), static_cast<std::uint64_t>(w.tail_slots),
                     w.weights.data(), tail ? w.tail_low : w.run_top + 1};
  // Coordinate 0: Horner's rule with the partial above digit 0 kept.
  const double above = w.run_top == 0 ? 0.0 : over_base(w, w.run_horner[1]);
  for (int t = 0; t < run; t++) {
    const double digit = static_cast<double>(y[0] + t);
    const double h = w.run_top == 0 ? digit : digit + above;
    out[t * point_stride] = std::min(over_base(w, h), BELOW_ONE);
  }
  if (tail) {
    block_coordinates<true>(w, v, run, out, point_stride, coordinate_stride);
  } else {
    block_coordinates<false>(w, v, run, out, point_stride, coordinate_stride);
  }
}

// Coordinates i .. i + N - 1 >= 1 of the current point of a run into row,
// their sums side by side.
template <bool tail, std::size_t N>
void point_values(const faure_work &w, const block_view &v, std::size_t i, double *row) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::int32_t *y = w.run_digits.data() + i;
  double r[N];
  for (std::size_t t = 0; t < N; t++) r[t] = static_cast<double>(y[t]) * v.weights[0];
  for (int j = 1; j < v.digits; j++) {
    const std::int32_t *digit = y + j * dim;
    const double weight = v.weights[j];
    for (std::size_t t = 0; t < N; t++) r[t] = static_cast<double>(digit[t]) * weight + r[t];
  }
  for (std::size_t t = 0; t < N; t++)
    row[i + t] = tail ? tail_value(w, v, i + t, r[t], y[t]) : std::min(r[t], BELOW_ONE);
}

// The current point of a run into row[0 .. dim - 1].
void write_run_point(const faure_work &w, double *row) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const bool tail = w.run_top >= w.tail_low + TAIL_SHORT;
  const block_view v{w.tail_delta.data(), w.tail_upper.data(), static_cast<std::uint64_t>(w.tail_slots),
                     w.weights.data(), tail ? w.tail_low : w.run_top + 1};
  row[0] = std::min(over_base(w, w.run_horner[0]), BELOW_ONE);
  std::size_t i = 1;
  if (tail) {
    for (; i + RUN_LANES <= dim; i += RUN_LANES) point_values<true, RUN_LANES>(w, v, i, row);
    for (; i < dim; i++) point_values<true, 1>(w, v, i, row);
  } else {
    for (; i + RUN_LANES <= dim; i += RUN_LANES) point_values<false, RUN_LANES>(w, v, i, row);
    for (; i < dim; i++) point_values<false, 1>(w, v, i, row);
  }
}

// Moves the current point of a run on by m < q - digit 0 of the index: digit
// 0 of every coordinate gains m, modulo q.
void advance_digit_zero(faure_work &w, int m) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  std::int32_t *y = w.run_digits.data();
  const std::uint32_t q = static_cast<std::uint32_t>(w.base);
  for (std::size_t i = 0; i < dim; i++) {
    const std::uint32_t d = static_cast<std::uint32_t>(y[i]) + static_cast<std::uint32_t>(m);
    y[i] = static_cast<std::int32_t>(d >= q ? d - q : d);
  }
  double *h = w.run_horner.data();
  h[0] = w.run_top == 0 ? static_cast<double>(y[0]) : static_cast<double>(y[0]) + over_base(w, h[1]);
}

// The n points of a run from its current point on, by blocks of index
// digit 0; between blocks the state moves to the block's last point and
// steps, carrying.
void run_blocks(faure_work &w, std::uint64_t n, double *out, std::size_t point_stride,
                std::size_t coordinate_stride) {
  const std::uint64_t q = static_cast<std::uint64_t>(w.base);
  // The tail is made once the run sums with it, and kept from then on.
  w.tail_ready = false;
  if (w.run_top >= w.tail_low + TAIL_SHORT) start_tail(w);
  if (coordinate_stride == 1 && w.dim >= RUN_POINTS_DIM) {
    // Rows of many coordinates: point by point, each row written in order.
    for (std::uint64_t p = 0;; p++) {
      write_run_point(w, out + p * point_stride);
      if (p + 1 == n) return;
      step(w);
    }
  }
  std::uint64_t k = 0;
  for (;;) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(w.run_digits[0]);
    const int run = static_cast<int>(std::min(q - a0, n - k));
    write_block(w, run, out + k * point_stride, point_stride, coordinate_stride);
    k += static_cast<std::uint64_t>(run);
    if (k == n) return;
    advance_digit_zero(w, run - 1);
    step(w);
  }
}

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

// Base 2: the K digits z[j * stride] as one word, digit j at bit K - 1 - j.
std::uint64_t pack_bits(const std::int32_t *z, std::size_t stride, int k) {
  std::uint64_t word = 0;
  for (int j = 0; j < k; j++) word |= static_cast<std::uint64_t>(z[j * stride]) << (k - 1 - j);
  return word;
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

// Base 2 with every index below 2^53: coordinate i's digits packed into
// bits[i], digit j at bit 52 - j, so that its sum, every partial sum a
// multiple of 2^-53 below 1, is bits[i] * 2^-53 exactly (Horner's rule for
// coordinate 0 as well), and adding digits modulo 2 is an exclusive or with
// bit_steps[c * dim ...] for a carry over c digits.
bool plain_bits(const faure_work &w, std::uint64_t k, std::uint64_t n) {
  const std::uint64_t end = ptseq::detail::FAURE_SCRAMBLE_RESOLUTION;
  return w.base == 2 && w.scramble_digits == 0 && k < end && n <= end - k;
}

void run_bits(faure_work &w, std::uint64_t k, std::uint64_t n, double *out, std::size_t point_stride,
              std::size_t coordinate_stride) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  w.bits.resize(dim);
  for (std::size_t i = 0; i < dim; i++) w.bits[i] = pack_bits(w.run_digits.data() + i, dim, 53);
  // The carries of the run: the trailing ones of its indices but the last.
  const int carry_most = 63 - __builtin_clzll((k + n - 1) | 1);
  if (carry_most > w.bit_steps_top) {
    w.bit_steps.resize(dim * (carry_most + 1));
    for (int c = w.bit_steps_top + 1; c <= carry_most; c++) {
      const std::int32_t *v = increment(w, c);
      for (std::size_t i = 0; i < dim; i++) {
        std::uint64_t word = 0;
        for (int j = 0; j <= c; j++) word |= static_cast<std::uint64_t>(v[j * dim + i]) << (52 - j);
        w.bit_steps[c * dim + i] = word;
      }
    }
    w.bit_steps_top = carry_most;
  }
  std::uint64_t *bits = w.bits.data();
  const std::uint64_t *steps = w.bit_steps.data();
  const double scale = 1.0 / static_cast<double>(ptseq::detail::FAURE_SCRAMBLE_RESOLUTION);
  for (std::uint64_t p = 0;; p++, k++) {
    double *o = out + p * point_stride;
    for (std::size_t i = 0; i < dim; i++)
      o[i * coordinate_stride] = static_cast<double>(static_cast<std::int64_t>(bits[i])) * scale;
    if (p + 1 == n) return;
    const std::uint64_t *u = steps + static_cast<std::size_t>(__builtin_ctzll(~k)) * dim;
    for (std::size_t i = 0; i < dim; i++) bits[i] ^= u[i];
  }
}

// The n points from index k on.
void consecutive(faure_work &w, std::uint64_t k, std::uint64_t n, double *out, ptseq::layout order) {
  prepare_runs(w);
  start_run(w, k);
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  if (w.scramble_digits == 0) {
    const bool rows = order == ptseq::layout::rows;
    const std::size_t point_stride = rows ? dim : 1,
                      coordinate_stride = rows ? 1 : static_cast<std::size_t>(n);
    if (plain_bits(w, k, n)) {
      run_bits(w, k, n, out, point_stride, coordinate_stride);
    } else {
      run_blocks(w, n, out, point_stride, coordinate_stride);
    }
    return;
  }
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
  if (order == ptseq::layout::rows) {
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

// The most bytes a run of consecutive points keeps, in dimension d with D
// digits and K scrambled ones: the current point's digits (D d) and the
// increments of every carry (d D (D + 1) / 2); scrambled, the K d scrambled
// digits and K d D scrambled increments; all 4-byte digits. The tail keeps
// 8-byte units and deltas and 4-byte ties per coordinate and binade. In base 2 a
// run adds d words and d D word increments of 8 bytes, and a column draw a
// tile of TILE_POINTS points.
std::uint64_t run_bytes(const faure_work &w, ptseq::layout order) {
  const std::uint64_t d = static_cast<std::uint64_t>(w.dim);
  const std::uint64_t digits = static_cast<std::uint64_t>(w.digit_max);
  const std::uint64_t k = static_cast<std::uint64_t>(w.scramble_digits);
  std::uint64_t bytes = 4 * (digits * d + d * digits * (digits + 1) / 2 + k * d + k * d * digits);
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
  std::vector<std::int32_t>().swap(w.run_digits);
  std::vector<std::int32_t>().swap(w.steps);
  std::vector<std::int64_t>().swap(w.tail_units);
  std::vector<std::int32_t>().swap(w.tail_ties);
  std::vector<double>().swap(w.tail_delta);
  std::vector<std::int32_t>().swap(w.scrambled);
  std::vector<std::int32_t>().swap(w.scrambled_steps);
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
  const std::uint64_t uq = static_cast<std::uint64_t>(base);
  std::uint64_t values = uq;
  // weight = q^-tail_low as the runs' weights form it.
  double weight = 1.0 / static_cast<double>(base);
  w.tail_low = 1;
  while (values < TAIL_BLOCK && w.tail_low < w.digit_max) {
    values *= uq;
    weight = weight / static_cast<double>(base);
    w.tail_low++;
  }
  // The smallest positive low sum is that weight (digit 1 there alone), in
  // [2^(e - 1), 2^e): binades s = 0 .. -e hold every one.
  int e = 0;
  std::frexp(weight, &e);
  w.tail_slots = 1 - e;
  w.tail_upper.resize(w.tail_slots);
  w.tail_unit.resize(w.tail_slots);
  for (int s = 0; s < w.tail_slots; s++) {
    w.tail_upper[s] = std::ldexp(1.0, -s);
    w.tail_unit[s] = std::ldexp(1.0, -(s + 53));
  }
  return w;
}

void faure_draw(faure_work &w, std::uint64_t index, std::uint64_t n, double *out, layout order,
                std::uint64_t leap) {
  if (n == 0) return;
  // A run steps from point to point; where its state would pass the bound
  // of a draw, the points are made one by one, to the same bytes.
  if (n > 1 && leap == 0 && run_fits(w, order)) {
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
  w.scramble_digits = tables->digits;
  w.tables = std::move(tables);
  w.point_scrambled = std::move(point_scrambled);
  w.scrambled_steps.clear();
  w.scrambled_steps_top = -1;
  w.bit_steps.clear();
  w.bit_steps_top = -1;
  if (!run_fits(w, layout::rows)) release_runs(w);
}

}  // namespace detail
}  // namespace ptseq
