#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/counter_random_internal.h"
#include "core/object_internal.h"
#include "halton/digits_internal.h"

namespace ptseq {

namespace {

// The largest double below 1: a scrambled coordinate whose rounded sum
// reaches 1 is given this instead, so that every coordinate stays in [0, 1).
const double ONE_BELOW = std::nextafter(1.0, 0.0);

// The digits of a number, least significant first, with every entry past
// the significant ones 0.
struct digits {
  uint32_t *a;
  int &count;

  void set(uint64_t n, uint32_t b, int positions) {
    count = 0;
    while (n != 0) {
      a[count++] = static_cast<uint32_t>(n % b);
      n /= b;
    }
    std::fill(a + count, a + positions, 0u);
  }

  // Adds the number step holds, digit by digit with carry; the sum must have
  // no more digits than the array has room for.
  void add(const uint32_t *step, int step_count, uint32_t b) {
    uint32_t carry = 0;
    int k = 0;
    for (; k < step_count; k++) {
      const uint64_t s = static_cast<uint64_t>(a[k]) + step[k] + carry;
      carry = s >= b ? 1u : 0u;
      a[k] = static_cast<uint32_t>(carry != 0 ? s - b : s);
    }
    for (; carry != 0; k++) {
      carry = a[k] + 1 == b ? 1u : 0u;
      a[k] = carry != 0 ? 0u : a[k] + 1;
    }
    count = std::max(count, std::max(step_count, k));
  }
};

// Coordinate of the kept digits: the same sums as radical_inverse and
// mirrored_inverse, and the scrambled sum.
struct plain_value {
  const double *w;
  double operator()(const uint32_t *a, int count) const {
    double r = 0.0;
    for (int k = 0; k < count; k++) r = static_cast<double>(a[k]) * w[k] + r;
    return r;
  }
};

struct mirrored_value {
  const double *w;
  uint32_t b;
  double operator()(const uint32_t *a, int count) const {
    double s = 0.0;
    for (int k = 0; k < count; k++) {
      const uint32_t keep = 0u - static_cast<uint32_t>(a[k] != 0);  // all ones unless the digit is 0
      s = s + static_cast<double>((b - a[k]) & keep) * w[k];
    }
    return s;
  }
};

// Positions past the number's digits hold the permuted zero, summed in
// tail; the digits are added from the most significant (smallest weight) on.
struct scrambled_value {
  const double *w;
  const double *tail;
  const std::uint16_t *permutation;
  uint32_t b;
  double operator()(const uint32_t *a, int count) const {
    double r = tail[count];
    for (int k = count - 1; k >= 0; k--) r = static_cast<double>(permutation[k * b + a[k]]) * w[k] + r;
    return r < 1.0 ? r : ONE_BELOW;
  }
};

// n values of one dimension at out[j * stride], advancing the digits by
// step after each value, and after the last one only when advance_last.
template <typename Value>
void run(digits d, const uint32_t *step, int step_count, uint32_t b, std::uint64_t n, bool advance_last,
         double *out, std::size_t stride, Value value) {
  for (std::uint64_t j = 0; j < n; j++) {
    out[j * stride] = value(d.a, d.count);
    if (j + 1 < n || advance_last) d.add(step, step_count, b);
  }
}

void run_dimension(const digit_tables &t, int d, digits a, const uint32_t *step, int step_count,
                   std::uint64_t n, bool advance_last, double *out, std::size_t stride) {
  const uint32_t b = static_cast<uint32_t>(t.bases[d]);
  const double *w = t.weights.data() + t.runs[d];
  if (t.scrambled) {
    const scrambled_value value{w, t.tails.data() + t.runs[d] + d,
                                t.permutations.data() + t.permutation_runs[d], b};
    run(a, step, step_count, b, n, advance_last, out, stride, value);
  } else if (t.map == digit_map::mirrored) {
    run(a, step, step_count, b, n, advance_last, out, stride, mirrored_value{w, b});
  } else {
    run(a, step, step_count, b, n, advance_last, out, stride, plain_value{w});
  }
}

// Points per block of a row-major draw: a block of rows stays in cache while
// every dimension writes its coordinates into it.
constexpr std::uint64_t BLOCK_VALUES = 32768;

}  // namespace

int digit_positions(int b) {
  int k = 0;
  for (uint64_t rest = UINT64_MAX; rest != 0; rest /= static_cast<uint64_t>(b)) k++;
  return k;
}

void build_digit_tables(digit_tables &t, std::vector<int> bases, digit_map map) {
  t.bases = std::move(bases);
  t.map = map;
  for (int b : t.bases) {
    t.divide.emplace_back(static_cast<uint32_t>(b));
    t.runs.push_back(t.weights.size());
    t.positions.push_back(digit_positions(b));
    append_digit_weights(b, t.weights, UINT64_MAX);
  }
}

void scramble_digit_tables(digit_tables &t, std::uint64_t seed, const char *who) {
  const int dims = static_cast<int>(t.bases.size());
  for (int d = 0; d < dims; d++) {
    if (t.bases[d] > SCRAMBLE_BASE_MAX) {
      fail(who, " - scramble - Error!\n  Scrambling takes bases up to ", SCRAMBLE_BASE_MAX, ".\n  But base[",
           d, "] = ", t.bases[d], "\n");
    }
  }
  std::vector<std::uint16_t> permutations;
  std::vector<std::size_t> permutation_runs;
  std::vector<double> tails;
  std::vector<std::uint16_t> p;
  for (int d = 0; d < dims; d++) {
    const int b = t.bases[d];
    const int positions = t.positions[d];
    const double *w = t.weights.data() + t.runs[d];
    permutation_runs.push_back(permutations.size());
    for (int k = 0; k < positions; k++) {
      counter_random random(seed, 64 * static_cast<std::uint64_t>(d) + static_cast<std::uint64_t>(k));
      p.resize(static_cast<std::size_t>(b));
      std::iota(p.begin(), p.end(), std::uint16_t{0});
      for (int i = b - 1; i >= 1; i--) std::swap(p[i], p[random.below(static_cast<std::uint64_t>(i) + 1)]);
      for (int a = 0; a < b; a++) {
        const int digit = t.map == digit_map::mirrored && a != 0 ? b - a : a;
        permutations.push_back(p[digit]);
      }
    }
    // tail[m] for m = positions down to 0, the smallest weight first.
    std::vector<double> tail(static_cast<std::size_t>(positions) + 1, 0.0);
    for (int m = positions - 1; m >= 0; m--) {
      const std::uint16_t zero = permutations[permutation_runs[d] + static_cast<std::size_t>(m) * b];
      tail[m] = static_cast<double>(zero) * w[m] + tail[m + 1];
    }
    tails.insert(tails.end(), tail.begin(), tail.end());
  }
  t.permutations = std::move(permutations);
  t.permutation_runs = std::move(permutation_runs);
  t.tails = std::move(tails);
  t.scrambled = true;
  t.scramble_seed = seed;
}

double radical_inverse(const digit_tables &t, int d, uint32_t n) {
  const fixed_divisor &divide = t.divide[d];
  const double *x = t.weights.data() + t.runs[d];
  double r = 0.0;
  while (n != 0) {
    const uint32_t quotient = divide.quotient(n);
    const uint32_t digit = n - quotient * divide.divisor;
    r = static_cast<double>(digit) * *x++ + r;
    n = quotient;
  }
  return r;
}

// A zero digit adds 0.0, which leaves the sum unchanged bit for bit and
// spares a branch that the digits would make unpredictable.
double mirrored_inverse(const digit_tables &t, int d, uint32_t n) {
  const fixed_divisor &divide = t.divide[d];
  const double *x = t.weights.data() + t.runs[d];
  double s = 0.0;
  for (; n > 0; x++) {
    const uint32_t quotient = divide.quotient(n);
    const uint32_t a = n - quotient * divide.divisor;
    n = quotient;
    const uint32_t keep = 0u - static_cast<uint32_t>(a != 0);  // all ones unless a is 0
    const uint32_t mirrored = (divide.divisor - a) & keep;
    s = s + static_cast<double>(static_cast<int>(mirrored)) * *x;
  }
  return s;
}

void fill_points(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step,
                 std::uint64_t n, double *out, layout order) {
  if (n == 0) return;
  const int dims = static_cast<int>(t.bases.size());
  const std::size_t room = t.weights.size();
  std::vector<uint32_t> number(room), step_digits(room);
  std::vector<int> count(dims), step_count(dims);
  for (int d = 0; d < dims; d++) {
    const uint32_t b = static_cast<uint32_t>(t.bases[d]);
    digits{number.data() + t.runs[d], count[d]}.set(first[d], b, t.positions[d]);
    digits{step_digits.data() + t.runs[d], step_count[d]}.set(step[d], b, t.positions[d]);
  }
  const std::uint64_t udims = static_cast<std::uint64_t>(dims);
  const std::uint64_t block =
      order == layout::columns ? n : std::max<std::uint64_t>(16, BLOCK_VALUES / udims);
  for (std::uint64_t start = 0; start < n; start += block) {
    const std::uint64_t length = std::min(block, n - start);
    const bool advance_last = start + length < n;
    for (int d = 0; d < dims; d++) {
      const std::size_t ud = static_cast<std::size_t>(d);
      double *o = order == layout::columns ? out + ud * n + start : out + start * udims + ud;
      const std::size_t stride = order == layout::columns ? 1 : dims;
      run_dimension(t, d, digits{number.data() + t.runs[d], count[d]}, step_digits.data() + t.runs[d],
                    step_count[d], length, advance_last, o, stride);
    }
  }
}

void fill_dimension(const digit_tables &t, int d, std::uint64_t first, std::uint64_t step, std::uint64_t n,
                    double *out, std::size_t stride) {
  if (n == 0) return;
  const int positions = t.positions[d];
  const uint32_t b = static_cast<uint32_t>(t.bases[d]);
  std::vector<uint32_t> number(static_cast<std::size_t>(positions)), step_digits(number.size());
  int count = 0, step_count = 0;
  digits{number.data(), count}.set(first, b, positions);
  digits{step_digits.data(), step_count}.set(step, b, positions);
  run_dimension(t, d, digits{number.data(), count}, step_digits.data(), step_count, n, false, out, stride);
}

}  // namespace ptseq
