// The plain runs of the Faure engine: consecutive points stepped instead of
// recomputed, each coordinate the double of the point-by-point draw.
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

#include "core/cache_sets_internal.h"
#include "faure/faure_engine_internal.h"
#include "faure/faure_engine_runs_internal.h"
#include "faure/faure_internal.h"

namespace {

// A run sums the fewest low digits whose values number at least this many,
// so that its tail moves once in as many points or fewer.
constexpr std::uint64_t TAIL_BLOCK = 256;
constexpr double TWO_53 = 9007199254740992.0;
// The coordinates whose sums a run forms side by side.
constexpr std::size_t RUN_LANES = 8;
// Rows of at least this many coordinates are drawn point by point in draws
// of fewer than RUN_BLOCK_POINTS_MIN points, too few to share the blocks'
// set-up per coordinate; longer draws go by blocks, coordinate by
// coordinate, whose sums run side by side.
constexpr int RUN_POINTS_DIM = 64;
constexpr std::uint64_t RUN_BLOCK_POINTS_MIN = 16;
// Blocks whose coordinate columns would crowd the cache go point by point
// as well: more than this many of a column's lines in one set of the
// first-level cache (a row stride near a multiple of 1 KB or more); the
// blocks cope with fewer.
constexpr unsigned RUN_SET_LINES = 16;
// Runs sum every digit while they have fewer than this many above the low
// sum's: blocks sum side by side, which pays for a dozen terms more than the
// tail's lookup per value; rows point by point sum with the tail sooner.
constexpr int TAIL_SHORT_BLOCKS = 12;
constexpr int TAIL_SHORT_POINTS = 3;

using ptseq::detail::faure_digit_count;
using ptseq::detail::faure_work;
using namespace ptseq::detail::faure_runs;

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

std::size_t step_offset(std::size_t dim, int carry) {
  return dim * static_cast<std::size_t>(carry) * (carry + 1) / 2;
}

}  // namespace

namespace ptseq {
namespace detail {
namespace faure_runs {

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
  if (!w.tail_ready && w.run_top >= w.tail_top) start_tail(w);
  // The partials above the carry keep their value.
  int j = carry;
  if (j == w.run_top) {
    w.run_horner[j] = static_cast<double>(y[j * dim]);
    j--;
  }
  for (; j >= 0; j--) w.run_horner[j] = static_cast<double>(y[j * dim]) + over_base(w, w.run_horner[j + 1]);
}

}  // namespace faure_runs
}  // namespace detail
}  // namespace ptseq

