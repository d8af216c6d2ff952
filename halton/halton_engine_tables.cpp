// The engine's tables: what a generator builds once from its bases (digit
// weights, one run per distinct base), the process-wide low-digit sums, and
// the digit permutations of a scrambling.
#include <algorithm>
#include <mutex>
#include <numeric>
#include <vector>

#include "core/counter_random_internal.h"
#include "core/report_internal.h"
#include "halton/halton_engine_internal.h"

namespace ptseq {

namespace {

// The unscrambled sums run from the least significant digit up. Their first
// LOW digits form a number below b^LOW <= LOW_TABLE_MAX, and the sum over
// them is read from a table of every such number's sum, formed by the same
// operations; only bases up to LOW_BASE_MAX have one (LOW >= 2).
constexpr std::uint64_t LOW_TABLE_MAX = 4096;
constexpr int LOW_BASE_MAX = 64;
// The scrambled sums run from the most significant digit down, so their
// last digits (the low ones) come after the high ones: a table holds the
// terms of the low digits of every low number below b^LOW <= this.
constexpr std::uint64_t SCRAMBLED_LOW_TABLE_MAX = 64;

// The scrambled low digits of base b: their count, and the low numbers
// (b^count) of the table of their terms, 1 and b for a base without one.
int scrambled_low_digits(std::uint64_t b, std::uint64_t &size) {
  int low = 1;
  size = b;
  if (b > SCRAMBLED_LOW_TABLE_MAX) return low;
  while (size * b <= SCRAMBLED_LOW_TABLE_MAX) {
    size *= b;
    low++;
  }
  return low;
}

// The unscrambled sum over the first LOW digits of every number below b^LOW,
// for a base that has such a table (LOW = 1 otherwise, and no table).
low_sums make_low_sums(int b, digit_map map) {
  low_sums l;
  std::uint64_t size = static_cast<std::uint64_t>(b);
  if (b > LOW_BASE_MAX) return l;
  while (size * static_cast<std::uint64_t>(b) <= LOW_TABLE_MAX) {
    size *= static_cast<std::uint64_t>(b);
    l.digits++;
  }
  if (l.digits == 1) return l;
  std::vector<double> w;
  append_digit_weights(b, w, UINT64_MAX);
  const uint32_t ub = static_cast<uint32_t>(b);
  l.sums.reserve(size);
  for (std::uint64_t x = 0; x < size; x++) {
    double r = 0.0;
    std::uint64_t rest = x;
    for (int k = 0; k < l.digits; k++, rest /= ub) {
      const uint32_t a = static_cast<uint32_t>(rest % ub);
      if (map == digit_map::mirrored) {
        r = r + digit_value(mirrored_digit(a, ub)) * w[k];
      } else {
        r = digit_value(a) * w[k] + r;
      }
    }
    l.sums.push_back(r);
  }
  return l;
}

// What depends on the base alone: its weights run and digit count, made on
// its first dimension.
struct base_entry {
  std::size_t run = 0;
  int positions = 0;
};

// The entries of the distinct bases of one construction, in an open
// addressing table kept at most half full (a base is at least 2, so 0 marks
// a free slot); it grows with the distinct bases, not with the dimensions.
class base_entries {
 public:
  base_entries() { resize(16); }

  base_entry of(digit_tables &t, int b) {
    std::size_t at = slot(b);
    if (keys_[at] == b) return values_[at];
    if (2 * (count_ + 1) > keys_.size()) {
      resize(2 * keys_.size());
      at = slot(b);
    }
    keys_[at] = b;
    count_++;
    values_[at].run = t.weights.size();
    append_digit_weights(b, t.weights, UINT64_MAX);
    values_[at].positions = static_cast<int>(t.weights.size() - values_[at].run);
    return values_[at];
  }

 private:
  // Where b is, or the free slot where it goes.
  std::size_t slot(int b) const {
    std::size_t at = (static_cast<std::size_t>(b) * 0x9E3779B97F4A7C15ull >> 24) & (keys_.size() - 1);
    while (keys_[at] != 0 && keys_[at] != b) at = (at + 1) & (keys_.size() - 1);
    return at;
  }

  void resize(std::size_t slots) {
    std::vector<int> keys(slots, 0);
    std::vector<base_entry> values(slots);
    keys.swap(keys_);
    values.swap(values_);
    for (std::size_t k = 0; k < keys.size(); k++) {
      if (keys[k] == 0) continue;
      const std::size_t at = slot(keys[k]);
      keys_[at] = keys[k];
      values_[at] = values[k];
    }
  }

