// Faure generator objects: the Faure sequence in one prime base q for every
// coordinate, point k built from the base-q digits of the 64-bit index k
// (the module's seed), with as many digits as k needs.
#ifndef PTSEQ_FAURE_FAURE_HPP
#define PTSEQ_FAURE_FAURE_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/object.hpp"

namespace ptseq {

namespace detail {

// The working state of a Faure object, read and written by the draws of
// faure_object.cpp.
struct faure_work {
  int dim = 0;
  int base = 0;
  // The number of base-q digits of the largest 64-bit index.
  int digit_max = 0;
  // For q = 2^shift, 1 / q (exact) and shift; else 0 and -1.
  double inverse = 0.0;
  int shift = -1;

  // Point by point: C(i, j) mod q at i + j * (top_digit + 1) for the top
  // digit of the last point so drawn (-1 when none), and the digits of its
  // last coordinate; rebuilt only when the top digit changes.
  int top_digit = -1;
  std::vector<int> binomial;
  std::vector<int> digits;

  // Runs of consecutive points. weights[j] = q^-(j + 1), formed by repeated
  // division as the point-by-point draw forms it; pascal holds C(i, j) mod q
  // at i + j * digit_max for every digit. run_digits[j * dim + i] is digit j
  // of coordinate i of the current point (coordinate 0: the index's own);
  // run_horner[j] the Horner partial of coordinate 0 from
  // its top digit run_top down to j. steps holds, for each carry c (the
  // index's trailing digits q - 1 that roll over) up to steps_top, the
  // digits modulo q that adding one to the index adds to each coordinate:
  // rows j = 0 .. c of dim entries.
  std::vector<double> weights;
  std::vector<int> pascal;
  std::vector<std::int32_t> run_digits;
  std::vector<double> run_horner;
  int run_top = 0;
  std::vector<std::int32_t> steps;
  int steps_top = -1;

  // Scrambling, when scramble_digits (K) > 0: digits 0 .. K - 1 of every
  // coordinate, q^-K <= 2^-53, become z = L y + e modulo q for coordinate
  // i's lower-triangular matrix L at lms[(i * K + j) * K + l] (row j,
  // column l <= j) and its shift e at shifts[i * K + j]. In a run,
  // scrambled[j * dim + i] is digit j of coordinate i of the current point,
  // and scrambled_steps holds from c * K * dim, for each carry c up to
  // scrambled_steps_top, the K rows of dim digits L v that the carry adds.
  int scramble_digits = 0;
  std::vector<std::uint64_t> lms;
  std::vector<std::uint64_t> shifts;
  std::vector<std::int32_t> scrambled;
  std::vector<std::int32_t> scrambled_steps;
  int scrambled_steps_top = -1;
  // In base 2 a run packs the K = 53 scrambled digits of coordinate i into
  // bits[i], digit j at bit 52 - j, so that the point is bits[i] * 2^-53
  // exactly and adding digits modulo 2 is an exclusive or with the dim
  // words bit_steps[c * dim ...] of carry c, up to bit_steps_top.
  std::vector<std::uint64_t> bits;
  std::vector<std::uint64_t> bit_steps;
  int bit_steps_top = -1;
};

}  // namespace detail

struct faure_access;

class PTSEQ_API faure {
 public:
  // base 0 means the smallest prime not below dim, as faure_start; a base
  // below 2 is refused (faure_start accepts 1, but such a run cannot draw).
  explicit faure(int dim, int base = 0);

  int dim() const;
  int base() const;
  // The index of the next point drawn.
  std::uint64_t index() const;
  // The largest index a point may have: 2^64 - 2, so that the index after
  // it is still a 64-bit value.
  std::uint64_t index_max() const;
  // Positions the object at index (at most index_max() + 1).
  void seek(std::uint64_t index);
  void reset();
  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout) and moves the index past them by
  // n * (1 + leap). Throws, writing nothing, when the index would move past
  // 2^64 - 1.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // From now on, draws give the points under a random linear matrix
  // scrambling and digital shift over GF(q) made from seed: the same seed
  // gives the same points everywhere. The index is kept. Coordinate d's
  // base-q digits y (y_0 the coefficient of q^-1) become z = L_d y + e_d
  // modulo q over the first K digits, q^-K <= 2^-53, and the point is
  // sum z_j q^-(j + 1), added from j = 0 up and kept below 1. L_d is lower
  // triangular; its entries come from ptseq::counter_random(seed, 2 d), row
  // by row, each row's entries left of the diagonal from column 0 as
  // below(q), then the diagonal entry as below(q) drawn again until it is
  // prime to q; the digits of e_d are below(q) of counter_random(seed,
  // 2 d + 1), e_0 first.
  void scramble(std::uint64_t seed);
  bool scrambled() const;

 private:
  friend struct faure_access;

  detail::faure_work work_;
  std::uint64_t index_ = 0;
  bool scrambled_ = false;
};

}  // namespace ptseq

#endif
