// Faure generator objects. Digit j of coordinate 0 of point k is digit j of
// k in base q; the digits of coordinate i are those of coordinate i - 1
// multiplied by the upper-triangular Pascal matrix modulo q, so coordinate i
// holds P^i a for the index digits a. Each coordinate becomes a double in
// the module's order of operations: coordinate 0 by Horner's rule from the
// top digit, the others by adding digit j times q^-(j + 1) for j = 0 up.
//
// Runs of consecutive points are stepped instead of recomputed: adding one
// to k rolls its c trailing digits q - 1 over to 0 and adds one to digit c,
// which adds one to each of the digits 0 .. c modulo q; by linearity every
// coordinate i then gains P^i (1, ..., 1, 0, ...) modulo q, a vector kept
// per carry c. Only digits 0 .. c change, and so only the Horner partials of
// coordinate 0 from digit c down.
#include <cstdint>
#include <limits>

#include "core/intutil.h"
#include "core/object_internal.h"
#include "faure/faure.hpp"
#include "faure/faure_internal.h"

namespace {

constexpr std::uint64_t INDEX_END = std::numeric_limits<std::uint64_t>::max();
// Points of a run in column layout are formed row by row in a tile of this
// many points, then copied out column by column.
constexpr int TILE_POINTS = 16;

// The number of base-q digits of the 64-bit index k (1 for k = 0).
int digit_count(std::uint64_t k, int q) {
  int count = 1;
  while (k >= static_cast<std::uint64_t>(q)) {
    k /= static_cast<std::uint64_t>(q);
    count++;
  }
  return count;
}

}  // namespace

namespace ptseq {

int PRIME_GE(int n) {
  if (n <= 2) return 2;
  int hi = prime(-1);
  int result = prime(hi);
  if (result < n) return -result;
  // Invariant: prime(lo) < n <= prime(hi) = result.
  int lo = 1;
  while (lo + 1 != hi) {
    int mid = (lo + hi) / 2;
    int p = prime(mid);
    if (p < n) {
      lo = mid;
    } else {
      hi = mid;
      result = p;
    }
  }
  return result;
}

int i4_floor_log(int i, int j) {
  // Magnitudes in 64 bits so that INT_MIN has one.
  int64_t a = i < 0 ? -int64_t{i} : int64_t{i};
  int64_t b = j < 0 ? -int64_t{j} : int64_t{j};
  if (a < 2 || b < 2 || b > a) return 0;
  int count = 0;
  do {
    count++;
    a /= b;
  } while (b <= a);
  return count;
}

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

void check_dimension(int dim) {
  if (dim < 1)
    fail("faure - faure_start - Fatal Error", "\n", "  The spatial dimension DIM_NUM is lower than 1.", "\n",
         "  But this input value is DIM_NUM = ", dim, "\n");
}

int chosen_base(int dim, int base) {
  if (base < 0) fail("faure - faure_baseset - Error!\n", "  New base ", base, " is negative.\n");
  return base == 0 ? PRIME_GE(dim) : base;
}

void check_base_found(int base) {
  if (base < 1) fail("faure - FAURE - Error!\n", "  PRIME_GE failed.\n");
}

void check_base_drawable(int base) {
  if (base < 2) fail("faure - FAURE - Error!\n", "  Base ", base, " is lower than 2.\n");
}

}  // namespace ptseq

namespace {

using ptseq::detail::faure_work;

// Point k into out[0], out[stride], ...: the digits of k, then one
// multiplication by the Pascal matrix per further coordinate.
void point(faure_work &w, std::uint64_t k, double *out, std::size_t stride) {
  const int q = w.base;
  const std::uint64_t uq = static_cast<std::uint64_t>(q);
  const int top_digit = digit_count(k, q) - 1;
  if (top_digit != w.top_digit) {
    w.top_digit = top_digit;
    w.binomial = ptseq::binomial_mod_table(q, top_digit, top_digit);
    w.digits.assign(top_digit + 1, 0);
  }
  int *digits = w.digits.data();
  const int *binomial = w.binomial.data();
  const int rows = top_digit + 1;
  for (int j = 0; j <= top_digit; j++) {
    digits[j] = static_cast<int>(k % uq);
    k /= uq;
  }

  // Radical inverse by Horner's rule from the highest digit.
  const double qd = static_cast<double>(q);
  double z = digits[top_digit];
  for (int j = top_digit - 1; j >= 0; j--) z = digits[j] + z / qd;
  out[0] = z / qd;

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
    out[i * stride] = r;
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

// rows[j * dim + i] for i >= 1 and j <= top: the Pascal matrix times the
// digits of coordinate i - 1, modulo q.
void pascal_columns(const faure_work &w, double *rows, int top) {
  const std::uint64_t uq = static_cast<std::uint64_t>(w.base);
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const int *c = w.pascal.data();
  for (std::size_t i = 1; i < dim; i++) {
    for (int j = 0; j <= top; j++) {
      std::uint64_t sum = 0;
      for (int l = j; l <= top; l++)
        sum += static_cast<std::uint64_t>(rows[l * dim + i - 1]) *
               static_cast<std::uint64_t>(c[l + j * w.digit_max]);
      rows[j * dim + i] = static_cast<double>(sum % uq);
    }
  }
}

// The digits and Horner partials of point k, every coordinate kept.
void start_run(faure_work &w, std::uint64_t k) {
  const std::uint64_t uq = static_cast<std::uint64_t>(w.base);
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  w.run_digits.assign(static_cast<std::size_t>(w.digit_max) * dim, 0.0);
  w.run_horner.assign(w.digit_max, 0.0);
  w.run_top = digit_count(k, w.base) - 1;
  double *y = w.run_digits.data();
  for (int j = 0; j <= w.run_top; j++) {
    y[j * dim] = static_cast<double>(k % uq);
    k /= uq;
  }
  pascal_columns(w, y, w.run_top);
  const double qd = static_cast<double>(w.base);
  w.run_horner[w.run_top] = y[w.run_top * dim];
  for (int j = w.run_top - 1; j >= 0; j--) w.run_horner[j] = y[j * dim] + w.run_horner[j + 1] / qd;
}

std::size_t step_offset(std::size_t dim, int carry) {
  return dim * static_cast<std::size_t>(carry) * (carry + 1) / 2;
}

// The digits each coordinate gains, modulo q, when a carry over c digits
// adds one to digits 0 .. c of the index: rows j = 0 .. c of dim entries.
const double *increment(faure_work &w, int carry) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  if (carry > w.steps_top) {
    w.steps.resize(step_offset(dim, carry + 1), 0.0);
    for (int c = w.steps_top + 1; c <= carry; c++) {
      double *v = w.steps.data() + step_offset(dim, c);
      for (int j = 0; j <= c; j++) v[j * dim] = 1.0;
      pascal_columns(w, v, c);
    }
    w.steps_top = carry;
  }
  return w.steps.data() + step_offset(dim, carry);
}

// From the current point of a run to the one of the next index.
void step(faure_work &w) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const double qd = static_cast<double>(w.base);
  const double last = qd - 1.0;
  double *y = w.run_digits.data();
  int carry = 0;
  while (y[carry * dim] == last) carry++;
  const double *v = increment(w, carry);
  for (int j = 0; j <= carry; j++) {
    double *row = y + j * dim;
    const double *add = v + j * dim;
    for (std::size_t i = 0; i < dim; i++) {
      const double d = row[i] + add[i];
      row[i] = d >= qd ? d - qd : d;
    }
  }
  if (carry > w.run_top) w.run_top = carry;
  // The partials above the carry keep their value.
  int j = carry;
  if (j == w.run_top) {
    w.run_horner[j] = y[j * dim];
    j--;
  }
  for (; j >= 0; j--) w.run_horner[j] = y[j * dim] + w.run_horner[j + 1] / qd;
}

