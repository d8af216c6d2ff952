// Halton generator objects: coordinate d of point k is the radical inverse,
// in base bases()[d], of offsets()[d] + k * steps()[d], with the digits of a
// 64-bit number. Any number of independent objects, with bulk draws.
//
// Memory per dimension of base b, with P = its digit positions (64 in base
// 2, 41 in base 3, 5 near 65536): about 48 bytes, plus 8 * P once per
// distinct base; the low-digit sums of bases up to 64 are shared by the
// whole process (at most 32 KB a base). A bulk draw keeps about 110 + 16 * P
// bytes, and unscrambled 16 more per binade its low values span (12 in
// base 2, at most 32): 1.3 KB in base 2. A scrambling adds 2 * P * b bytes of
// permutations, 8 * (P + 1) of tails and, up to base 64, at most 3 KB of
// low terms: about 5 KB in base 2, 650 KB near base 65536; one that would
// hold more than 64 MB in all is refused (no_memory).
#ifndef PTSEQ_HALTON_HALTON_HPP
#define PTSEQ_HALTON_HALTON_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object.hpp"
#include "core/range.hpp"

namespace ptseq {

// The engine's tables and the digits an object keeps between bulk draws
// (internal).
struct digit_tables;
struct kept_cursors;

class PTSEQ_API halton {
 public:
  // Empty vectors mean the defaults: bases the first dim primes (in any
  // dimension), offsets 0, steps 1 (consecutive numbers). Otherwise each
  // holds dim entries; a base 0 takes the (d + 1)-th prime, any other base
  // must be at least 2, and steps at least 1. Refusals throw ptseq::error
  // (bad_parameter) naming dim, bases, offsets or steps.
  explicit halton(int dim, std::vector<int> bases = {}, std::vector<std::uint64_t> offsets = {},
                  std::vector<std::uint64_t> steps = {});

  int dim() const;
  const std::vector<int> &bases() const;  // zeros replaced by primes
  const std::vector<std::uint64_t> &offsets() const;
  const std::vector<std::uint64_t> &steps() const;
  // The index k of the next point drawn.
  std::uint64_t index() const;
  // The largest index a point may have: the least, over the dimensions, of
  // the largest k with offsets()[d] + k * steps()[d] below 2^64 (and at most
  // 2^64 - 2, so that the end, index_max() + 1, is a 64-bit number).
  std::uint64_t index_max() const;
  // index_max() for the range rule (core/range.hpp), with no hint.
  range_limits limits() const;
  // Positions the object at index, 0 ... index_max() + 1 (the end).
  void seek(std::uint64_t index);
  // Back to index 0 (a scrambling is kept).
  void reset();

  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout) and moves the index past them,
  // as the range rule accepts and places it: a draw whose last point would
  // pass index_max() throws, writing nothing.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);

  // From now on, draws use random digit permutations (one uniformly random
  // permutation of 0 ... b - 1 per dimension and digit position) made from
  // seed. The index is kept. Every digit position a 64-bit number has in
  // base b is permuted (64 in base 2, 41 in base 3, ...), the permuted
  // zeros above the number's digits included, and the digits below the last
  // of those positions are cut: a coordinate is
  //   sum over k = 1 ... K of pi_k(a_k) * w_k,
  // with a_k the k-th digit of offset + index * step (least significant
  // first), pi_k the permutation of position k, w_k = 1 / b, w_k / b, ... as
  // the unscrambled sum forms them, summed from k = K down to 1; a sum that
  // rounds to 1 becomes the largest double below 1. Permutation k (from 0)
  // of dimension d (from 0) is the Fisher-Yates shuffle of 0 ... b - 1 by
  // ptseq's counter-based generator on stream 64 * d + k: for i = b - 1 down
  // to 1, swap entries i and below(i + 1). Bases above 65536 are refused
  // (no_memory).
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  // The seed of the scrambling in use (0 while not scrambled).
  std::uint64_t seed() const;

 private:
  // The engine's tables, for the process-wide module, which draws its
  // instance by 32-bit rules (not exported).
  friend const digit_tables &digits_of(const halton &g);
  struct tables;  // read-only after construction, shared by copies
  std::shared_ptr<const tables> tables_;
  std::uint64_t index_ = 0;
  // Where the last bulk draw left the digits, for a draw that goes on from
  // there; changed only while this object alone holds it (copies share it
  // until either draws).
  std::shared_ptr<kept_cursors> cache_;
};

}  // namespace ptseq

#endif
