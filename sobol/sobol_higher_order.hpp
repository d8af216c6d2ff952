// Higher-order Sobol points for smooth integrands: Dick's interlacing of
// order alpha (2 or 3) of a Sobol sequence in alpha * dim dimensions
// (J. Dick, "Walsh spaces containing smooth functions and quasi-Monte Carlo
// rules of arbitrary high order", SIAM J. Numer. Anal. 46 (2008); "Explicit
// constructions of quasi-Monte Carlo rules for the numerical integration of
// high-dimensional periodic functions", SIAM J. Numer. Anal. 45 (2007)).
// Coordinate j of a point takes the binary digits of coordinates
// alpha j, ..., alpha j + alpha - 1 of the Sobol point of the same index in
// turn: digit alpha (k - 1) + r of the output (from 1) is digit k of input
// coordinate alpha j + r - 1, for k = 1 ... K with K = floor(53 / alpha)
// (26 digits of each input for alpha 2, 17 for alpha 3), so a coordinate
// is an integer below 2^(alpha K) over 2^(alpha K), exact and below 1.
//
// Randomized by a digital shift of the interlaced points, which keeps their
// higher-order structure (a linear scrambling of the inputs' generating
// matrices, or of the interlaced ones, loses part of the order: on
// exp(sum x_j / j) in 4 dimensions the error then falls like n^-1.8 or
// n^-1.3 instead of n^-2.1): the alpha K digits of coordinate j are XORed with
// the low alpha K bits of the first word of ptseq::counter_random(seed, j).
// The index range is that of the underlying Sobol points.
#ifndef PTSEQ_SOBOL_SOBOL_HIGHER_ORDER_HPP
#define PTSEQ_SOBOL_SOBOL_HIGHER_ORDER_HPP

#include <cstdint>
#include <vector>

#include "core/object.hpp"
#include "core/range.hpp"
#include "sobol/sobol.hpp"

namespace ptseq {

class PTSEQ_API higher_order_sobol {
 public:
  // order 2 or 3; the points interlace a Sobol object of order * dim
  // dimensions built from the table or direction numbers given.
  higher_order_sobol(int dim, int order, sobol points);

  int dim() const;
  int order() const;
  // The Sobol points interlaced (order() * dim() dimensions).
  const sobol &interlaced() const;
  std::uint64_t index() const;
  std::uint64_t index_max() const;
  range_limits limits() const;
  void seek(std::uint64_t index);
  void reset();
  // As sobol::draw.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // From now on draws give the points under the digital shift made from
  // seed (replacing an earlier one; the index is kept).
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  std::uint64_t seed() const;

 private:
  int dim_;
  int order_;
  sobol points_;
  // The digital shift of each coordinate, empty while not scrambled.
  std::vector<std::uint64_t> shifts_;
  std::uint64_t seed_ = 0;
};

}  // namespace ptseq

#endif
