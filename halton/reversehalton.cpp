#include "halton/reversehalton.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/lifecycle_internal.h"
#include "core/object_internal.h"
#include "core/prime_table_internal.h"
#include "halton/digits_internal.h"
#include "halton/reversehalton.hpp"

namespace ptseq {

struct reverse_halton::tables : digit_tables {};

namespace {

// The checks of reversehalton_start in its order, which the constructor
// shares: each accepted base is appended to bases, and the first bad one
// throws its text.
void check_dimension(int dim) {
  if (dim < 1) fail("reversehalton - revhal_dimset - Error!\n", "  Negative dimension dim = ", dim, "\n");
}

void check_bases(int dim, const int *base, std::vector<int> &bases) {
  bases.reserve(dim);
  for (int i = 0; i < dim; i++) {
    if (base[i] < 1) {
      fail("reversehalton - revhal_baseset - Error!\n", "  Negative prime base at index idim=", i,
           ", newbase[i] = ", base[i], "\n");
    }
    // Base 1 has only the digit 0 and its digit loop would never end.
    if (base[i] == 1) {
      fail("reversehalton - revhal_baseset - Error!\n", "  Prime base lower than 2 at index idim=", i,
           ", newbase[i] = ", base[i], "\n");
    }
    bases.push_back(base[i]);
  }
}

// The first dim primes, the bases of a constructor given none.
std::vector<int> default_bases(int dim) {
  if (dim > PRIME_MAX) {
    fail("ptseq::reverse_halton - Error!\n  The default bases are the first ", PRIME_MAX, " primes.\n",
         "  But dim = ", dim, "\n");
  }
  return std::vector<int>(PRIME_TABLE, PRIME_TABLE + dim);
}

// The largest index: the index after it is still a 64-bit number.
constexpr std::uint64_t INDEX_MAX = UINT64_MAX - 1;

}  // namespace

reverse_halton::reverse_halton(int dim, std::vector<int> bases) {
  check_dimension(dim);
  if (bases.empty()) {
    bases = default_bases(dim);
  } else if (bases.size() != static_cast<std::size_t>(dim)) {
    fail("ptseq::reverse_halton - Error!\n  bases must have dim entries, or none for the defaults.\n",
         "  But it has ", bases.size(), " and dim = ", dim, "\n");
  }
  std::vector<int> used;
  check_bases(dim, bases.data(), used);
  auto t = std::make_shared<tables>();
  build_digit_tables(*t, std::move(used), digit_map::mirrored);
  tables_ = std::move(t);
}

int reverse_halton::dim() const { return static_cast<int>(tables_->bases.size()); }
const std::vector<int> &reverse_halton::bases() const { return tables_->bases; }
std::uint64_t reverse_halton::index() const { return index_; }
std::uint64_t reverse_halton::index_max() const { return INDEX_MAX; }

void reverse_halton::seek(std::uint64_t index) {
  if (index > INDEX_MAX + 1) {
    fail("ptseq::reverse_halton - seek - Error!\n  The index ", index,
         " is past index_max() + 1 = ", INDEX_MAX + 1, ".\n");
  }
  index_ = index;
}

void reverse_halton::reset() { index_ = 0; }

void reverse_halton::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  if (n == 0) return;
  const unsigned __int128 step = static_cast<unsigned __int128>(leap) + 1;
  const unsigned __int128 last = index_ + (n - 1) * step;
  const unsigned __int128 after = index_ + n * step;
  if (last > INDEX_MAX || after > UINT64_MAX) {
    fail("ptseq::reverse_halton - draw - Error!\n  ", n, " points from index ", index_, " with leap ", leap,
         " pass index_max() = ", INDEX_MAX, " or the 64-bit range.\n");
  }
  // A draw that ends before the last point keeps its cursors for the next.
  const bool keep_going = after <= INDEX_MAX;
  draw_kept(cache_, tables_, index_, leap, n, static_cast<std::uint64_t>(after), keep_going, out, order,
            [&](std::uint64_t *first, std::uint64_t *steps) {
              for (int d = 0; d < dim(); d++) {
                first[d] = index_;
                // A step is added only after a point that has a next one, and then it fits.
                steps[d] = n < 2 && !keep_going ? 0 : static_cast<std::uint64_t>(step);
              }
            });
  index_ = static_cast<std::uint64_t>(after);
}

