// Lattice objects: the parameters checked once, the rule from the cache,
// the shifts from the seed.
#include <cmath>
#include <new>

#include "core/counter_random_internal.h"
#include "core/report_internal.h"
#include "lattice/lattice.hpp"
#include "lattice/lattice_cbc_internal.h"
#include "lattice/lattice_engine_internal.h"

namespace ptseq {

namespace detail {

// Copying a state shares the immutable rule but duplicates the shift, seed and index, so copies
// draw independently of each other.
struct lattice_state {
  int dim = 0;
  std::uint64_t n = 0;
  bool extensible = false;
  int alpha = 2;
  bool tent = false;
  std::vector<double> weights;
  std::shared_ptr<const lattice_rule> rule;
  std::vector<double> shift;  // empty when not shifted
  std::uint64_t seed = 0;
  std::uint64_t index = 0;
};

}  // namespace detail

namespace {

[[noreturn]] void refuse(const char *parameter, const std::string &text) {
  throw error(errc::bad_parameter, parameter, text);
}

void check_size(int dim, const lattice_options &options) {
  if (dim < 1) refuse("dim", compose("dim must be at least 1 (got ", dim, ")"));
  // m is checked only when n is 0; beside a nonzero n it is ignored, whatever its value.
  if (options.n == 0 && (options.m < 1 || options.m > lattice_m_max))
    refuse("m", compose("m must be between 1 and ", lattice_m_max, " (got ", options.m, ")"));
  // The range test comes first, so the trial division in lattice_prime runs only for sizes up to
  // lattice_points_max.
  const bool fits = options.n >= 2 && options.n <= lattice_points_max;
  if (options.n != 0 && (!fits || (detail::lattice_log2(options.n) < 0 && !detail::lattice_prime(options.n))))
    refuse("size", compose("size must be a prime or a power of 2 between 2 and ", lattice_points_max,
                           ", or 0 for the extensible sequence (got ", options.n, ")"));
  if (options.alpha != 2 && options.alpha != 4 && options.alpha != 6)
    refuse("alpha", compose("alpha must be 2, 4 or 6 (got ", options.alpha, ")"));
}

// With no weights given, dimension j gets 1 / j^2: three dimensions get 1, 0.25 and 0.111... The
// result has exactly dim entries, because lattice_cbc builds one component per weight.
std::vector<double> weights_of(int dim, const std::vector<double> &given) {
  if (given.empty()) {
    std::vector<double> weights;
    for (int j = 1; j <= dim; ++j) weights.push_back(1.0 / (static_cast<double>(j) * static_cast<double>(j)));
    return weights;
  }
  if (given.size() != static_cast<std::size_t>(dim))
    refuse("weights",
           compose("weights must have one entry per dimension, ", dim, " (got ", given.size(), ")"));
  // Writing the test as !(w > 0) also refuses NaN, which compares false with everything.
  for (std::size_t j = 0; j < given.size(); ++j)
    if (!(given[j] > 0.0) || !std::isfinite(given[j]))
      refuse("weights",
             compose("weights must be positive finite numbers (got ", given[j], " at position ", j + 1, ")"));
  return given;
}

}  // namespace

lattice_rule build_lattice_rule(std::uint64_t n, int dim, int alpha, const std::vector<double> &weights) {
  lattice_options options;
  options.n = n;
  options.alpha = alpha;
  check_size(dim, options);
  // check_size takes 0 as a request for the extensible sequence, so it needs its own refusal here:
  // lattice_log2(0) is -1, which would send 0 down the prime path.
  if (n == 0) refuse("size", "size must be a prime or a power of 2 for a rule (got 0)");
  return detail::lattice_cbc(n, alpha, weights_of(dim, weights));
}

// The checks precede the shift by m and the construction, both of which rely on parameters in
// range.
lattice::lattice(int dim, const lattice_options &options) : state_(new detail::lattice_state) {
  check_size(dim, options);
  detail::lattice_state &s = *state_;
  s.dim = dim;
  s.extensible = options.n == 0;
  // From here on n is the real number of points, never 0: m = 10 gives 1024.
  s.n = s.extensible ? std::uint64_t{1} << options.m : options.n;
  s.alpha = options.alpha;
  s.tent = options.tent;
  s.weights = weights_of(dim, options.weights);
  // Running out of memory while building or caching the rule becomes an error naming the parameter
  // that set the size, m or size.
  try {
    s.rule = detail::lattice_cached_rule(s.n, s.alpha, s.weights);
  } catch (const std::bad_alloc &) {
    throw error(
        errc::no_memory, s.extensible ? "m" : "size",
        compose("the construction of ", s.n, " points in ", dim, " dimensions does not fit in memory"));
  }
}

lattice::lattice(const lattice &other) : state_(new detail::lattice_state(*other.state_)) {}
lattice::lattice(lattice &&other) noexcept = default;
// The copy is finished before anything is replaced, so a copy that throws leaves this object as it
// was.
lattice &lattice::operator=(const lattice &other) {
  if (this != &other) *this = lattice(other);
  return *this;
}
lattice &lattice::operator=(lattice &&other) noexcept = default;
lattice::~lattice() = default;

int lattice::dim() const { return state_->dim; }
std::uint64_t lattice::points() const { return state_->n; }
bool lattice::extensible() const { return state_->extensible; }
int lattice::alpha() const { return state_->alpha; }
const std::vector<double> &lattice::weights() const { return state_->weights; }
bool lattice::tent() const { return state_->tent; }
const std::vector<std::uint64_t> &lattice::generating_vector() const { return state_->rule->z; }
// This value belongs to the rule's unshifted, untransformed points; scramble() and tent do not
// alter it.
double lattice::criterion() const { return state_->rule->criterion; }

std::uint64_t lattice::index() const { return state_->index; }
std::uint64_t lattice::index_max() const { return state_->n - 1; }

range_limits lattice::limits() const {
  if (state_->extensible)
    return {index_max(), compose("a larger m gives longer runs (m is at most ", lattice_m_max, ")")};
  return {index_max(), "a lattice rule has n points; leave n unset for the extensible sequence"};
}

// The position moves only after accept_seek returns, so an exception from it keeps the old one.
void lattice::seek(std::uint64_t index) {
  accept_seek(index, limits());
  state_->index = index;
}

// The shift and seed stay, so the same points are drawn again.
void lattice::reset() { state_->index = 0; }

// The new position is computed first but stored last: an exception from accept_draw leaves the
// index unchanged. Drawing 0 points writes nothing and does not move it.
void lattice::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  const std::uint64_t after = accept_draw(state_->index, n, leap, state_->dim, limits());
  if (n == 0) return;
  const detail::lattice_state &s = *state_;
  detail::lattice_points points;
  points.dim = s.dim;
  points.n = s.n;
  // For a prime n this is -1, which makes the engine use a remainder and a division in place of a
  // mask and a multiplication.
  points.m = detail::lattice_log2(s.n);
  // Bit reversal needs m >= 0, which holds because an extensible n is 1 << m. With m = 3, index 1
  // becomes 4, so z = 1 gives 4/8.
  points.radical_inverse = s.extensible;
  points.tent = s.tent;
  points.z = s.rule->z.data();
  points.shift = s.shift.empty() ? nullptr : s.shift.data();
  detail::lattice_draw(points, s.index, n, leap, order, out);
  state_->index = after;
}

// Dimension j's shift is drawn from a generator built from seed and j alone, so it does not depend
// on dim. Dropping 11 of 64 bits leaves 53, which a double holds exactly, and scaling by 2^-53
// puts the shift in [0, 1). A new call replaces the earlier shift and leaves the index alone.
void lattice::scramble(std::uint64_t seed) {
  std::vector<double> shift;
  for (int j = 0; j < state_->dim; ++j)
    shift.push_back(static_cast<double>(counter_random(seed, static_cast<std::uint64_t>(j)).next() >> 11) *
                    0x1p-53);
  state_->shift = std::move(shift);
  state_->seed = seed;
}

bool lattice::scrambled() const { return !state_->shift.empty(); }
// 0 is returned both before any scramble and after scramble(0); scrambled() tells the two apart.
std::uint64_t lattice::seed() const { return state_->seed; }

}  // namespace ptseq
