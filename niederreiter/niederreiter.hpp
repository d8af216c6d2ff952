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

#include "core/object.hpp"

namespace ptseq {

class nied_engine;

class PTSEQ_API niederreiter {
 public:
  // Dimension 1 ... 50, base a prime power 2 ... 50; the first point drawn
  // is the point of index skip.
  explicit niederreiter(int dim, int base = 2, std::uint64_t skip = 0);
  // The same over the tables read from the two files (the format
  // niederreiter_start reads).
  niederreiter(int dim, int base, std::uint64_t skip, const std::string &arithmetic_file,
               const std::string &polynomial_file);
  niederreiter(const niederreiter &other);
  niederreiter &operator=(const niederreiter &other);
  ~niederreiter();

  int dim() const;
  int base() const;
  std::uint64_t skip() const;
  // Base-q digits kept per coordinate and for the index.
  int digit_count() const;
  std::uint64_t index() const;
  std::uint64_t index_max() const;
  void seek(std::uint64_t index);
  // Back to index skip().
  void reset();
  // As halton::draw; throws, writing nothing, past index_max().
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

  // The point of index index() times q^digit_count() in coordinate i:
  // its base-q digits as an integer.
  std::uint64_t numerator(int i) const;

 private:
  std::unique_ptr<nied_engine> engine_;
  std::uint64_t skip_;
};

}  // namespace ptseq

#endif
