// The default bases of the Halton family: the first primes, as many as a
// generator has dimensions.
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/prime_table_internal.h"
#include "halton/halton_engine_internal.h"

namespace ptseq {

namespace {

// An upper bound of the count-th prime: count (ln count + ln ln count) for
// count >= 6 (Rosser 1941), capped at 2^31 - 1, the largest prime an int holds.
std::uint64_t prime_bound(std::size_t count) {
  if (count < 6) return 13;
  const double n = static_cast<double>(count);
  const double bound = std::ceil(n * (std::log(n) + std::log(std::log(n)))) + 1.0;
  return bound >= 2147483647.0 ? 2147483647u : static_cast<std::uint64_t>(bound);
}

// The primes up to limit, by a sieve of the odd numbers.
std::vector<int> primes_up_to(std::uint64_t limit) {
  std::vector<bool> composite(limit / 2 + 1, false);  // entry i stands for 2i + 1
  std::vector<int> primes{2};
  for (std::uint64_t i = 1; 2 * i + 1 <= limit; i++) {
    if (composite[i]) continue;
    const std::uint64_t p = 2 * i + 1;
    primes.push_back(static_cast<int>(p));
    for (std::uint64_t q = p * p; q <= limit; q += 2 * p) composite[q / 2] = true;
  }
  return primes;
}

}  // namespace

std::vector<int> first_primes(std::size_t count) {
  if (count <= static_cast<std::size_t>(PRIME_MAX)) return std::vector<int>(PRIME_TABLE, PRIME_TABLE + count);
  // Sieved once up to what the largest request so far needed; a larger
  // request sieves again to its own bound.
  static std::mutex guard;
  static std::vector<int> known;
  std::lock_guard<std::mutex> lock(guard);
  if (known.size() < count) known = primes_up_to(prime_bound(count));
  return std::vector<int>(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace ptseq
