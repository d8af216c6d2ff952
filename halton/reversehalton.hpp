// Reverse Halton generator objects: coordinate d of point k mirrors the
// base-b digits of k (b = bases()[d]), each nonzero digit a replaced by
// b - a, with the digits of a 64-bit index.
//
// Memory per dimension as for halton (halton.hpp), less its offsets and
// steps: about 32 bytes unscrambled, the same scrambled tables and bound.
#ifndef PTSEQ_HALTON_REVERSEHALTON_HPP
#define PTSEQ_HALTON_REVERSEHALTON_HPP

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

class PTSEQ_API reverse_halton {
 public:
  // An empty vector means the first dim primes (in any dimension);
  // otherwise dim bases, each at least 2. Refusals throw ptseq::error
  // (bad_parameter) naming dim or bases.
  explicit reverse_halton(int dim, std::vector<int> bases = {});

  int dim() const;
  const std::vector<int> &bases() const;
  std::uint64_t index() const;
  // The largest index a point may have: 2^64 - 2.
  std::uint64_t index_max() const;
  range_limits limits() const;
  // As halton::seek and halton::reset.
  void seek(std::uint64_t index);
  void reset();
  // As halton::draw.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // As halton::scramble, with the mirrored digit (b - a for a nonzero digit
  // a) in place of a: pi_k((b - a_k) mod b).
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  std::uint64_t seed() const;

 private:
  // The engine's tables, for the process-wide module, which draws its
  // instance by 32-bit rules (not exported).
  friend const digit_tables &digits_of(const reverse_halton &g);
  struct tables;
  std::shared_ptr<const tables> tables_;
  std::uint64_t index_ = 0;
  // Where the last bulk draw left the digits, for a draw that goes on from
  // there; changed only while this object alone holds it (copies share it
  // until either draws).
  std::shared_ptr<kept_cursors> cache_;
};

}  // namespace ptseq

#endif
