// The scrambling tables of Faure generators: the matrices and shifts drawn
// from the counter-based generator, packed, and shared by every object of
// the same dimension, base and seed while one of them lives (the threads of
// a front door that scramble their own copies alike hold one set).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <tuple>
#include <vector>

#include "core/counter_random_internal.h"
#include "faure/faure_engine_internal.h"

namespace {

using ptseq::detail::faure_scramble_tables;

// The bytes of one entry below q: 1, 2 or 4.
std::size_t entry_bytes(int base) {
  if (base <= 256) return 1;
  if (base <= 65536) return 2;
  return 4;
}

// Coordinate d's matrix row by row, then its shift, into out[0 .. stride).
template <typename Entry>
void draw_coordinate(std::uint64_t seed, std::size_t d, std::uint64_t uq, int k, Entry *out) {
  ptseq::counter_random entries(seed, 2 * d), shift(seed, 2 * d + 1);
  Entry *at = out;
  for (int j = 0; j < k; j++) {
    for (int c = 0; c < j; c++) *at++ = static_cast<Entry>(entries.below(uq));
    std::uint64_t diagonal;
    do {
      diagonal = entries.below(uq);
    } while (std::gcd(diagonal, uq) != 1);
    *at++ = static_cast<Entry>(diagonal);
  }
  for (int j = 0; j < k; j++) *at++ = static_cast<Entry>(shift.below(uq));
}

template <typename Entry>
void fill(std::vector<Entry> &table, int dim, int base, std::uint64_t seed, int k, std::size_t stride) {
  table.resize(static_cast<std::size_t>(dim) * stride);
  const std::uint64_t uq = static_cast<std::uint64_t>(base);
  for (std::size_t d = 0; d < static_cast<std::size_t>(dim); d++)
    draw_coordinate(seed, d, uq, k, table.data() + d * stride);
}

faure_scramble_tables make_tables(int dim, int base, std::uint64_t seed) {
  faure_scramble_tables t;
  t.digits = ptseq::detail::faure_scramble_digits(base);
  const std::size_t stride = t.stride();
  switch (entry_bytes(base)) {
    case 1:
      fill(t.narrow, dim, base, seed, t.digits, stride);
      break;
    case 2:
      fill(t.middle, dim, base, seed, t.digits, stride);
      break;
    default:
      fill(t.wide, dim, base, seed, t.digits, stride);
  }
  return t;
}

// The live tables by dimension, base and seed.
using table_key = std::tuple<int, int, std::uint64_t>;

struct table_cache {
  std::mutex mutex;
  std::map<table_key, std::weak_ptr<const faure_scramble_tables>> live;
};

table_cache &cache() {
  static table_cache instance;
  return instance;
}

}  // namespace

namespace ptseq {
namespace detail {

int faure_scramble_digits(int base) {
  const std::uint64_t uq = static_cast<std::uint64_t>(base);
  int k = 1;
  for (std::uint64_t power = uq; power < FAURE_SCRAMBLE_RESOLUTION; k++)
    power = power > FAURE_SCRAMBLE_RESOLUTION / uq ? FAURE_SCRAMBLE_RESOLUTION : power * uq;
  return k;
}

std::uint64_t faure_table_bytes(int dim, int base) {
  const std::uint64_t k = static_cast<std::uint64_t>(faure_scramble_digits(base));
  return static_cast<std::uint64_t>(dim) * (k * (k + 1) / 2 + k) * entry_bytes(base);
}

std::shared_ptr<const faure_scramble_tables> faure_tables_for(int dim, int base, std::uint64_t seed) {
  const table_key key{dim, base, seed};
  table_cache &c = cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    auto found = c.live.find(key);
    if (found != c.live.end()) {
      if (auto tables = found->second.lock()) return tables;
    }
  }
  // Made outside the lock, so that other scramblings go on meanwhile; a
  // thread that made the same tables first wins.
  auto made = std::make_shared<const faure_scramble_tables>(make_tables(dim, base, seed));
  std::lock_guard<std::mutex> lock(c.mutex);
  for (auto it = c.live.begin(); it != c.live.end();) it = it->second.expired() ? c.live.erase(it) : ++it;
  std::weak_ptr<const faure_scramble_tables> &slot = c.live[key];
  if (auto tables = slot.lock()) return tables;
  slot = made;
  return made;
}

}  // namespace detail
}  // namespace ptseq
