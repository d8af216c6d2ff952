// One point after another at consecutive indices, in any number of
// dimensions: the modules' runs of one-point calls.
#include <algorithm>
#include <cmath>
#include <functional>

#include "halton/halton_engine_internal.h"

namespace ptseq {

namespace {

const double ONE_BELOW = std::nextafter(1.0, 0.0);

// The digits of x in base b, least significant first, into a (room enough).
int set_digits(std::uint64_t x, std::uint32_t b, std::uint32_t *a) {
  int count = 0;
  for (; x != 0; x /= b) a[count++] = static_cast<std::uint32_t>(x % b);
  return count;
}

// The base-b digits of the numbers up to INT32_MAX / size.
int digits_below(std::uint64_t size, std::uint32_t b) {
  int count = 0;
  for (std::uint64_t x = static_cast<std::uint64_t>(INT32_MAX) / size; x != 0; x /= b) count++;
  return count;
}

}  // namespace

std::size_t point_run::bytes(const digit_tables &t) {
  std::size_t total = 0;
  for (std::size_t d = 0; d < t.bases.size(); d++) {
    const std::uint32_t b = static_cast<std::uint32_t>(t.bases[d]);
    const low_sums &l = low_sums_of(static_cast<int>(b), t.map);
    std::uint64_t size = 1;
    for (int k = 0; k < l.digits; k++) size *= b;
    const std::size_t room = static_cast<std::size_t>(digits_below(size, b));
    // Its state and place in the order, its digits, its step's and its terms.
    total += sizeof(dimension) + sizeof(std::uint32_t) + room * (2 * sizeof(std::uint32_t) + sizeof(double));
  }
  return total;
}

point_run::point_run(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step)
    : t_(t), dims_(t.bases.size()), state_(dims_), order_(dims_) {
  std::size_t room_total = 0;
  for (std::size_t d = 0; d < dims_; d++) {
    dimension &s = state_[d];
    s.b = static_cast<std::uint32_t>(t.bases[d]);
    const low_sums &l = low_sums_of(static_cast<int>(s.b), t.map);
    s.low_digits = l.digits;
    s.sums = l.sums.empty() ? nullptr : l.sums.data();
    s.w0 = t.weights[t.runs[d]];
    std::uint64_t size = 1;
    for (int k = 0; k < l.digits; k++) size *= s.b;
    s.size = static_cast<std::uint32_t>(size);
    s.low = static_cast<std::uint32_t>(first[d] % size);
    s.low_step = static_cast<std::uint32_t>(step[d] % size);
    s.at = static_cast<std::uint32_t>(room_total);
    s.room = digits_below(size, s.b);
    room_total += static_cast<std::size_t>(s.room);
  }
  digits_.assign(room_total, 0);
  step_digits_.assign(room_total, 0);
  terms_.assign(room_total, 0.0);
  for (std::size_t d = 0; d < dims_; d++) {
    dimension &s = state_[d];
    s.count = set_digits(first[d] / s.size, s.b, digits_.data() + s.at);
    s.step_count = set_digits(step[d] / s.size, s.b, step_digits_.data() + s.at);
    set_terms(static_cast<std::uint32_t>(d));
  }
  k_ = 0;
  next_.push_back({UINT32_MAX, 0});
  for (std::size_t d = 0; d < dims_; d++) schedule(static_cast<std::uint32_t>(d));
  regroup();
}

// The terms of dimension d's high digits, digit * weight (the mirrored
// digit for reverse Halton).
void point_run::set_terms(std::uint32_t d) {
  const dimension &s = state_[d];
  const double *w = t_.weights.data() + t_.runs[d] + s.low_digits;
  const std::uint32_t *a = digits_.data() + s.at;
  double *term = terms_.data() + s.at;
  for (int k = 0; k < s.count; k++) {
    const std::uint32_t digit = t_.map == digit_map::mirrored ? mirrored_digit(a[k], s.b) : a[k];
    term[k] = digit_value(digit) * w[k];
  }
}

// The dimensions in the order of their groups: by kind of low value, then
// by count of high terms (a counting sort, as the counts change in a run).
void point_run::regroup() {
  int count_max = 0;
  for (const dimension &s : state_) count_max = std::max(count_max, s.count);
  const std::size_t keys = 2 * static_cast<std::size_t>(count_max + 1);
  auto key = [count_max](const dimension &s) {
    return static_cast<std::size_t>(s.sums != nullptr ? 0 : count_max + 1) +
           static_cast<std::size_t>(s.count);
  };
  std::vector<std::size_t> begin(keys + 1, 0);
  for (const dimension &s : state_) begin[key(s) + 1]++;
  for (std::size_t k = 0; k < keys; k++) begin[k + 1] += begin[k];
  groups_.clear();
  for (std::size_t k = 0; k < keys; k++) {
    if (begin[k] == begin[k + 1]) continue;
    const int count = static_cast<int>(k % static_cast<std::size_t>(count_max + 1));
    groups_.push_back({begin[k], begin[k + 1], count, k <= static_cast<std::size_t>(count_max)});
  }
  for (std::size_t d = 0; d < dims_; d++) order_[begin[key(state_[d])]++] = static_cast<std::uint32_t>(d);
  stale_ = false;
}

// Points k ... k + m - 1 of dimension s, which does not wrap before the
// last of them (its low part moves by its low step from one to the next),
// point j at o[j * stride].
template <int Count, bool Tables, bool Mirrored>
void point_run::values(const dimension &s, const double *term, std::uint32_t k, int count, double *o,
                       std::uint32_t m, std::size_t stride) {
  if (Count >= 0) count = Count;
  // In locals: the stores to o could otherwise alias them.
  const std::uint32_t step = s.low_step, b = s.b;
  const double w0 = s.w0;
  const double *sums = s.sums;
  double fixed[Count > 0 ? Count : 1];
  for (int i = 0; i < Count; i++) fixed[i] = term[i];
  std::uint32_t low = s.low + (k - s.origin) * step;
  for (std::uint32_t j = 0; j < m; j++, low += step, o += stride) {
    double r;
    if (Tables) {
      r = sums[low];
    } else if (Mirrored) {
      const std::uint32_t keep = 0u - static_cast<std::uint32_t>(low != 0);  // all ones unless low is 0
      r = digit_value((b - low) & keep) * w0;
    } else {
      r = digit_value(low) * w0;
    }
    if (Count >= 0) {
      for (int i = 0; i < Count; i++) r = r + fixed[i];
    } else {
      for (int i = 0; i < count; i++) r = r + term[i];
    }
    *o = std::min(r, ONE_BELOW);
  }
}

// The same with the loop of the dimension's count of high terms.
template <bool Tables, bool Mirrored>
void point_run::values_of(const dimension &s, const double *term, std::uint32_t k, double *o, std::uint32_t m,
                          std::size_t stride) {
  switch (s.count) {
    case 0:
      values<0, Tables, Mirrored>(s, term, k, 0, o, m, stride);
      break;
    case 1:
      values<1, Tables, Mirrored>(s, term, k, 1, o, m, stride);
      break;
    case 2:
      values<2, Tables, Mirrored>(s, term, k, 2, o, m, stride);
      break;
    default:
      values<-1, Tables, Mirrored>(s, term, k, s.count, o, m, stride);
  }
}

// Points k_ ... k_ + m - 1 of the group's dimensions, point j at out +
// j * stride; none of them wraps before point k_ + m - 1.
template <int Count, bool Tables, bool Mirrored>
void point_run::draw_group(const group &g, double *out, std::uint32_t m, std::size_t stride) const {
  const dimension *state = state_.data();
  const double *terms = terms_.data();
  for (std::size_t p = g.begin; p < g.end; p++) {
    const std::uint32_t d = order_[p];
    const dimension &s = state[d];
    values<Count, Tables, Mirrored>(s, terms + s.at, k_, g.count, out + d, m, stride);
  }
}

// The same for every dimension that is not moving, in their order (which
// needs no groups: the counts of neighbouring dimensions mostly agree).
void point_run::draw_dimensions(double *out, std::uint32_t m) const {
  const bool mirrored = t_.map == digit_map::mirrored;
  const double *terms = terms_.data();
  for (std::size_t d = 0; d < dims_; d++) {
    const dimension &s = state_[d];
    if (s.moving) continue;
    if (s.sums != nullptr) {
      values_of<true, false>(s, terms + s.at, k_, out + d, m, dims_);
    } else if (mirrored) {
      values_of<false, true>(s, terms + s.at, k_, out + d, m, dims_);
    } else {
      values_of<false, false>(s, terms + s.at, k_, out + d, m, dims_);
    }
  }
}

template <bool Tables, bool Mirrored>
void point_run::draw_groups(const group &g, double *out, std::uint32_t m, std::size_t stride) const {
  switch (g.count) {
    case 0:
      draw_group<0, Tables, Mirrored>(g, out, m, stride);
      break;
    case 1:
      draw_group<1, Tables, Mirrored>(g, out, m, stride);
      break;
    case 2:
      draw_group<2, Tables, Mirrored>(g, out, m, stride);
      break;
    case 3:
      draw_group<3, Tables, Mirrored>(g, out, m, stride);
      break;
    default:
      draw_group<-1, Tables, Mirrored>(g, out, m, stride);
  }
}

void point_run::draw_block(double *out, std::uint32_t m, std::size_t stride) const {
  const bool mirrored = t_.map == digit_map::mirrored;
  for (const group &g : groups_) {
    if (g.tables) {
      draw_groups<true, false>(g, out, m, stride);
    } else if (mirrored) {
      draw_groups<false, true>(g, out, m, stride);
    } else {
      draw_groups<false, false>(g, out, m, stride);
    }
  }
}

void point_run::draw(double *out) {
  if (stale_) regroup();
  draw_block(out, 1, 0);
}

// Points at .. at + m - 1 of dimension d alone, which does not move
// before the last of them, point j at out[j * dims_ + d].
void point_run::draw_dimension(std::uint32_t d, std::uint32_t at, std::uint32_t m, double *out) const {
  const dimension &s = state_[d];
  const double *term = terms_.data() + s.at;
  const bool mirrored = t_.map == digit_map::mirrored;
  std::uint32_t low = s.low + (at - s.origin) * s.low_step;
  for (std::uint32_t j = 0; j < m; j++, low += s.low_step) {
    double r;
    if (s.sums != nullptr) {
      r = s.sums[low];
    } else {
      r = digit_value(mirrored ? mirrored_digit(low, s.b) : low) * s.w0;
    }
    for (int i = 0; i < s.count; i++) r = r + term[i];
    out[static_cast<std::size_t>(j) * dims_ + d] = std::min(r, ONE_BELOW);
  }
}

void point_run::draw(std::uint64_t n, double *out) {
  const std::uint32_t end = k_ + static_cast<std::uint32_t>(n);
  // The dimensions that move before the last point are drawn on their own,
  // the others one after another over all n points.
  moving_.clear();
  while (next_.front().first < end) {
    const std::uint32_t d = next_.front().second;
    std::pop_heap(next_.begin(), next_.end(), std::greater<>());
    next_.pop_back();
    moving_.push_back(d);
    state_[d].moving = true;
  }
  draw_dimensions(out, static_cast<std::uint32_t>(n));
  bool counts_changed = false;
  for (const std::uint32_t d : moving_) {
    for (std::uint32_t at = k_; at < end;) {
      const std::uint32_t stop = std::min(next_move(d), end);
      draw_dimension(d, at, stop - at, out + static_cast<std::size_t>(at - k_) * dims_);
      at = stop;
      if (at < end) counts_changed = move(d, at) || counts_changed;
    }
    state_[d].moving = false;
  }
  k_ = end;
  // Those that move at the point after the last, with the queue's.
  for (const std::uint32_t d : moving_) {
    if (next_move(d) == end) {
      counts_changed = move(d, end) || counts_changed;
    }
    schedule(d);
  }
  if (counts_changed) stale_ = true;
  if (next_.front().first == k_) move_on();
}

// The point at which dimension d moves next: its next wrap, or the next
// point when its step has high digits; UINT32_MAX when never.
std::uint32_t point_run::next_move(std::uint32_t d) const {
  const dimension &s = state_[d];
  std::uint64_t at;
  if (s.step_count != 0) {
    at = static_cast<std::uint64_t>(s.origin) + 1;
  } else if (s.low_step != 0) {
    at = static_cast<std::uint64_t>(s.origin) + (s.size - s.low + s.low_step - 1) / s.low_step;
  } else {
    return UINT32_MAX;
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(at, UINT32_MAX - 1));
}

// Puts dimension d in the queue at the point it moves next (never when it
// does not).
void point_run::schedule(std::uint32_t d) {
  const std::uint32_t at = next_move(d);
  if (at == UINT32_MAX) return;
  next_.push_back({at, d});
  std::push_heap(next_.begin(), next_.end(), std::greater<>());
}

// Dimension d's low part moved on to point `at` (it wraps at most once: at
// is at most the point of its next wrap), the carry and the step's high
// digits into its high digits; true when its count of high terms grew.
bool point_run::move(std::uint32_t d, std::uint32_t at) {
  dimension &s = state_[d];
  std::uint32_t low = s.low + (at - s.origin) * s.low_step;
  std::uint32_t carry = 0;
  if (low >= s.size) {
    low -= s.size;
    carry = 1;
  }
  s.low = low;
  s.origin = at;
  if (carry == 0 && s.step_count == 0) return false;
  const int before = s.count;
  carry_into_high(d, carry);
  return s.count != before;
}

// The dimensions whose point has come, moved on and queued again.
void point_run::move_on() {
  bool counts_changed = false;
  while (next_.front().first == k_) {
    const std::uint32_t d = next_.front().second;
    std::pop_heap(next_.begin(), next_.end(), std::greater<>());
    next_.pop_back();
    counts_changed = move(d, k_) || counts_changed;
    schedule(d);
  }
  if (counts_changed) stale_ = true;
}

bool keep_point_run(kept_cursors &kept, const std::uint64_t *first, const std::uint64_t *step,
                    std::uint64_t n) {
  const digit_tables &t = *kept.on;
  // The run keeps every number it moves to below 2^31, and its point
  // count below 2^32 - 1.
  const std::uint64_t most = static_cast<std::uint64_t>(INT32_MAX);
  std::uint64_t left = most;
  for (std::size_t d = 0; d < t.bases.size(); d++) {
    if (first[d] > most) return false;
    if (step[d] != 0) left = std::min(left, (most - first[d]) / step[d]);
  }
  if (left < n || point_run::bytes(t) > POINT_RUN_BYTES_MAX) return false;
  kept.points = std::make_unique<point_run>(t, first, step);
  kept.points_left = left;
  return true;
}

void draw_point_run(kept_cursors &kept, std::uint64_t n, double *out) {
  kept.points->draw(n, out);
  kept.points_left -= n;
}

// Adds the step's high digits plus carry to dimension d's high digits (the
// run keeps them within their room).
void point_run::carry_into_high(std::uint32_t d, std::uint32_t carry) {
  dimension &s = state_[d];
  std::uint32_t *a = digits_.data() + s.at;
  const std::uint32_t *step = step_digits_.data() + s.at;
  int k = 0;
  for (; k < s.step_count; k++) {
    const std::uint64_t sum = static_cast<std::uint64_t>(a[k]) + step[k] + carry;
    carry = sum >= s.b ? 1u : 0u;
    a[k] = static_cast<std::uint32_t>(carry != 0 ? sum - s.b : sum);
  }
  for (; carry != 0; k++) {
    carry = a[k] + 1 == s.b ? 1u : 0u;
    a[k] = carry != 0 ? 0u : a[k] + 1;
  }
  s.count = std::max(s.count, k);
  set_terms(d);
}

}  // namespace ptseq
