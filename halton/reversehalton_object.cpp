// The reverse Halton class: its checks in the user's words, the range rule,
// and bulk draws over the engine's tables.
#include <cstdint>
#include <vector>

#include "core/range.hpp"
#include "halton/halton_engine_internal.h"
#include "halton/halton_object_internal.h"
#include "halton/reversehalton.hpp"

namespace ptseq {

struct reverse_halton::tables : digit_tables {};

namespace {

// The largest index: the end after it is still a 64-bit number.
constexpr std::uint64_t INDEX_MAX = UINT64_MAX - 1;

}  // namespace

reverse_halton::reverse_halton(int dim, std::vector<int> bases) {
  check_dim(dim);
  check_length(bases, dim, "bases");
  if (bases.empty()) bases = default_bases(static_cast<std::size_t>(dim));
  for (std::size_t d = 0; d < bases.size(); d++) check_base(bases, d, "");
  auto t = std::make_shared<tables>();
  build_digit_tables(*t, std::move(bases), digit_map::mirrored);
  tables_ = std::move(t);
}

int reverse_halton::dim() const { return static_cast<int>(tables_->bases.size()); }
const std::vector<int> &reverse_halton::bases() const { return tables_->bases; }
std::uint64_t reverse_halton::index() const { return index_; }
std::uint64_t reverse_halton::index_max() const { return INDEX_MAX; }
range_limits reverse_halton::limits() const { return {INDEX_MAX, ""}; }
const digit_tables &digits_of(const reverse_halton &g) { return *g.tables_; }

void reverse_halton::seek(std::uint64_t index) {
  accept_seek(index, limits());
  index_ = index;
}

void reverse_halton::reset() { index_ = 0; }

void reverse_halton::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  const std::uint64_t after = accept_draw(index_, n, leap, dim(), limits());
  if (n == 0) return;
  // A draw that ends before the last point keeps its cursors for the next.
  const bool keep_going = after <= INDEX_MAX;
  draw_kept(cache_, tables_, index_, leap, n, after, keep_going, out, order,
            [&](std::uint64_t *first, std::uint64_t *step) {
              for (int d = 0; d < dim(); d++) {
                first[d] = index_;
                // A step is added only after a point that has a next one, and then it fits.
                step[d] = n < 2 && !keep_going ? 0 : leap + 1;
              }
            });
  index_ = after;
}

void reverse_halton::scramble(std::uint64_t seed) {
  auto t = std::make_shared<tables>(*tables_);
  scramble_digit_tables(*t, seed);
  tables_ = std::move(t);
  cache_.reset();
}

bool reverse_halton::scrambled() const { return tables_->scrambled; }
std::uint64_t reverse_halton::seed() const { return tables_->seed; }

}  // namespace ptseq
