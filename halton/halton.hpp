// Halton generator objects: coordinate d of point k is the radical inverse,
// in base bases()[d], of seeds()[d] + k * leaps()[d], with the digits of a
// 64-bit index. Any number of independent objects, with bulk draws.
#ifndef PTSEQ_HALTON_HALTON_HPP
#define PTSEQ_HALTON_HALTON_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object.hpp"

namespace ptseq {

// The digits an object keeps between bulk draws (internal).
struct kept_cursors;

class PTSEQ_API halton {
 public:
  // Empty vectors mean the defaults: bases 0 (a zero base becomes the
  // (d + 1)-th prime, as halton_start does), seeds 0, leaps 1. Otherwise
  // each holds dim entries, checked as halton_start checks them, in its
  // order: what halton_start refuses, the constructor refuses by throwing
  // ptseq::error with the text halton_start reports (seeds, being unsigned,
  // are never negative). A vector of another length is refused too.
  explicit halton(int dim, std::vector<int> bases = {}, std::vector<std::uint64_t> seeds = {},
                  std::vector<std::uint64_t> leaps = {});

  int dim() const;
  const std::vector<int> &bases() const;  // zeros replaced by primes
  const std::vector<std::uint64_t> &seeds() const;
  const std::vector<std::uint64_t> &leaps() const;
  // The index k of the next point drawn.
  std::uint64_t index() const;
  // The largest index a point may have: the least, over the dimensions, of
  // the largest k with seeds()[d] + k * leaps()[d] below 2^64 (and at most
  // 2^64 - 2, so that the index after it is a 64-bit number).
  std::uint64_t index_max() const;
  // Positions the object at index (at most index_max() + 1); throws beyond.
  void seek(std::uint64_t index);
  // Back to index 0 (a scrambling is kept).
  void reset();

  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout) and moves the index past them by
  // n * (1 + leap). Throws, writing nothing, when the last of them would be
  // past index_max() or the index after them would leave the 64-bit range.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);

  // From now on, draws use random digit permutations (one uniformly random
  // permutation of 0 ... b - 1 per dimension and digit position) made from
  // seed. The index is kept. Every digit position a 64-bit number has in
  // base b is permuted (64 in base 2, 41 in base 3, ...), the permuted
  // zeros above the number's digits included, and the digits below the last
  // of those positions are cut: a coordinate is
  //   sum over k = 1 ... K of pi_k(a_k) * w_k,
  // with a_k the k-th digit of seed + index * leap (least significant first),
  // pi_k the permutation of position k, w_k = 1 / b, w_k / b, ... as the
  // unscrambled sum forms them, summed from k = K down to 1; a sum that
  // rounds to 1 becomes the largest double below 1. Permutation k (from 0)
  // of dimension d (from 0) is the Fisher-Yates shuffle of 0 ... b - 1 by
  // ptseq's counter-based generator on stream 64 * d + k: for i = b - 1 down
  // to 1, swap entries i and below(i + 1). Bases above 65536 are refused.
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  // The seed of the scrambling in use (0 while not scrambled).
  std::uint64_t scramble_seed() const;

 private:
  friend struct halton_module;  // the process-wide module draws its instance by 32-bit rules
  struct tables;                // read-only after construction, shared by copies
  std::shared_ptr<const tables> tables_;
  std::uint64_t index_ = 0;
  // Where the last bulk draw left the digits, for a draw that goes on from
  // there; changed only while this object alone holds it (copies share it
  // until either draws).
  std::shared_ptr<kept_cursors> cache_;
};

}  // namespace ptseq

#endif
