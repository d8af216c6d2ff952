// Halton generator objects: coordinate d of point k is the radical inverse,
// in base bases()[d], of seeds()[d] + k * leaps()[d], with the digits of a
// 64-bit index. Any number of independent objects, with bulk draws.
#ifndef PTSEQ_HALTON_HALTON_HPP
#define PTSEQ_HALTON_HALTON_HPP

#include <cstdint>
#include <vector>

#include "core/object.hpp"

namespace ptseq {

class PTSEQ_API halton {
 public:
  // Empty vectors mean the defaults: bases 0 (a zero base becomes the
  // (d + 1)-th prime, as halton_start does), seeds 0, leaps 1. Otherwise
  // each holds dim entries, checked as halton_start checks them.
  explicit halton(int dim, std::vector<int> bases = {}, std::vector<std::uint64_t> seeds = {},
                  std::vector<std::uint64_t> leaps = {});

  int dim() const;
  const std::vector<int> &bases() const;  // zeros replaced by primes
  const std::vector<std::uint64_t> &seeds() const;
  const std::vector<std::uint64_t> &leaps() const;
  // The index k of the next point drawn.
  std::uint64_t index() const;
  void seek(std::uint64_t index);
  void reset();

  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout) and moves the index past them by
  // n * (1 + leap). Throws, writing nothing, when an index would leave the
  // 64-bit range.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);

  // From now on, draws use random digit permutations (one uniformly random
  // permutation of 0 ... b - 1 per dimension and digit position) made from
  // seed. The index is kept.
  void scramble(std::uint64_t seed);
  bool scrambled() const;

  // private: state chosen by the implementation
};

}  // namespace ptseq

#endif
