// Sobol generator objects: any number of independent Sobol sequences, each
// holding its own direction table and position, with bulk draws. Point k is
// the exclusive OR of the direction numbers selected by the bits of the Gray
// code k ^ (k >> 1), as in the process-wide module.
#ifndef PTSEQ_SOBOL_SOBOL_HPP
#define PTSEQ_SOBOL_SOBOL_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/range.hpp"

namespace ptseq {

// The direction-number table of a Sobol object: Joe and Kuo's 2003 table
// (1111 dimensions, the one the process-wide module uses), their 2008
// table (21201 dimensions, better two-dimensional projections) or
// TENOKONDA's tkrg-a-ap5 table (2024: 50000 dimensions, Property A for
// every number of dimensions and Property A' on every block of five
// adjacent ones; the C handles number it 2024); own for direction numbers
// of one's own (sobol_directions).
enum class sobol_table { own = 0, joe_kuo_2003 = 2003, joe_kuo_2008 = 2008, tkrg_a_ap5 = 2024 };

// Direction numbers of one's own, in Joe and Kuo's layout: for each
// dimension d = 2, 3, ... the primitive polynomial
// x^s + a_1 x^(s-1) + ... + a_(s-1) x + 1 of degree s, coded as
// a = a_1 ... a_(s-1) in binary (a_(s-1) the lowest bit), and its initial
// direction numbers m_1 ... m_s, each m_k odd and below 2^k. Dimension 1 is
// implicit (all m_k = 1). Checked once, when made; immutable and cheap to
// copy after that (copies share the rows).
class PTSEQ_API sobol_directions {
 public:
  struct row {
    int degree = 0;                // s, 1 ... degree_max
    std::uint64_t a = 0;           // below 2^(s - 1)
    std::vector<std::uint64_t> m;  // m_1 ... m_s
  };
  // The highest degree accepted (a 30-bit point reads m_1 ... m_30 only),
  // and the most dimensions accepted (rows + 1). Enumerators, so that no
  // definition is exported.
  enum : int { degree_max = 30, dim_limit = 1 << 20 };

  // rows[i] holds dimension i + 2. Throws ptseq::error (bad_parameter,
  // "directions") naming the first bad row's dimension.
  explicit sobol_directions(const std::vector<row> &rows);
  // Reads a file in Joe and Kuo's text format: a header line, then one line
  // "d s a m_1 ... m_s" per dimension from d = 2 on, in order (blank lines
  // are skipped). Throws ptseq::error: file ("directions") when the file
  // cannot be read, bad_parameter ("directions") with the file name and
  // the line number of the first bad line.
  static sobol_directions read(const std::string &path);

  // The number of dimensions: the rows and the implicit first.
  int dim_max() const;
  // The file read, or "" for rows given in memory.
  const std::string &source() const;

  // The rows in the engine's coding; for the library only.
  struct data;
  const std::shared_ptr<const data> &rows() const;

 private:
  std::shared_ptr<const data> data_;
};

// "2003", "2008" or "tkrg-a-ap5"; anything else throws ptseq::error
// ("table").
PTSEQ_API sobol_table sobol_table_from_name(const std::string &name);
// The name sobol_table_from_name takes; throws for own and unknown values.
PTSEQ_API std::string sobol_table_name(sobol_table table);
// The largest dimension of a table.
PTSEQ_API int sobol_table_dim_max(sobol_table table);

// Sobol points with bits = 30 or 62 binary digits. With 30 bits a
// coordinate is its 30-bit numerator over 2^30 exactly (the doubles of the
// process-wide i4_sobol's points) and the indices are 0 ... 2^30 - 1. With 62
// bits the indices go on to 2^62 - 1, and a coordinate is the leading 53
// bits of its 62-bit numerator over 2^53, exact and below 1 (cut, not
// rounded, so that it never reaches 1); below 2^30 both give the same points.
class PTSEQ_API sobol {
 public:
  explicit sobol(int dim, sobol_table table = sobol_table::joe_kuo_2003, int bits = 30);
  // The same points from direction numbers of one's own (dim at most
  // directions.dim_max()); table() is then sobol_table::own.
  sobol(int dim, const sobol_directions &directions, int bits = 30);

  int dim() const;
  sobol_table table() const;
  // The direction numbers of one's own in use; null with a built-in table.
  const sobol_directions *directions() const;
  int bits() const;
  // The index of the next point drawn.
  std::uint64_t index() const;
  // The largest index a point may have: 2^bits - 1.
  std::uint64_t index_max() const;
  // index_max and the hint of the range errors.
  range_limits limits() const;
  // Positions the object at index (at most index_max() + 1, the end).
  void seek(std::uint64_t index);
  void reset();

  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout) and moves the index past them by
  // n * (1 + leap), or to index_max() + 1 if that is less. Throws, writing
  // nothing, when the last of them would be past index_max() (the range rule
  // of core/range.hpp).
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // With 30 bits, the same points as the single-precision values i4_sobol
  // gives (below 1: a coordinate that would round to 1 is the largest float
  // below 1); with 62 bits it throws (a float cannot hold the extra digits).
  void draw(std::uint64_t n, float *out, layout order = layout::rows, std::uint64_t leap = 0);

  // From now on, draws give the points under a random linear matrix
  // scrambling and digital shift made from seed (the same seed gives the
  // same points everywhere); a new call replaces the former scrambling. The
  // index is kept. With B = bits() digits, digit k = 1 ... B of a numerator
  // is its bit B - k: for dimension i (0-based), word k - 1 of
  // counter_random stream 2 i gives row k of a lower-triangular matrix with
  // unit diagonal (its entries left of the diagonal from bits B - k + 1 ...
  // B - 1 of the word), and the low B bits of the first word of stream
  // 2 i + 1 the digital shift.
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  // The seed of the scrambling; 0 when not scrambled.
  std::uint64_t seed() const;

  // The unscrambled generating matrix of coordinate i over GF(2), its first m
  // rows and columns (1 <= m <= bits()), m * m bits row after row: entry
  // (r, c) is digit r + 1 (the bit of 2^-(r + 1)) of direction number c, so
  // the point of index n is C times the bits of the Gray code n ^ (n >> 1).
  // Upper triangular with a unit diagonal. Throws ptseq::error
  // (bad_parameter) naming i or m.
  std::vector<std::uint8_t> generating_matrix(int i, int m) const;

  sobol(const sobol &other);
  sobol(sobol &&other) noexcept;
  sobol &operator=(const sobol &other);
  sobol &operator=(sobol &&other) noexcept;
  ~sobol();

 private:
  // The table, the engine and the index; a moved-from object holds none
  // and may only be assigned to or destroyed.
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace ptseq

#endif
