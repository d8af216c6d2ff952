#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/lifecycle_internal.h"
#include "core/object_internal.h"
#include "core/prime_table_internal.h"
#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/halton_engine_internal.h"

namespace ptseq {

namespace {

// The checks of halton_start in its order: each accepted entry is appended
// to its list, and the first bad one throws its text.
void check_dimension(int dim_num) {
  if (dim_num < 1) {
    fail("halton - halton_start - Error\n", "  The spatial dimension DIM_NUM is lower than 1.\n",
         "  But this input value is DIM_NUM = ", dim_num, "\n");
  }
}

void check_entries(int dim_num, const int *base, const int *seed, const int *leap, std::vector<int> &seeds,
                   std::vector<int> &leaps, std::vector<int> &bases) {
  seeds.reserve(dim_num);
  for (int i = 0; i < dim_num; i++) {
    if (seed[i] < 0) {
      fail("halton - halton_start - Error!\n", "  SEED entries must be nonnegative.\n", "  seed[", i,
           "] = ", seed[i], "\n");
    }
    seeds.push_back(seed[i]);
  }

  leaps.reserve(dim_num);
  for (int i = 0; i < dim_num; i++) {
    if (leap[i] < 1) {
      fail("halton - halton_start - Error!\n", "  Leap entries must be greater than 0.\n", "  leap[", i,
           "] = ", leap[i], "\n");
    }
    leaps.push_back(leap[i]);
  }

  bases.reserve(dim_num);
  for (int i = 0; i < dim_num; i++) {
    if (base[i] < 0 || base[i] == 1) {
      fail("halton - halton_start - Error!\n", "  Bases must be greater than 1.\n", "  base[", i,
           "] = ", base[i], "\n");
    }
    if (base[i] == 0) {
      // A zero base takes the (i + 1)-th prime; the table ends at the
      // PRIME_MAX-th, so a zero further on has no replacement.
      if (i >= PRIME_MAX) {
        fail("halton - halton_start - Error!\n", "  A zero base is replaced by a prime only in the first ",
             PRIME_MAX, " dimensions.\n", "  base[", i, "] = ", base[i], "\n");
      }
      bases.push_back(PRIME_TABLE[i]);
    } else {
      bases.push_back(base[i]);
    }
  }
}

}  // namespace

// The process-wide module: the life cycle, the entries its start has
// checked (which the getters give, also after a failed start) and one
// instance of the engine, drawn by the module's rules: seed + i * leap in
// wrapping 32-bit arithmetic, read as a signed number whose magnitude gives
// the digits and whose sign the coordinate's sign.
struct halton_module {
  life_cycle life;
  int dim_num = -1;
  std::vector<int> seed;
  std::vector<int> leap;
  std::vector<int> base;
  std::optional<halton> engine;
  // A caller's run of consecutive indices goes on from kept digits.
  consecutive_points consecutive;

  const digit_tables &tables() const { return digits_of(*engine); }

  // A kept run from index i on while every dimension's number stays in
  // 0 ... 2^31 - 1 (no sign, no wrap), for 2 points at least.
  void keep_digits(uint32_t i) {
    const std::size_t dims = static_cast<std::size_t>(dim_num);
    std::vector<std::uint64_t> first(dims), step(dims);
    uint32_t left = UINT32_MAX;
    for (std::size_t d = 0; d < dims; d++) {
      const uint32_t n = number(static_cast<int>(d), i);
      if (n > static_cast<uint32_t>(INT32_MAX)) return;
      const uint32_t points = (static_cast<uint32_t>(INT32_MAX) - n) / static_cast<uint32_t>(leap[d]) + 1;
      left = std::min(left, points);
      first[d] = n;
      step[d] = static_cast<std::uint64_t>(leap[d]);
    }
    if (left >= 2) consecutive.start(tables(), i, first.data(), step.data(), left);
  }

  uint32_t number(int d, uint32_t i) const {
    return static_cast<uint32_t>(seed[d]) + i * static_cast<uint32_t>(leap[d]);
  }

