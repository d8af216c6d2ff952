// Faure generator objects: the Faure sequence in one prime base q at least
// the dimension for every coordinate, point k built from the base-q digits
// of the 64-bit index k, with as many digits as k needs. The arithmetic is
// in faure_engine_internal.h.
//
// Memory per coordinate: a construction keeps none. A scrambling keeps
// K (K + 1) / 2 + K entries of 1, 2 or 4 bytes (bases up to 256, up to
// 65,536, above), q^-K <= 2^-53: 1,484 bytes in base 2, 54 at 1,000 dims
// (base 1,009), 28 at 21,201 (base 21,211), 36 at 10^6; copies, and every
// object scrambled with the same dim, base and seed, share them. A run of
// consecutive points keeps at most 4 (D + D (D + 1) / 2 + K (D + 1)) bytes
// (D the base-q digits of a 64-bit index, K = 0 unscrambled: 176 bytes at
// 21,201 dims scrambled; the K (D + 1) scrambled digits take 1 byte each
// in bases up to 128, the dimension rounded up to a multiple of 4),
// 8 (D + 1) more scrambled in base 2 and 128 more in column layout; where
// that and the tables would pass 64 MiB, the points are made one at a
// time, with nothing kept per coordinate.
#ifndef PTSEQ_FAURE_FAURE_HPP
#define PTSEQ_FAURE_FAURE_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/object.hpp"
#include "core/range.hpp"

namespace ptseq {

namespace detail {
struct faure_work;
}  // namespace detail

class PTSEQ_API faure {
 public:
  // base 0 means the smallest prime at least dim. Throws ptseq::error
  // (bad_parameter) for a dim below 1, a base that is not a prime, and a
  // base below dim, where coordinates i and i + base are equal.
  explicit faure(int dim, int base = 0);
  faure(const faure &other);
  faure(faure &&other) noexcept;
  faure &operator=(const faure &other);
  faure &operator=(faure &&other) noexcept;
  ~faure();

  int dim() const;
  int base() const;
  // The index of the next point drawn.
  std::uint64_t index() const;
  // The last index, 2^64 - 2: the end, index_max() + 1, is a 64-bit value.
  std::uint64_t index_max() const;
  // The range of the indices, as the range rule of core/range.hpp reads it.
  range_limits limits() const;
  // Positions the object at index, at most index_max() + 1 (the end).
  void seek(std::uint64_t index);
  void reset();
  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout) and moves the index past them,
  // by the range rule of core/range.hpp; a refused draw writes nothing and
  // keeps the index.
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
  // Throws ptseq::error (no_memory), changing nothing, when the matrices
  // and shifts of every coordinate would take more than 64 MiB (above
  // about 1.86 million dims in the smallest base).
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  // The seed of the scrambling; 0 when not scrambled.
  std::uint64_t seed() const;

  // The unscrambled generating matrix of coordinate i over GF(base()), its
  // first m rows and columns (base()^m - 1 at most index_max()), m * m digits
  // row after row: P^i, P the upper triangular Pascal matrix, entry (r, c) =
  // binomial(c, r) i^(c - r) modulo the base. Digit r + 1 of coordinate i of
  // point k (the coefficient of base^-(r + 1)) is row r times the digits of
  // k, the lowest first. Throws ptseq::error (bad_parameter) naming i or m.
  std::vector<std::uint32_t> generating_matrix(int i, int m) const;

 private:
  // Every table and cache of the draws, owned and copied with the object.
  std::unique_ptr<detail::faure_work> work_;
  std::uint64_t index_ = 0;
  bool scrambled_ = false;
  std::uint64_t seed_ = 0;
};

}  // namespace ptseq

#endif
