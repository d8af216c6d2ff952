// Faure generator objects: the Faure sequence in one prime base q for every
// coordinate, point k built from the base-q digits of the 64-bit index k
// (the module's seed), with as many digits as k needs.
#ifndef PTSEQ_FAURE_FAURE_HPP
#define PTSEQ_FAURE_FAURE_HPP

#include <cstdint>

#include "core/object.hpp"

namespace ptseq {

class PTSEQ_API faure {
 public:
  // base 0 means the smallest prime not below dim, as faure_start.
  explicit faure(int dim, int base = 0);

  int dim() const;
  int base() const;
  std::uint64_t index() const;
  void seek(std::uint64_t index);
  void reset();
  // As halton::draw.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // From now on, draws give the points under a random linear matrix
  // scrambling and digital shift over GF(q) made from seed.
  void scramble(std::uint64_t seed);
  bool scrambled() const;

  // private: state chosen by the implementation
};

}  // namespace ptseq

#endif
