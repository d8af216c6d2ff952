// Reverse Halton generator objects: coordinate d of point k mirrors the
// base-b digits of k (b = bases()[d]), each nonzero digit a replaced by
// b - a, with the digits of a 64-bit index.
#ifndef PTSEQ_HALTON_REVERSEHALTON_HPP
#define PTSEQ_HALTON_REVERSEHALTON_HPP

#include <cstdint>
#include <vector>

#include "core/object.hpp"

namespace ptseq {

class PTSEQ_API reverse_halton {
 public:
  // An empty vector means the first dim primes; otherwise dim bases, each
  // at least 2, as reversehalton_start checks them.
  explicit reverse_halton(int dim, std::vector<int> bases = {});

  int dim() const;
  const std::vector<int> &bases() const;
  std::uint64_t index() const;
  void seek(std::uint64_t index);
  void reset();
  // As halton::draw.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // As halton::scramble.
  void scramble(std::uint64_t seed);
  bool scrambled() const;

  // private: state chosen by the implementation
};

}  // namespace ptseq

#endif
