// The random numbers of randomized (scrambled) points. They must be the same
// on every platform and in every interface, so they come from a counter-based
// generator of our own rather than from std:: distributions, whose output
// differs between standard libraries.
//
// Word k of stream s under seed S is
//   mix(mix(mix(S) ^ s) ^ k),
// where mix is the SplitMix64 finaliser
//   z += 0x9e3779b97f4a7c15; z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
//   z = (z ^ (z >> 27)) * 0x94d049bb133111eb; z ^= z >> 31,
// all in unsigned 64-bit arithmetic. A generator gives each independent part
// of its randomization (a dimension, a digit position) its own stream number,
// so the words of one part do not depend on how many another part used.
#ifndef PTSEQ_CORE_COUNTER_RANDOM_INTERNAL_H
#define PTSEQ_CORE_COUNTER_RANDOM_INTERNAL_H

#include <cstdint>

namespace ptseq {

constexpr std::uint64_t splitmix64(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Successive words of one stream.
class counter_random {
 public:
  counter_random(std::uint64_t seed, std::uint64_t stream) : key_(splitmix64(splitmix64(seed) ^ stream)) {}

  std::uint64_t next() { return splitmix64(key_ ^ counter_++); }

  // Uniform in 0 ... m - 1 (m >= 1), by rejection of the words below
  // 2^64 mod m so that every residue is equally likely.
  std::uint64_t below(std::uint64_t m) {
    const std::uint64_t threshold = (0 - m) % m;
    for (;;) {
      const std::uint64_t x = next();
      if (x >= threshold) return x % m;
    }
  }

 private:
  std::uint64_t key_;
  std::uint64_t counter_ = 0;
};

}  // namespace ptseq

#endif