// The current point of a run into row[0 .. dim - 1].
void write_run_point(const faure_work &w, double *row) {
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  const double *y = w.run_digits.data();
  const double *weights = w.weights.data();
  row[0] = w.run_horner[0] / static_cast<double>(w.base);
  for (std::size_t i = 1; i < dim; i++) row[i] = y[i] * weights[0];
  for (int j = 1; j <= w.run_top; j++) {
    const double *digit = y + j * dim;
    const double weight = weights[j];
    for (std::size_t i = 1; i < dim; i++) row[i] = digit[i] * weight + row[i];
  }
}

// The n points from index k on.
void consecutive(faure_work &w, std::uint64_t k, std::uint64_t n, double *out, ptseq::layout order) {
  prepare_runs(w);
  start_run(w, k);
  const std::size_t dim = static_cast<std::size_t>(w.dim);
  if (order == ptseq::layout::rows) {
    for (std::uint64_t p = 0; p < n; p++) {
      if (p > 0) step(w);
      write_run_point(w, out + p * dim);
    }
    return;
  }
  std::vector<double> tile(TILE_POINTS * dim);
  for (std::uint64_t p0 = 0; p0 < n; p0 += TILE_POINTS) {
    const std::uint64_t count = n - p0 < TILE_POINTS ? n - p0 : TILE_POINTS;
    for (std::uint64_t p = 0; p < count; p++) {
      if (p0 + p > 0) step(w);
      write_run_point(w, tile.data() + p * dim);
    }
    for (std::size_t i = 0; i < dim; i++) {
      double *column = out + i * n + p0;
      for (std::uint64_t p = 0; p < count; p++) column[p] = tile[p * dim + i];
    }
  }
}

}  // namespace

namespace ptseq {

faure::faure(int dim, int base) {
  check_dimension(dim);
  work_.dim = dim;
  work_.base = chosen_base(dim, base);
  check_base_found(work_.base);
  check_base_drawable(work_.base);
  work_.digit_max = digit_count(INDEX_END, work_.base);
}

int faure::dim() const { return work_.dim; }

int faure::base() const { return work_.base; }

std::uint64_t faure::index() const { return index_; }

std::uint64_t faure::index_max() const { return INDEX_END - 1; }

void faure::seek(std::uint64_t index) { index_ = index; }

void faure::reset() { index_ = 0; }

bool faure::scrambled() const { return scrambled_; }

void faure::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  if (n == 0) return;
  // index + n * (1 + leap) must stay a 64-bit value; the last point's index
  // is then at most index_max().
  if (leap == INDEX_END || n > (INDEX_END - index_) / (leap + 1))
    fail("faure - draw - Error!\n", "  Drawing ", n, " points from index ", index_, " with leap ", leap,
         " would move the index past ", INDEX_END, ".\n");
  if (n == 1 || leap > 0) {
    const bool rows = order == layout::rows;
    const std::size_t point_step = rows ? static_cast<std::size_t>(work_.dim) : 1;
    const std::size_t stride = rows ? 1 : static_cast<std::size_t>(n);
    for (std::uint64_t p = 0; p < n; p++) point(work_, index_ + p * (leap + 1), out + p * point_step, stride);
  } else {
    consecutive(work_, index_, n, out, order);
  }
  index_ += n * (leap + 1);
}

void faure::scramble(std::uint64_t) { fail("faure - scramble - Error!\n", "  Not available yet.\n"); }

}  // namespace ptseq