  std::vector<int> keys_;
  std::vector<base_entry> values_;
  std::size_t count_ = 0;
};

}  // namespace

int digit_positions(int b) {
  int k = 0;
  for (uint64_t rest = UINT64_MAX; rest != 0; rest /= static_cast<uint64_t>(b)) k++;
  return k;
}

const low_sums &low_sums_of(int b, digit_map map) {
  static const low_sums none;
  if (b > LOW_BASE_MAX) return none;
  static std::once_flag made[2][LOW_BASE_MAX + 1];
  static low_sums tables[2][LOW_BASE_MAX + 1];
  const int m = map == digit_map::mirrored ? 1 : 0;
  std::call_once(made[m][b], [&] { tables[m][b] = make_low_sums(b, map); });
  return tables[m][b];
}

void build_digit_tables(digit_tables &t, std::vector<int> bases, digit_map map) {
  t.bases = std::move(bases);
  t.map = map;
  const std::size_t dims = t.bases.size();
  t.divide.reserve(dims);
  t.runs.reserve(dims);
  t.positions.reserve(dims);
  base_entries known;
  for (int b : t.bases) {
    const base_entry e = known.of(t, b);
    t.divide.emplace_back(static_cast<uint32_t>(b));
    t.runs.push_back(e.run);
    t.positions.push_back(e.positions);
  }
}

std::size_t scrambled_bytes(const digit_tables &t) {
  std::size_t bytes = 0;
  for (std::size_t d = 0; d < t.bases.size(); d++) {
    const std::uint64_t b = static_cast<std::uint64_t>(t.bases[d]);
    const std::size_t positions = static_cast<std::size_t>(t.positions[d]);
    std::uint64_t size = 0;
    const int low = scrambled_low_digits(b, size);
    bytes += positions * b * sizeof(std::uint16_t) + (positions + 1) * sizeof(double) +
             (low > 1 ? size * static_cast<std::size_t>(low) * sizeof(double) : 0) +
             cursor_bytes(t.positions[d]);
  }
  return bytes;
}

void scramble_digit_tables(digit_tables &t, std::uint64_t seed) {
  const int dims = static_cast<int>(t.bases.size());
  for (int d = 0; d < dims; d++) {
    if (t.bases[d] > SCRAMBLE_BASE_MAX) {
      throw error(
          errc::no_memory, "bases",
          compose("scrambling takes bases up to ", SCRAMBLE_BASE_MAX, ", whose digit permutations fit ",
                  "in memory (got bases[", d, "] = ", t.bases[d], ")"));
    }
  }
  // Bases up to SCRAMBLE_BASE_MAX, so the sum cannot wrap.
  const std::size_t bytes = scrambled_bytes(t);
  if (bytes > SCRAMBLE_BYTES_MAX) {
    const std::size_t mb = std::size_t{1} << 20;
    throw error(errc::no_memory, "bases",
                compose("scrambling these ", dims, " dimensions needs ", (bytes + mb - 1) / mb,
                        " MB of digit permutations, more than the ", SCRAMBLE_BYTES_MAX / mb,
                        " MB a generator may hold; scramble fewer dimensions or smaller bases (base b ",
                        "takes about 2 * b bytes per digit position and dimension)"));
  }
  // Reserved to their size, so that no growth holds two copies at once.
  std::size_t entries = 0, tail_entries = 0;
  for (int d = 0; d < dims; d++) {
    entries += static_cast<std::size_t>(t.positions[d]) * static_cast<std::size_t>(t.bases[d]);
    tail_entries += static_cast<std::size_t>(t.positions[d]) + 1;
  }
  std::vector<std::uint16_t> permutations;
  permutations.reserve(entries);
  std::vector<std::size_t> permutation_runs;
  std::vector<double> tails;
  tails.reserve(tail_entries);
  std::vector<std::size_t> tail_runs;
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
    tail_runs.push_back(tails.size());
    tails.insert(tails.end(), tail.begin(), tail.end());
  }
  // Small bases: the terms of the first positions for every low number.
  std::vector<int> low_digits;
  std::vector<std::size_t> low_runs;
  std::vector<double> low_values;
  std::size_t low_entries = 0;
  for (int d = 0; d < dims; d++) {
    std::uint64_t size = 0;
    const int low = scrambled_low_digits(static_cast<std::uint64_t>(t.bases[d]), size);
    if (low > 1) low_entries += size * static_cast<std::size_t>(low);
  }
  low_values.reserve(low_entries);
  for (int d = 0; d < dims; d++) {
    const std::uint64_t b = static_cast<std::uint64_t>(t.bases[d]);
    std::uint64_t size = 0;
    const int low = scrambled_low_digits(b, size);
    low_digits.push_back(low);
    low_runs.push_back(low_values.size());
    if (low == 1) continue;
    const double *w = t.weights.data() + t.runs[d];
    for (std::uint64_t x = 0; x < size; x++) {
      std::uint64_t rest = x;
      for (int k = 0; k < low; k++, rest /= b) {
        const std::uint16_t digit = permutations[permutation_runs[d] + k * b + rest % b];
        low_values.push_back(static_cast<double>(digit) * w[k]);
      }
    }
  }
  t.permutations = std::move(permutations);
  t.permutation_runs = std::move(permutation_runs);
  t.tails = std::move(tails);
  t.tail_runs = std::move(tail_runs);
  t.scrambled_low_digits = std::move(low_digits);
  t.scrambled_low_runs = std::move(low_runs);
  t.scrambled_low_values = std::move(low_values);
  t.scrambled = true;
  t.seed = seed;
}

}  // namespace ptseq