void reverse_halton::scramble(std::uint64_t seed) {
  auto t = std::make_shared<tables>(*tables_);
  scramble_digit_tables(*t, seed, "ptseq::reverse_halton");
  tables_ = std::move(t);
  cache_.reset();
}

bool reverse_halton::scrambled() const { return tables_->scrambled; }
std::uint64_t reverse_halton::scramble_seed() const { return tables_->scramble_seed; }

// The process-wide module: the life cycle, the dimension and the bases its
// start has accepted (which the getters give, also after a failed start) and
// one instance of the engine, drawn at the caller's 32-bit index; an index
// below 1 gives the point 0.
struct reverse_halton_module {
  life_cycle life;
  int dim = 0;
  std::vector<int> base;
  std::optional<reverse_halton> engine;

  const digit_tables &tables() const { return *engine->tables_; }

  void release() {
    engine.reset();
    std::vector<int>().swap(base);
  }
};

}  // namespace ptseq

namespace {

ptseq::reverse_halton_module state;

}  // namespace

extern "C" {

void reversehalton_start(int dim, const int *base) {
  if (!state.life.begin_start(
          "reversehalton - reversehalton_start - Error!\n  revhal_startup is already done.\n"))
    return;
  try {
    ptseq::check_dimension(dim);
    state.dim = dim;
    state.release();
    ptseq::check_bases(dim, base, state.base);
    state.engine.emplace(dim, state.base);
  } catch (const ptseq::error &e) {
    ptseq_error(e.what());
    return;
  }
  state.life.finish_start();
}

// A start refused for its dimension leaves no coordinates to fill, and a
// draw then does nothing and reports nothing.
void reversehalton(int i, double *r) {
  if (state.life.started && state.dim == 0) return;
  if (!state.life.may_draw("reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n",
                           "reversehalton - reversehalton - Error!\n"
                           "  revhal_startup did not succeed; stop and start again.\n"))
    return;
  const uint32_t n = i > 0 ? static_cast<uint32_t>(i) : 0u;
  for (int d = 0; d < state.dim; d++) r[d] = ptseq::mirrored_inverse(state.tables(), d, n);
}

// Runs whose indices stay in 0 ... 2^31 - 1 are filled from kept digits
// when long enough to repay setting them up; short ones and the others (an
// index below 0, or one that wraps) point by point.
void reversehalton_columns(int i, int n, int leap, double *out) {
  if (n <= 0) return;
  if (state.life.started && state.dim == 0) return;
  if (!state.life.may_draw("reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n",
                           "reversehalton - reversehalton - Error!\n"
                           "  revhal_startup did not succeed; stop and start again.\n"))
    return;
  const uint32_t step = 1 + static_cast<uint32_t>(leap > 0 ? leap : 0);
  const std::size_t count = static_cast<std::size_t>(n);
  const std::int64_t last = static_cast<std::int64_t>(i) + static_cast<std::int64_t>(n - 1) * step;
  for (int d = 0; d < state.dim; d++) {
    double *column = out + static_cast<std::size_t>(d) * count;
    if (n >= ptseq::KEPT_DIGITS_MIN && i >= 0 && last <= INT32_MAX) {
      ptseq::fill_dimension(state.tables(), d, static_cast<std::uint64_t>(i), step, count, column, 1);
      continue;
    }
    uint32_t index = static_cast<uint32_t>(i);
    for (std::size_t k = 0; k < count; k++, index += step) {
      const int32_t signed_index = static_cast<int32_t>(index);
      column[k] = ptseq::mirrored_inverse(state.tables(), d, signed_index > 0 ? index : 0u);
    }
  }
}

void reversehalton_stop(void) {
  if (!state.life.stop("reversehalton - reversehalton_shutdown - Error!\n  Shutdown is already done.\n"))
    return;
  state.dim = 0;
  state.release();
}

void reversehalton_baseget(int *base) {
  const std::size_t count = static_cast<std::size_t>(state.dim);
  for (std::size_t k = 0; k < state.base.size() && k < count; k++) base[k] = state.base[k];
}

int reversehalton_dimget(void) { return state.dim; }

bool reversehalton_isstart(void) { return state.life.started; }

}  // extern "C"
