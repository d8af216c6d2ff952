// The process-wide Sobol generator: one Sobol engine (sobol_engine_internal.h)
// on the 1111-dimension table, with 30 direction columns, and the life cycle
// around it (core/lifecycle_internal.h: draws after a refused start are
// refused). The engine's running point is the module's pending point, and
// its index is one past the index of the last draw. i4_sobol asks one
// question before it draws the pending point: whether the seed is the one
// the module has marked ready (see sobol_state); everything else is decided
// when the mark is set.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/intutil.h"
#include "core/lifecycle_internal.h"
#include "core/report_internal.h"
#include "sobol/sobol.h"
#include "sobol/sobol_engine_internal.h"
#include "sobol/sobol_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace {

constexpr int DIM_MAX = ptseq::SOBOL_DIM_MAX;
// Direction columns: points have 30-bit numerators over 2^30.
constexpr int LOG_MAX = 30;
constexpr ptseq::sobol_table TABLE = ptseq::sobol_table::joe_kuo_2003;
// Seeds from here on are too large after a valid start (see seed_limit).
constexpr int SEED_LIMIT = (1 << LOG_MAX) - 1;
// No ready mark: a seed equal to it is too large all the same.
constexpr int NOT_READY = INT_MAX;
// The scale of a valid start, 2^-LOG_MAX.
constexpr float SCALE = 0x1p-30f;

const char *const ALREADY_STARTED = "sobol - i4_sobol_start - Fatal error!\n  startup is already done.\n";
const char *const NOT_STARTED = "sobol - i4_sobol - Fatal error!\n  startup is not done.\n";
const char *const FAILED_START =
    "sobol - i4_sobol - Fatal error!\n  startup did not succeed; stop and start again.\n";
const char *const STOP_NOT_STARTED = "sobol - i4_sobol_stop - Fatal error!\n  startup is not done.\n";

struct alignas(64) sobol_state {
  // The index of the pending point while a valid start is in force, in one
  // dimension (one_ready) or more (many_ready), else NOT_READY: a seed equal
  // to it and below SEED_LIMIT asks for the pending point, which needs no
  // other check. The draws of the pending point keep the marks; every other
  // call settles the engine first and marks it again last (mark_ready).
  int one_ready = NOT_READY;
  int many_ready = NOT_READY;
  // While one_ready is marked, the one-dimensional draws step this copy of
  // the running point, beside its direction column, and the engine's
  // running point is behind until settle puts the copy back.
  std::uint32_t one_point = 0;
  std::uint32_t one_direction[LOG_MAX] = {};
  // Started from a start to the following stop; complete only after a
  // valid start, so that draws after a refused one are refused too.
  ptseq::life_cycle life;
  // Set by the first start: from then on the rows that no valid start
  // expanded read as their initial values, before it as 0.
  bool loaded = false;
  int dim_num = 0;     // of the last valid start
  int maxcol = 0;      // direction columns in use: LOG_MAX after a valid start
  float scale = 0.0f;  // 2^-30 after a valid start
  // Rows 0 ... dim_num - 1 of the direction table (expanded and scaled by
  // the last valid start, or only the initial values after a refused one,
  // which the getters read and no draw uses) and the pending point, whose
  // index is previous_seed + 1.
  ptseq::sobol_engine<std::uint32_t> engine;
};

sobol_state state;

// Builds 2^n - 1 by doubling and adding 1, n times.
int all_ones(int n) {
  int value = 0;
  for (int i = 0; i < n; i++) value = 2 * value + 1;
  return value;
}

// The single-precision coordinate of a numerator.
float coordinate(std::uint32_t numerator) { return ptseq::sobol_single(numerator, state.scale); }

// The first index that is too large: beyond it a step would need a column
// past maxcol.
std::int64_t seed_limit() { return (std::int64_t{1} << state.maxcol) - 1; }

// The engine with the one-dimensional draws' running point, and no marks.
void settle() {
  if (state.one_ready != NOT_READY)
    state.engine.place(static_cast<std::uint64_t>(state.one_ready), &state.one_point);
  state.one_ready = NOT_READY;
  state.many_ready = NOT_READY;
}

// The ready marks from the life cycle and the settled engine; after a valid
// start (complete) the engine has LOG_MAX columns expanded.
void mark_ready() {
  if (!state.life.complete) return;
  const int position = static_cast<int>(state.engine.position());
  if (state.engine.dim() != 1) {
    state.many_ready = position;
    return;
  }
  state.one_point = state.engine.running(0);
  for (int c = 0; c < LOG_MAX; c++) state.one_direction[c] = state.engine.direction(0, c);
  state.one_ready = position;
}

void report_too_large(int seed) {
  ptseq::report("sobol - i4_sobol - Error", "\n", "  The value of SEED seems to be too large", "\n",
                "  SEED =   ", seed, "\n", "  MAXCOL = ", state.maxcol, "\n");
}

}  // namespace

