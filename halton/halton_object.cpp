// The Halton class: its checks in the user's words, the range rule, and
// bulk draws over the engine's tables.
#include <cstdint>
#include <vector>

#include "core/range.hpp"
#include "halton/halton.hpp"
#include "halton/halton_engine_internal.h"
#include "halton/halton_object_internal.h"

namespace ptseq {

struct halton::tables : digit_tables {
  std::vector<std::uint64_t> offsets;
  std::vector<std::uint64_t> steps;
  std::uint64_t index_max = 0;
};

namespace {

// The bases in use: the given ones with each zero replaced by the (d + 1)-th
// prime, or the first dim primes when none are given.
std::vector<int> bases_in_use(std::vector<int> bases, int dim) {
  if (bases.empty()) return default_bases(static_cast<std::size_t>(dim));
  std::size_t primes_needed = 0;
  for (std::size_t d = 0; d < bases.size(); d++) {
    if (bases[d] == 0) {
      primes_needed = d + 1;
    } else {
      check_base(bases, d, "; 0 takes the default prime");
    }
  }
  if (primes_needed == 0) return bases;
  if (primes_needed > PRIMES_MAX) {
    throw error(errc::bad_parameter, "bases",
                compose("bases[", primes_needed - 1, "] = 0 asks for a default prime past the primes below ",
                        "2^31, which the first ", PRIMES_MAX, " dimensions have"));
  }
  const std::vector<int> primes = first_primes(primes_needed);
  for (std::size_t d = 0; d < primes_needed; d++) {
    if (bases[d] == 0) bases[d] = primes[d];
  }
  return bases;
}

void check_steps(const std::vector<std::uint64_t> &steps) {
  for (std::size_t d = 0; d < steps.size(); d++) {
    if (steps[d] == 0) {
      throw error(errc::bad_parameter, "steps",
                  compose("steps[", d, "] must be at least 1 (got 0); 1 takes consecutive numbers"));
    }
  }
}

// The number offset + k * step of point k, exactly.
unsigned __int128 number_of(std::uint64_t offset, std::uint64_t step, unsigned __int128 k) {
  return offset + k * step;
}

}  // namespace

halton::halton(int dim, std::vector<int> bases, std::vector<std::uint64_t> offsets,
               std::vector<std::uint64_t> steps) {
  check_dim(dim);
  check_length(bases, dim, "bases");
  check_length(offsets, dim, "offsets");
  check_length(steps, dim, "steps");
  check_steps(steps);
  const std::size_t count = static_cast<std::size_t>(dim);
  auto t = std::make_shared<tables>();
  build_digit_tables(*t, bases_in_use(std::move(bases), dim), digit_map::plain);
  t->offsets = offsets.empty() ? std::vector<std::uint64_t>(count, 0) : std::move(offsets);
  t->steps = steps.empty() ? std::vector<std::uint64_t>(count, 1) : std::move(steps);
  t->index_max = UINT64_MAX - 1;
  for (std::size_t d = 0; d < count; d++) {
    const std::uint64_t most = (UINT64_MAX - t->offsets[d]) / t->steps[d];
    if (most < t->index_max) t->index_max = most;
  }
  tables_ = std::move(t);
}

int halton::dim() const { return static_cast<int>(tables_->bases.size()); }
const std::vector<int> &halton::bases() const { return tables_->bases; }
const std::vector<std::uint64_t> &halton::offsets() const { return tables_->offsets; }
const std::vector<std::uint64_t> &halton::steps() const { return tables_->steps; }
std::uint64_t halton::index() const { return index_; }
std::uint64_t halton::index_max() const { return tables_->index_max; }
range_limits halton::limits() const { return {tables_->index_max, ""}; }
const digit_tables &digits_of(const halton &g) { return *g.tables_; }

void halton::seek(std::uint64_t index) {
  accept_seek(index, limits());
  index_ = index;
}

void halton::reset() { index_ = 0; }

void halton::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  const std::uint64_t after = accept_draw(index_, n, leap, dim(), limits());
  if (n == 0) return;
  const unsigned __int128 stride = static_cast<unsigned __int128>(leap) + 1;
  // A draw that ends before the last point keeps its cursors for the next.
  const bool keep_going = after <= tables_->index_max;
  draw_kept(cache_, tables_, index_, leap, n, after, keep_going, out, order,
            [&](std::uint64_t *first, std::uint64_t *step) {
              for (int d = 0; d < dim(); d++) {
                first[d] =
                    static_cast<std::uint64_t>(number_of(tables_->offsets[d], tables_->steps[d], index_));
                // A step is added only after a point that has a next one, and then it fits.
                step[d] = n < 2 && !keep_going ? 0 : static_cast<std::uint64_t>(stride * tables_->steps[d]);
              }
            });
  index_ = after;
}

void halton::scramble(std::uint64_t seed) {
  auto t = std::make_shared<tables>(*tables_);
  scramble_digit_tables(*t, seed);
  tables_ = std::move(t);
  cache_.reset();
}

bool halton::scrambled() const { return tables_->scrambled; }
std::uint64_t halton::seed() const { return tables_->seed; }

}  // namespace ptseq
