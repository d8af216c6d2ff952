/*
 * Builds each output coordinate by interleaving the leading binary digits of order neighbouring
 * Sobol coordinates, working on integers until the final scaling. draw fetches the inputs in
 * blocks from points_, whose index is the only position kept, so seek, reset and the range limits
 * are simply passed on to it. scramble stores one integer shift per coordinate, which later draws
 * exclusive-OR into the digits before scaling; it leaves the index alone.
 */
#include "sobol/sobol_higher_order.hpp"

#include <climits>
#include <cstddef>

#include "core/counter_random_internal.h"
#include "core/report_internal.h"

namespace ptseq {

namespace {

// Digits of a double: a Sobol coordinate is an integer over 2^53 (exactly,
// with 30 or 62 bits).
constexpr int MANTISSA = 53;
// Points interlaced per call, so that the input stays in cache.
constexpr std::uint64_t BLOCK = 256;

int checked_order(int order) {
  if (order != 2 && order != 3)
    throw error(errc::bad_parameter, "order",
                compose("order must be 1 (plain points), 2 or 3 (got ", order, ")"));
  // An order of at most 3 also keeps interlace within its array top[3].
  return order;
}

int checked_dim(int dim, int order, const sobol &points) {
  // Widened first, since dim * order may overflow an int.
  if (dim < 1 || static_cast<long long>(dim) * order != points.dim())
    throw error(
        errc::bad_parameter, "dim",
        compose("dim must be at least 1, and the interlaced points have order * dim dimensions (got dim ",
                dim, " and ", points.dim(), " dimensions)"));
  return dim;
}

// The digits of an output coordinate: order * floor(53 / order).
int output_digits(int order) { return order * (MANTISSA / order); }

// The interlacing of one point's order inputs, as an integer of
// output_digits(order) digits: digit k (from the top) of input r goes to
// output digit order * (k - 1) + r.
std::uint64_t interlace(const double *in, int order) {
  const int digits = MANTISSA / order;
  std::uint64_t out = 0;
  std::uint64_t top[3] = {0, 0, 0};
  for (int r = 0; r < order; ++r) top[r] = static_cast<std::uint64_t>(in[r] * 0x1p53) >> (MANTISSA - digits);
  // For order 2 and inputs 0.5 and 0.25, top is 2^25 and 2^24; the output digits start 1001, which
  // is 9/16 = 0.5625.
  for (int k = digits - 1; k >= 0; --k)
    for (int r = 0; r < order; ++r) out = out << 1 | ((top[r] >> k) & 1u);
  return out;
}

}  // namespace

higher_order_sobol::higher_order_sobol(int dim, int order, sobol points)
    : dim_(0), order_(checked_order(order)), points_(std::move(points)) {
  // Done in the body because it needs points_, the parameter having been moved from.
  dim_ = checked_dim(dim, order_, points_);
}

int higher_order_sobol::dim() const { return dim_; }
int higher_order_sobol::order() const { return order_; }
const sobol &higher_order_sobol::interlaced() const { return points_; }
std::uint64_t higher_order_sobol::index() const { return points_.index(); }
std::uint64_t higher_order_sobol::index_max() const { return points_.index_max(); }
range_limits higher_order_sobol::limits() const { return points_.limits(); }
void higher_order_sobol::seek(std::uint64_t index) { points_.seek(index); }
void higher_order_sobol::reset() { points_.reset(); }

void higher_order_sobol::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  accept_draw(points_.index(), n, leap, dim_, points_.limits());
  const std::size_t in_dim = static_cast<std::size_t>(points_.dim());
  const std::size_t dim = static_cast<std::size_t>(dim_);
  std::vector<double> in(static_cast<std::size_t>(BLOCK) * in_dim);
  const double scale = 1.0 / static_cast<double>(std::uint64_t{1} << output_digits(order_));
  for (std::uint64_t done = 0; done < n;) {
    const std::uint64_t count = n - done < BLOCK ? n - done : BLOCK;
    // Rows whatever the caller's layout, since interlace reads order adjacent values of one point.
    points_.draw(count, in.data(), layout::rows, leap);
    for (std::uint64_t i = 0; i < count; ++i) {
      for (std::size_t j = 0; j < dim; ++j) {
        std::uint64_t digits = interlace(&in[i * in_dim + j * static_cast<std::size_t>(order_)], order_);
        if (!shifts_.empty()) digits ^= shifts_[j];
        const double x = static_cast<double>(digits) * scale;
        // Columns are n apart, not count: with n = 1000, dim = 2, done = 256, i = 3 and j = 1,
        // rows write out[519] and columns out[1259].
        if (order == layout::rows)
          out[(done + i) * dim + j] = x;
        else
          out[done + i + j * n] = x;
      }
    }
    done += count;
  }
}

void higher_order_sobol::scramble(std::uint64_t seed) {
  const std::uint64_t mask = (std::uint64_t{1} << output_digits(order_)) - 1;
  std::vector<std::uint64_t> shifts(static_cast<std::size_t>(dim_));
  for (int j = 0; j < dim_; ++j)
    shifts[static_cast<std::size_t>(j)] = counter_random(seed, static_cast<std::uint64_t>(j)).next() & mask;
  // Replaced only once complete, so a failed allocation keeps the old shift.
  shifts_ = std::move(shifts);
  seed_ = seed;
}

// dim is at least 1, so shifts_ is never empty after scramble, even for seed 0.
bool higher_order_sobol::scrambled() const { return !shifts_.empty(); }
std::uint64_t higher_order_sobol::seed() const { return seed_; }

}  // namespace ptseq