extern "C" {

void i4_sobol_start(int dim_num) {
  if (!state.life.begin_start(ALREADY_STARTED)) return;
  settle();
  state.loaded = true;
  if (dim_num < 1 || dim_num > DIM_MAX) {
    // The pending point and the last index stay; the table loses its expansion.
    state.engine.load_unexpanded(TABLE);
    // "Fatal Error" without "!": callers match this text exactly.
    ptseq::report("sobol - i4_sobol_start - Fatal Error", "\n",
                  "  The spatial dimension DIM_NUM should satisfy", "\n", "    1 <= DIM_NUM <= ", DIM_MAX,
                  "\n", "  But this input value is DIM_NUM = ", dim_num, "\n");
    return;
  }
  state.dim_num = dim_num;
  state.maxcol = i4_bit_hi1(all_ones(LOG_MAX));
  state.engine.expand(TABLE, dim_num, state.maxcol);
  state.scale = static_cast<float>(1.0 / static_cast<double>(std::int64_t{1} << state.maxcol));
  state.life.finish_start();
  mark_ready();
}

// Draws after a refused start are refused, writing nothing. Before any valid
// start there is no table to draw from either, and the refusal keeps the text
// it always had: with MAXCOL 0 every seed is too large.
static bool may_draw() {
  // Without building the texts of the refusals unless they are reported.
  if (state.life.started && (state.life.complete || state.maxcol == 0)) return true;
  return state.life.may_draw(NOT_STARTED, FAILED_START);
}

// i4_sobol with every check and text, on the settled engine.
void draw_settled(int *seed, float quasi[]) {
  if (!may_draw()) return;
  if (*seed < 0) *seed = 0;
  if (*seed >= seed_limit()) {
    report_too_large(*seed);
    return;
  }
  const int n = *seed;
  state.engine.move_to(static_cast<std::uint64_t>(n));
  state.engine.emit_single_and_step(quasi, state.scale);
  *seed = n + 1;
}

// draw_settled, kept out of line, so that the common case needs no
// registers saved.
__attribute__((noinline)) void draw_checked(int *seed, float quasi[]) {
  settle();
  draw_settled(seed, quasi);
  mark_ready();
}

// The pending point in more than one dimension, out of line, so that the
// one-dimensional case needs no registers saved.
static __attribute__((noinline)) void draw_pending(int *seed, float quasi[], int pending) {
  state.engine.emit_single_of_many_and_step(quasi, state.scale);
  state.many_ready = pending + 1;
  *seed = pending + 1;
}

// The common case first, straight through: the pending point in one
// dimension. The ready marks stand for a valid start and the seed of the
// pending point (a seed of SEED_LIMIT - 1 leaves the mark at SEED_LIMIT,
// which the second test refuses).
// Aligned: the fast path within one cache line.
__attribute__((aligned(64))) void i4_sobol(int *seed, float quasi[]) {
  const int pending = *seed;
  if (__builtin_expect(pending == state.one_ready && pending < SEED_LIMIT, 1)) {
    // The engine's step in one dimension: column c is cell c.
    const std::uint32_t x = state.one_point;
    quasi[0] = ptseq::sobol_single_clamped(x, SCALE);
    const int next = pending + 1;
    state.one_point = x ^ state.one_direction[__builtin_ctz(static_cast<unsigned>(next))];
    state.one_ready = next;
    *seed = next;
    return;
  }
  if (pending == state.many_ready && pending < SEED_LIMIT) return draw_pending(seed, quasi, pending);
  draw_checked(seed, quasi);
}

// The seeds of the n calls are known in advance, so the points before the
// first too-large one are drawn in one run and the error comes after them.
void i4_sobol_columns(int *seed, int n, int leap, double *out) {
  if (n <= 0 || !may_draw()) return;
  settle();
  if (*seed < 0) *seed = 0;
  const std::int64_t first = *seed;
  const std::int64_t stride = 1 + std::int64_t{std::max(leap, 0)};
  const std::int64_t limit = seed_limit();
  const std::int64_t good = first >= limit ? 0 : std::min<std::int64_t>(n, (limit - 1 - first) / stride + 1);
  const std::uint64_t rows = static_cast<std::uint64_t>(n);
  auto widened = [](std::uint32_t x) { return static_cast<double>(coordinate(x)); };
  if (good > 0) {
    state.engine.move_to(static_cast<std::uint64_t>(first));
    if (stride == 1) {
      state.engine.run_columns_tiled<ptseq::sobol_widened_30>(static_cast<std::uint64_t>(good), true, out,
                                                              rows);
    } else {
      for (std::int64_t k = 0; k < good; k++) {
        state.engine.move_to(static_cast<std::uint64_t>(first + k * stride));
        double *row = out + k;
        state.engine.emit_and_step([row, rows, widened](int i, std::uint32_t x) {
          row[static_cast<std::uint64_t>(i) * rows] = widened(x);
        });
      }
    }
  }
  // A seed past INT_MAX, which the caller's int cannot hold, stays at
  // INT_MAX: too large for any further draw all the same.
  *seed = static_cast<int>(std::min<std::int64_t>(first + good * stride, INT_MAX));
  mark_ready();
  if (good < n) report_too_large(*seed);
}

void i4_sobol_stop(void) {
  settle();
  state.life.stop(STOP_NOT_STARTED);
}

int i4_sobol_dimget(void) { return state.dim_num; }

bool i4_sobol_isstart(void) { return state.life.started; }

}  // extern "C"

namespace ptseq {

std::int32_t sobol_direction(int row, int col) {
  if (!state.loaded) return 0;
  if (row < state.engine.dim()) return static_cast<std::int32_t>(state.engine.direction(row, col));
  return col < sobol_initial_count(TABLE, row) ? static_cast<std::int32_t>(sobol_initial(TABLE, row, col))
                                               : 0;
}
int sobol_maxcol() { return state.maxcol; }
float sobol_scale() { return state.scale; }

}  // namespace ptseq