namespace {

// Coordinate i >= 1 of the point of a run whose digits 0 and 1 are d0 and
// d1 and whose other digits are the current point's, summed term by term:
// the rare sums the tail does not finish (its run_top is at least 2).
__attribute__((noinline)) double run_sum(const faure_work &w, std::size_t i, std::int32_t d0,
                                         std::int32_t d1) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::int32_t *y = w.run_digits.data();
  const double *weights = w.weights.data();
  double r = static_cast<double>(d0) * weights[0];
  r = static_cast<double>(d1) * weights[1] + r;
  for (int j = 2; j <= w.run_top; j++) r = static_cast<double>(y[j * dim + i]) * weights[j] + r;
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

// Coordinate i >= 1 from its low sum r (digits 0 and 1 d0, d1): r plus
// the tail's delta in r's binade where the sum stays there, which is the
// sum term by term.
inline double tail_value(const faure_work &w, const block_view &v, std::size_t i, double r, std::int32_t d0,
                         std::int32_t d1) {
  std::uint64_t bits;
  std::memcpy(&bits, &r, sizeof bits);
  // r in (0, 1) is in binade 1022 - its biased exponent; 0 lands past the
  // slots and a larger r wraps past them.
  const std::uint64_t s = 1022 - (bits >> 52);
  if (s < v.slots) {
    const double sum = r + v.delta[i * v.slots + s];
    if (sum < v.upper[s]) return std::min(sum, BELOW_ONE);
  }
  return run_sum(w, i, d0, d1);
}

// Points t0 .. t0 + N - 1 of a row of a block of coordinate i >= 1 into
// o[t * point_stride], its digit 0 first + t modulo q, its digit 1 d1, the
// products of its summed digits 1 .. in term[1 ..]: the sums side by side,
// then each finished.
template <bool tail, int N>
inline void block_chunk(const faure_work &w, const block_view &v, std::size_t i, const double *term,
                        std::uint32_t first, std::int32_t d1, int t0, double *o, std::size_t point_stride) {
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
    o[(t0 + t) * point_stride] = tail ? tail_value(w, v, i, r[t], d0[t], d1) : std::min(r[t], BELOW_ONE);
}

// block_chunk of the rest < N + 1 points of a row.
template <bool tail, int N>
inline void rest_chunk(int rest, const faure_work &w, const block_view &v, std::size_t i, const double *term,
                       std::uint32_t first, std::int32_t d1, int t0, double *o, std::size_t point_stride) {
  if (rest == N) {
    block_chunk<tail, N>(w, v, i, term, first, d1, t0, o, point_stride);
  } else if constexpr (N > 1) {
    rest_chunk<tail, N - 1>(rest, w, v, i, term, first, d1, t0, o, point_stride);
  }
}

// All rows u < rows of a block in base Q (rows > 1, so runs of Q points),
// row u's point t at out[(u * Q + t) * point_stride], as block_chunk sums
// them: Q rows of Q points side by side, the rows past `rows` summed too
// but not stored, so that every loop runs over all lanes in registers.
template <bool tail, int Q>
inline void rows_chunk(const faure_work &w, const block_view &v, std::size_t i, const double *term,
                       std::uint32_t first, std::uint32_t d1, int rows, double *out,
                       std::size_t point_stride) {
  constexpr int L = Q * Q;
  constexpr std::uint32_t uq = Q;
  const std::uint32_t row_step = static_cast<std::uint32_t>(i % uq);
  std::int32_t d0[L], digit1[L];
  double r[L];
  for (int u = 0; u < Q; u++) {
    const double low = static_cast<double>(d1) * v.weights[1];
    for (int t = 0; t < Q; t++) {
      const std::uint32_t d = first + static_cast<std::uint32_t>(t);
      d0[u * Q + t] = static_cast<std::int32_t>(d >= uq ? d - uq : d);
      digit1[u * Q + t] = static_cast<std::int32_t>(d1);
      r[u * Q + t] = static_cast<double>(d0[u * Q + t]) * v.weights[0];
      if (v.digits > 1) r[u * Q + t] = low + r[u * Q + t];
    }
    first += row_step;
    first = first >= uq ? first - uq : first;
    d1 = d1 + 1 == uq ? 0 : d1 + 1;
  }
  for (int j = 2; j < v.digits; j++) {
    for (int l = 0; l < L; l++) r[l] = term[j] + r[l];
  }
  for (int l = 0; l < rows * Q; l++)
    out[static_cast<std::size_t>(l) * point_stride] =
        tail ? tail_value(w, v, i, r[l], d0[l], digit1[l]) : std::min(r[l], BELOW_ONE);
}

// Rows u < rows of run points each, row u's point t at out[(u * q + t) *
// point_stride]: from the current point, whose index digit 0 is 0 when
// rows > 1, row u adds u to index digit 1 and t to digit 0, which adds u + t
// times 1 to coordinate i's digit 0 and u to its digit 1, modulo q
// (P^i e_1 = (i, 1, 0, ...)).
template <bool tail>
void block_coordinates(const faure_work &w, const block_view &v, int run, int rows, double *out,
                       std::size_t point_stride, std::size_t coordinate_stride) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::uint32_t uq = static_cast<std::uint32_t>(w.base);
  const std::int32_t *y = w.run_digits.data();
  constexpr int lanes = static_cast<int>(RUN_LANES);
  const std::size_t row_stride = static_cast<std::size_t>(w.base) * point_stride;
  double term[64];
  for (std::size_t i = 1; i < dim; i++) {
    // Digits 2 .. digits - 1 in the order of the sum, their products kept.
    for (int j = 2; j < v.digits; j++) term[j] = static_cast<double>(y[j * dim + i]) * v.weights[j];
    const std::uint32_t row_step = static_cast<std::uint32_t>(i % uq);
    std::uint32_t first = static_cast<std::uint32_t>(y[i]);
    std::uint32_t d1 = static_cast<std::uint32_t>(y[dim + i]);
    if (rows > 1 && uq == 3) {
      rows_chunk<tail, 3>(w, v, i, term, first, d1, rows, out + i * coordinate_stride, point_stride);
      continue;
    }
    if (rows > 1 && uq == 5) {
      rows_chunk<tail, 5>(w, v, i, term, first, d1, rows, out + i * coordinate_stride, point_stride);
      continue;
    }
    for (int u = 0; u < rows; u++) {
      term[1] = static_cast<double>(d1) * v.weights[1];
      const std::int32_t digit1 = static_cast<std::int32_t>(d1);
      double *o = out + i * coordinate_stride + static_cast<std::size_t>(u) * row_stride;
      int t0 = 0;
      for (; t0 + lanes <= run; t0 += lanes)
        block_chunk<tail, lanes>(w, v, i, term, first, digit1, t0, o, point_stride);
      // The rest (all of a row in bases below RUN_LANES) in one chunk, its
      // sums side by side.
      rest_chunk<tail, lanes - 1>(run - t0, w, v, i, term, first, digit1, t0, o, point_stride);
      // Both below q <= INT_MAX: their sums fit in 32 unsigned bits.
      first += row_step;
      first = first >= uq ? first - uq : first;
      d1 = d1 + 1 == uq ? 0 : d1 + 1;
    }
  }
}

