// What comes after the points: the maps that turn a draw of points in the
// unit cube into the points a computation needs (a box, normal variates,
// Brownian paths), and the discrepancies that measure a point set. Every
// function works in bulk on a buffer of n points of d coordinates, point
// after point (layout::rows) unless said otherwise, and throws ptseq::error
// (core/object.hpp) naming the user's argument. The t-value of a digital
// net is in transform/t_value.hpp.
//
// Points at the edge. A coordinate of exactly 0 or 1 (the first point of an
// unscrambled digital net is 0 in every coordinate) has no finite normal
// quantile. The point transforms (to_normal, normal_map, brownian) move such
// a coordinate half a cell inside: 0 becomes edge_shift and 1 becomes
// 1 - edge_shift, where edge_shift = 2^-31 is half the finest cell of a
// 30-bit net. Every other coordinate is kept. The quantile ndtri itself is
// the mathematical function: ndtri(0) = -inf and ndtri(1) = +inf, as SciPy.
#ifndef PTSEQ_TRANSFORM_TRANSFORM_HPP
#define PTSEQ_TRANSFORM_TRANSFORM_HPP

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/export.h"
#include "core/object.hpp"
#include "transform/t_value.hpp"

namespace ptseq {

// Half a cell of a 30-bit net: where a coordinate at 0 is moved (1 - it for 1).
constexpr double edge_shift = 0x1p-31;

// Maps each coordinate j of the n points from [0, 1] to [lower[j], upper[j]]:
// x -> lower + x * (upper - lower). Throws (bad_parameter, "lower"/"upper")
// for a bound that is not finite or lower[j] > upper[j].
PTSEQ_API void scale(double *points, std::uint64_t n, int dim, const double *lower, const double *upper,
                     layout order = layout::rows);

// The standard normal quantile: x with Phi(x) = p. Wichura's AS 241 (PPND16,
// 1988) refined by one Halley step on erf/erfc; within a few ulp of the true
// value in both tails. ndtri(0) = -inf, ndtri(1) = +inf, NaN outside [0, 1].
PTSEQ_API double ndtri(double p);
// ndtri on count values in place.
PTSEQ_API void ndtri(double *values, std::uint64_t count);

// The normal quantile of every coordinate of points in [0, 1], in place, with
// 0 and 1 moved half a cell inside (edge_shift). Throws (bad_parameter,
// "points") for a coordinate outside [0, 1] or NaN, changing nothing.
PTSEQ_API void to_normal(double *values, std::uint64_t count);

// The normal distribution with a mean and a covariance, as an affine map of
// standard normal variates: x = mean + L z with cov = L L^T, L lower
// triangular (the Cholesky factor, as SciPy's MultivariateNormalQMC takes).
// A semi-definite covariance is factored the same way with a zero column
// where the pivot vanishes (every remaining entry of that column must vanish
// too). A matrix that is not square, not symmetric or not positive
// semi-definite is refused (bad_parameter, "cov").
class PTSEQ_API normal_map {
 public:
  // mean: d values; cov: d * d values, row after row.
  normal_map(std::vector<double> mean, const std::vector<double> &cov);

  int dim() const { return static_cast<int>(mean_.size()); }
  // The number of nonzero columns of the factor.
  int rank() const { return rank_; }
  // The factor L, d * d values row after row.
  const std::vector<double> &factor() const { return factor_; }
  // Points in [0, 1]^d (n * d values, rows) to normal points, in place.
  void apply(double *points, std::uint64_t n) const;
  // Standard normal variates (rows) to normal points, in place.
  void apply_normal(double *z, std::uint64_t n) const;

