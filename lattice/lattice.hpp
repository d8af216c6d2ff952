// Rank-1 lattice objects: a lattice rule of n points (n a prime or a power
// of 2) in the natural order, or the extensible lattice sequence of 2^m
// points in radical-inverse order, whose every prefix of 2^k points is a
// lattice rule. The generating vector is built here, component by
// component, to minimise the worst-case error P_alpha in a weighted Korobov
// space; see lattice/lattice_engine_internal.h for the arithmetic.
#ifndef PTSEQ_LATTICE_LATTICE_HPP
#define PTSEQ_LATTICE_LATTICE_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object.hpp"
#include "core/range.hpp"

namespace ptseq {

// The largest lattice built: a rule of at most 2^24 points, the extensible
// sequence up to m = 24.
constexpr std::uint64_t lattice_points_max = std::uint64_t{1} << 24;
constexpr int lattice_m_max = 24;

struct lattice_options {
  // The number of points of a lattice rule, a prime or a power of 2; 0 for
  // the extensible sequence of 2^m points.
  std::uint64_t n = 0;
  int m = 20;
  // The smoothness of the Korobov space: 2, 4 or 6.
  int alpha = 2;
  // The product weights gamma_j, one per dimension (empty: 1 / j^2).
  std::vector<double> weights;
  // The tent (baker's) transform x -> 1 - |2x - 1| after the shift.
  bool tent = false;
};

// A generating vector z (z_1 = 1) and its worst-case error P_alpha with n
// points.
struct lattice_rule {
  std::uint64_t n = 0;
  std::vector<std::uint64_t> z;
  double criterion = 0.0;
};

// Builds the rule by the fast component-by-component construction, every
// call anew (the objects share a cache of them). n is a prime or a power of
// 2 (then the vector is good for every 2^k <= n as well), at most
// lattice_points_max; weights holds one positive weight per dimension.
PTSEQ_API lattice_rule build_lattice_rule(std::uint64_t n, int dim, int alpha,
                                          const std::vector<double> &weights);

namespace detail {
struct lattice_state;
}

class PTSEQ_API lattice {
 public:
  // Throws ptseq::error (bad_parameter) for dim < 1, an n that is neither a
  // prime nor a power of 2 in 2 ... 2^24, m outside 1 ... 24, alpha not 2, 4
  // or 6, or weights that are not dim positive finite numbers.
  explicit lattice(int dim, const lattice_options &options = {});
  lattice(const lattice &other);
  lattice(lattice &&other) noexcept;
  lattice &operator=(const lattice &other);
  lattice &operator=(lattice &&other) noexcept;
  ~lattice();

  int dim() const;
  // The number of points: n, or 2^m for the extensible sequence.
  std::uint64_t points() const;
  bool extensible() const;
  int alpha() const;
  const std::vector<double> &weights() const;
  bool tent() const;
  const std::vector<std::uint64_t> &generating_vector() const;
  // P_alpha of the whole point set (unshifted).
  double criterion() const;

  // The index of the next point drawn, 0 ... points() (the end).
  std::uint64_t index() const;
  std::uint64_t index_max() const;
  range_limits limits() const;
  void seek(std::uint64_t index);
  void reset();
  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout), by the range rule of
  // core/range.hpp.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // From now on the points are shifted: x -> frac(x + delta), coordinate
  // j's delta_j = (w >> 11) * 2^-53 for the first word w of
  // ptseq::counter_random(seed, j), j = 0 ... dim - 1. The index is kept.
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  std::uint64_t seed() const;

 private:
  std::unique_ptr<detail::lattice_state> state_;
};

}  // namespace ptseq

#endif