// Points of a block from the current point of a run: rows of run points
// whose indices differ from the current one by u q + t, u < rows, t < run
// (rows > 1 only from index digit 0 at 0 and run = q, with index digit 1 + u
// below q). Point (u, t)'s coordinate i goes to out[(u q + t) * point_stride
// + i * coordinate_stride].
void write_block(const faure_work &w, int run, int rows, double *out, std::size_t point_stride,
                 std::size_t coordinate_stride) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const std::int32_t *y = w.run_digits.data();
  const bool tail = w.run_top >= w.tail_top;
  // Without the tail every digit up to the top is summed, digit 1 too once
  // a row moves it (a zero digit adds +0, which changes no sum).
  const int summed = rows > 1 && w.run_top < 1 ? 2 : w.run_top + 1;
  const block_view v{w.tail_delta.data(), w.tail_upper.data(), static_cast<std::uint64_t>(w.tail_slots),
                     w.weights.data(), tail ? w.tail_low : summed};
  // Coordinate 0: Horner's rule with the partial above digit 0 kept.
  const std::size_t row_stride = static_cast<std::size_t>(w.base) * point_stride;
  for (int u = 0; u < rows; u++) {
    const int d1 = y[dim] + u;
    const int top = w.run_top >= 2 ? w.run_top : (d1 != 0 ? 1 : 0);
    double above = 0.0;
    if (top >= 2) above = over_base(w, static_cast<double>(d1) + over_base(w, w.run_horner[2]));
    if (top == 1) above = over_base(w, static_cast<double>(d1));
    double *o = out + static_cast<std::size_t>(u) * row_stride;
    for (int t = 0; t < run; t++) {
      const double digit = static_cast<double>(y[0] + t);
      const double h = top == 0 ? digit : digit + above;
      o[t * point_stride] = std::min(over_base(w, h), BELOW_ONE);
    }
  }
  if (tail) {
    block_coordinates<true>(w, v, run, rows, out, point_stride, coordinate_stride);
  } else {
    block_coordinates<false>(w, v, run, rows, out, point_stride, coordinate_stride);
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
    row[i + t] = tail ? tail_value(w, v, i + t, r[t], y[t], y[dim + t]) : std::min(r[t], BELOW_ONE);
}

// The current point of a run into row[0 .. dim - 1].
void write_run_point(const faure_work &w, double *row) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const bool tail = w.run_top >= w.tail_top;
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