 private:
  std::vector<double> mean_;
  std::vector<double> factor_;
  int rank_ = 0;
};

// How a Brownian path is built from S standard normal variates.
enum class construction {
  standard,  // W(t_i) = W(t_{i-1}) + sqrt(t_i - t_{i-1}) z_i
  bridge,    // W(t_S) first, then midpoints (QuantLib's BrownianBridge order)
  pca,       // principal components of min(t_i, t_j), largest first
};

// The constructions by the names every front door gives them.
struct construction_name {
  const char *name;
  construction how;
};
inline constexpr construction_name construction_names[] = {
    {"standard", construction::standard}, {"bridge", construction::bridge}, {"pca", construction::pca}};
inline std::optional<construction> construction_named(std::string_view name) {
  for (const construction_name &c : construction_names)
    if (name == c.name) return c.how;
  return std::nullopt;
}

// Brownian paths at the user's times 0 < t_1 < ... < t_S, one path from
// each point of S coordinates. Every construction gives W with covariance
// min(t_i, t_j); they differ in which coordinates carry the most variance,
// which is what matters for quasi-random points (the bridge and the
// principal components put it in the first coordinates).
class PTSEQ_API brownian {
 public:
  // Throws (bad_parameter, "times") unless the times are finite, positive
  // and strictly increasing, at least one.
  brownian(std::vector<double> times, construction how);

  int steps() const { return static_cast<int>(times_.size()); }
  // The matrix A of W = A z (S * S values, rows): for checks and analysis.
  std::vector<double> matrix() const;
  // Points in [0, 1]^S (n * S values, rows) to paths W(t_1) ... W(t_S), in place.
  void apply(double *points, std::uint64_t n) const;
  // Standard normal variates (rows) to paths, in place.
  void apply_normal(double *z, std::uint64_t n) const;

 private:
  void build_bridge();
  void path(const double *z, double *w) const;

  std::vector<double> times_;
  construction how_;
  // The bridge: which point each variate fixes, between which two, how.
  std::vector<int> point_, left_, right_;
  std::vector<double> left_weight_, right_weight_, sd_;
  // The standard steps' sqrt(t_i - t_{i-1}), or the principal components'
  // matrix (S * S, rows).
  std::vector<double> weights_;
};

// The discrepancies of a point set in [0, 1]^d (squared, as SciPy's
// qmc.discrepancy gives them, except the L2-star which is its root).
enum class discrepancy_method {
  centered,     // CD, Hickernell 1998
  wrap_around,  // WD
  mixture,      // MD, Zhou, Fang and Ning 2013
  symmetric,    // SD, Hickernell 1998
  l2_star,      // Warnock's formula
};

// The methods by the names every front door gives them (SciPy's).
struct discrepancy_name {
  const char *name;
  discrepancy_method method;
};
inline constexpr discrepancy_name discrepancy_names[] = {{"CD", discrepancy_method::centered},
                                                         {"WD", discrepancy_method::wrap_around},
                                                         {"MD", discrepancy_method::mixture},
                                                         {"SD", discrepancy_method::symmetric},
                                                         {"L2-star", discrepancy_method::l2_star}};
inline std::optional<discrepancy_method> discrepancy_method_named(std::string_view name) {
  for (const discrepancy_name &m : discrepancy_names)
    if (name == m.name) return m.method;
  return std::nullopt;
}

// The discrepancy of n points of d coordinates (rows), in O(n^2 d) work over
// `threads` threads (0: the hardware's). The pairs are summed in fixed
// blocks in a fixed order, so the result has the same bytes for any thread
// count. `iterative` weighs the sums as for n + 1 points (SciPy's
// iterative=True), the start of update_discrepancy. Throws (bad_parameter,
// "points") for a coordinate outside [0, 1] and for n = 0.
PTSEQ_API double discrepancy(const double *points, std::uint64_t n, int dim, discrepancy_method method,
                             bool iterative = false, unsigned threads = 0);

// The centered discrepancy after one point is added to n points, in O(n d),
// as SciPy's update_discrepancy: exact when `initial` is the iterative
// discrepancy of the n points.
PTSEQ_API double update_discrepancy(const double *point, const double *points, std::uint64_t n, int dim,
                                    double initial);

}  // namespace ptseq

#endif
