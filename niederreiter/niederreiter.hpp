// Niederreiter generator objects over GF(q), q a prime power from 2 to 50.
// An object computes its field tables and irreducible polynomials in memory
// (the computation that writes the two table files) unless it is given table
// files to read; it keeps as many base-q digits as a 64-bit index and a
// double's 53-bit mantissa allow, and its leading digits are the module's.
#ifndef PTSEQ_NIEDERREITER_NIEDERREITER_HPP
#define PTSEQ_NIEDERREITER_NIEDERREITER_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/range.hpp"

namespace ptseq {

class nied_engine;

class PTSEQ_API niederreiter {
 public:
  // Dimension 1 ... 50, base a prime power 2 ... 50; the first point drawn
  // is the point of index 0. Throws ptseq::error (bad_parameter) naming dim
  // or base.
  explicit niederreiter(int dim, int base = 2);
  // The same over the tables read from the two files (the format
  // niederreiter_start reads); both empty computes them in memory. Throws
  // ptseq::error: bad_parameter when only one file is given, file (naming
  // arithmetic_file or polynomial_file) when one cannot be read or is
  // malformed.
  niederreiter(int dim, int base, const std::string &arithmetic_file, const std::string &polynomial_file);
  niederreiter(const niederreiter &other);
  niederreiter &operator=(const niederreiter &other);
  ~niederreiter();

  int dim() const;
  int base() const;
  // Base-q digits kept per coordinate and for the index.
  int digit_count() const;
  std::uint64_t index() const;
  // q^digit_count() - 1.
  std::uint64_t index_max() const;
  range_limits limits() const;
  // Any index 0 ... index_max() + 1 (the end, where draws refuse).
  void seek(std::uint64_t index);
  // Back to index 0.
  void reset();
  // n points from index() on, leap points left out between two, under the
  // range rule of core/range.hpp: throws, writing nothing, when the last
  // point would pass index_max().
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // From now on, draws give the points under a random linear matrix
  // scrambling and digital shift over GF(q) made from seed (replacing an
  // earlier one; the index is kept): dimension i's digits y become L y + e,
  // L nonsingular lower-triangular from stream 2 i and e from stream 2 i + 1
  // of the counter-based generator (core/counter_random_internal.h), so the
  // same seed gives the same points everywhere. Seeds seed, seed + 1, ...
  // are independent replicates.
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  // The scrambling seed, 0 when not scrambled.
  std::uint64_t seed() const;

  // The point of index index() times q^digit_count() in coordinate i:
  // its base-q digits as an integer.
  std::uint64_t numerator(int i) const;

  // The unscrambled generating matrix of coordinate i over GF(q), its first m
  // rows and columns (1 <= m <= digit_count()), m * m field codes row after
  // row: digit r + 1 of coordinate i of point n (the coefficient of
  // q^-(r + 1)) is the field sum over c of entry (r, c) times digit c of n
  // in base q, the lowest first, digits read as field codes. Throws
  // ptseq::error (bad_parameter) naming i or m.
  std::vector<std::uint8_t> generating_matrix(int i, int m) const;
  // The field's addition and multiplication on the codes 0 ... q - 1: entry
  // a * q + b is a + b (a * b).
  std::vector<std::uint8_t> field_sums() const;
  std::vector<std::uint8_t> field_products() const;

 private:
  std::unique_ptr<nied_engine> engine_;
  std::uint64_t seed_ = 0;
};

}  // namespace ptseq

#endif
