#include <cstdint>
#include <optional>
#include <vector>

#include "core/lifecycle_internal.h"
#include "core/object_internal.h"
#include "core/prime_table_internal.h"
#include "halton/halton_engine_internal.h"
#include "halton/reversehalton.h"
#include "halton/reversehalton.hpp"

namespace ptseq {

namespace {

// The checks of reversehalton_start in its order: each accepted base is
// appended to bases, and the first bad one throws its text.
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

}  // namespace

// The process-wide module: the life cycle, the dimension and the bases its
// start has accepted (which the getters give, also after a failed start) and
// one instance of the engine, drawn at the caller's 32-bit index; an index
// below 1 gives the point 0.
struct reverse_halton_module {
  life_cycle life;
  int dim = 0;
  std::vector<int> base;
  std::optional<reverse_halton> engine;
  // A caller's run of consecutive indices goes on from kept digits.
  consecutive_points consecutive;

  const digit_tables &tables() const { return digits_of(*engine); }

  // A kept run from index i >= 1 on, up to index 2^31 - 1.
  void keep_digits(uint32_t i) {
    if (i == 0 || i > static_cast<uint32_t>(INT32_MAX) - 1) return;
    const std::size_t dims = static_cast<std::size_t>(dim);
    const std::vector<std::uint64_t> first(dims, i), step(dims, 1);
    consecutive.start(tables(), i, first.data(), step.data(), static_cast<uint32_t>(INT32_MAX) - i + 1);
  }

  void release() {
    consecutive.reset();
    engine.reset();
    std::vector<int>().swap(base);
  }
};

}  // namespace ptseq

namespace {

ptseq::reverse_halton_module state;

// The one failed-start policy: a start refused for any parameter, its
// dimension too, leaves the module started but not complete, and every draw
// is refused with a text until a stop and a new start.
bool may_draw() {
  if (state.life.started && state.life.complete) return true;  // the texts only for a refusal
  return state.life.may_draw("reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n",
                             "reversehalton - reversehalton - Error!\n"
                             "  revhal_startup did not succeed; stop and start again.\n");
}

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
    state.consecutive.reset();
    state.engine.emplace(dim, state.base);
  } catch (const ptseq::error &e) {
    ptseq_error(e.what());
    return;
  }
  state.life.finish_start();
}

void reversehalton(int i, double *r) {
  if (!may_draw()) return;
  const uint32_t n = i > 0 ? static_cast<uint32_t>(i) : 0u;
  if (state.consecutive.at(n) && i > 0) {
    state.consecutive.draw(r);
    return;
  }
  const ptseq::digit_tables &t = state.tables();
  for (int d = 0; d < state.dim; d++) r[d] = ptseq::mirrored_inverse(t, d, n);
  if (state.consecutive.note(n)) state.keep_digits(n + 1);
}

// Runs whose indices stay in 0 ... 2^31 - 1 are filled from kept digits
// when long enough to repay setting them up; short ones and the others (an
// index below 0, or one that wraps) point by point.
void reversehalton_columns(int i, int n, int leap, double *out) {
  if (n <= 0) return;
  if (!may_draw()) return;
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