// Moves the current point of a run, index digit 0 at 0, to the last point
// of a block of m rows: index digit 0 to q - 1 and digit 1 up by m - 1 (to
// at most q - 1), which adds q - 1 + (m - 1) i to coordinate i's digit 0
// and m - 1 to its digit 1, modulo q.
void advance_rows(faure_work &w, int m) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  std::int32_t *y = w.run_digits.data();
  const std::uint64_t q = static_cast<std::uint64_t>(w.base);
  const std::uint64_t rows = static_cast<std::uint64_t>(m - 1);
  for (std::size_t i = 0; i < dim; i++) {
    y[i] = static_cast<std::int32_t>((static_cast<std::uint64_t>(y[i]) + (q - 1) + rows * (i % q)) % q);
    y[dim + i] = static_cast<std::int32_t>((static_cast<std::uint64_t>(y[dim + i]) + rows) % q);
  }
  if (w.run_top < 1 && y[dim] != 0) w.run_top = 1;
  double *h = w.run_horner.data();
  if (w.run_top >= 1)
    h[1] = w.run_top == 1 ? static_cast<double>(y[dim]) : static_cast<double>(y[dim]) + over_base(w, h[2]);
  h[0] = w.run_top == 0 ? static_cast<double>(y[0]) : static_cast<double>(y[0]) + over_base(w, h[1]);
}

// The n points of a run from its current point on, by blocks of index
// digit 0; between blocks the state moves to the block's last point and
// steps, carrying.
void run_blocks(faure_work &w, std::uint64_t n, double *out, std::size_t point_stride,
                std::size_t coordinate_stride, bool goes_on) {
  const std::uint64_t q = static_cast<std::uint64_t>(w.base);
  // The tail is made once the run sums with it, and kept from then on (a
  // run that goes on keeps the one it has, which holds its current point
  // whatever the layout).
  if (!goes_on) w.tail_ready = false;
  const bool points =
      coordinate_stride == 1 && w.dim >= RUN_POINTS_DIM &&
      (n < RUN_BLOCK_POINTS_MIN || ptseq::column_crowds_cache(out, point_stride, n, RUN_SET_LINES));
  w.tail_top = w.tail_low + (points ? TAIL_SHORT_POINTS : TAIL_SHORT_BLOCKS);
  if (!w.tail_ready && w.run_top >= w.tail_top) start_tail(w);
  if (points) {
    // Rows of many coordinates: point by point, each row written in order.
    for (std::uint64_t p = 0;; p++) {
      write_run_point(w, out + p * point_stride);
      if (p + 1 == n) return;
      step(w);
    }
  }
  // Blocks of rows keep index digit 1 out of the tail: q < TAIL_BLOCK, so
  // their q^2 points stay far within an int.
  const bool rows_fit = w.tail_low >= 2;
  std::uint64_t k = 0;
  for (;;) {
    const std::uint64_t a0 = static_cast<std::uint64_t>(w.run_digits[0]);
    // From index digit 0 at 0, whole rows over index digits 0 and 1.
    const std::uint64_t a1 = static_cast<std::uint64_t>(w.run_digits[w.dim]);
    const int rows = a0 == 0 && rows_fit ? static_cast<int>(std::min(q - a1, (n - k) / q)) : 0;
    if (rows > 1) {
      write_block(w, static_cast<int>(q), rows, out + k * point_stride, point_stride, coordinate_stride);
      k += static_cast<std::uint64_t>(rows) * q;
      advance_rows(w, rows);
      if (k == n) return;
      step(w);
      continue;
    }
    const int run = static_cast<int>(std::min(q - a0, n - k));
    write_block(w, run, 1, out + k * point_stride, point_stride, coordinate_stride);
    k += static_cast<std::uint64_t>(run);
    advance_digit_zero(w, run - 1);
    if (k == n) return;
    step(w);
  }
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

}  // namespace

namespace ptseq {
namespace detail {
namespace faure_runs {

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

void setup_tail(faure_work &w) {
  const int base = w.base;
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
}

void plain_run(faure_work &w, std::uint64_t k, std::uint64_t n, double *out, std::size_t point_stride,
               std::size_t coordinate_stride, bool goes_on) {
  if (plain_bits(w, k, n)) {
    run_bits(w, k, n, out, point_stride, coordinate_stride);
    w.run_kept = false;
  } else {
    run_blocks(w, n, out, point_stride, coordinate_stride, goes_on);
    w.run_kept = true;
    w.run_next = k + n;
  }
}

}  // namespace faure_runs
}  // namespace detail
}  // namespace ptseq