  // IEEE rounding is symmetric, so the sum for a negative number is exactly
  // the negated sum for its magnitude.
  static double coordinate(const digit_tables &t, int d, uint32_t n) {
    const bool negative = static_cast<int32_t>(n) < 0;
    const double r = radical_inverse(t, d, negative ? 0u - n : n);
    return negative ? -r : r;
  }

  void release() {
    consecutive.reset();
    engine.reset();
    std::vector<int>().swap(base);
    std::vector<int>().swap(leap);
    std::vector<int>().swap(seed);
  }
};

}  // namespace ptseq

namespace {

ptseq::halton_module state;

// Copies the entries the module holds, at most dim_num of them.
void copy_out(const std::vector<int> &array, int *out) {
  const std::size_t count = state.dim_num < 0 ? 0 : static_cast<std::size_t>(state.dim_num);
  for (std::size_t k = 0; k < array.size() && k < count; k++) out[k] = array[k];
}

std::vector<std::uint64_t> widened(const std::vector<int> &values) {
  return std::vector<std::uint64_t>(values.begin(), values.end());
}

// The texts are made only for a refusal: a draw that may run checks two
// flags.
bool may_draw() {
  if (state.life.started && state.life.complete) return true;
  return state.life.may_draw("halton - halton - Error!\n  Startup is not done.\n",
                             "halton - halton - Error!\n  Startup did not succeed; stop and start again.\n");
}

}  // namespace

extern "C" {

void halton_start(int dim_num, const int *base, const int *seed, const int *leap) {
  if (!state.life.begin_start("halton - halton_start - Error!\n  Startup is already done.\n")) return;
  try {
    ptseq::check_dimension(dim_num);
    state.dim_num = dim_num;
    ptseq::check_entries(dim_num, base, seed, leap, state.seed, state.leap, state.base);
    state.consecutive.reset();
    state.engine.emplace(dim_num, state.base, widened(state.seed), widened(state.leap));
  } catch (const ptseq::error &e) {
    ptseq_error(e.what());
    return;
  }
  state.life.finish_start();
}

void halton(int i, double *r) {
  if (!may_draw()) return;
  const uint32_t index = static_cast<uint32_t>(i);
  if (state.consecutive.at(index)) {
    state.consecutive.draw(r);
    return;
  }
  const ptseq::digit_tables &t = state.tables();
  for (int d = 0; d < state.dim_num; d++) r[d] = state.coordinate(t, d, state.number(d, index));
  if (state.consecutive.note(index)) state.keep_digits(index + 1);
}

// Dimensions whose numbers stay in 0 ... 2^31 - 1 over the whole run (no
// wrap, no sign) are filled from their kept digits when the run is long
// enough to repay setting them up; the others point by point.
void halton_columns(int i, int n, int leap, double *out) {
  if (!may_draw() || n <= 0) return;
  const uint32_t step = 1 + static_cast<uint32_t>(leap > 0 ? leap : 0);
  const std::size_t count = static_cast<std::size_t>(n);
  for (int d = 0; d < state.dim_num; d++) {
    double *column = out + static_cast<std::size_t>(d) * count;
    const __int128 first = state.seed[d] + static_cast<__int128>(i) * state.leap[d];
    const __int128 last = first + static_cast<__int128>(n - 1) * step * state.leap[d];
    if (n >= ptseq::KEPT_DIGITS_MIN && first >= 0 && last <= INT32_MAX) {
      ptseq::fill_dimension(state.tables(), d, static_cast<std::uint64_t>(first),
                            static_cast<std::uint64_t>(step) * static_cast<std::uint64_t>(state.leap[d]),
                            count, column, 1);
      continue;
    }
    uint32_t index = static_cast<uint32_t>(i);
    for (std::size_t k = 0; k < count; k++, index += step)
      column[k] = state.coordinate(state.tables(), d, state.number(d, index));
  }
}

void halton_stop(void) {
  if (!state.life.stop("halton - halton_stop - Error!\n  Startup is not done.\n")) return;
  state.release();
}

int halton_dim_num_get(void) { return state.dim_num; }

void halton_base_get(int *base) { copy_out(state.base, base); }

void halton_seed_get(int *seed) { copy_out(state.seed, seed); }

void halton_leap_get(int *leap) { copy_out(state.leap, leap); }

bool halton_isstart(void) { return state.life.started; }

}  // extern "C"
