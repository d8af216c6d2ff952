#include <optional>
#include <string>

#include "core/lifecycle_internal.h"
#include "core/object_internal.h"
#include "core/report_internal.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter_engine_internal.h"

namespace ptseq {

namespace {

// The process-wide generator: the values its last start recorded (for the
// getters, also when the start failed) and, after a start that passed every
// check, its engine.
struct alignas(64) niederreiter_module {
  // In one dimension, while the engine's one pass serves the index, the
  // draws step this copy of its index and value by the pass's rule, with
  // the carries in one_carry[r]; one_end is then the engine's pass_end(),
  // else 0, and the engine is behind until settle puts the copy back. In
  // more dimensions, many is set after a complete start while the engine
  // is settled. Every call but these draws settles first and marks last.
  std::uint64_t one_index = 0;
  std::uint64_t one_end = 0;
  std::uint64_t one_value = 0;
  double one_scale = 0.0;
  std::uint64_t one_carry[NIED_DIGIT_MAX] = {};
  bool many = false;
  life_cycle life;
  int dim_num = 0;
  int base = 0;
  int skip = 0;
  std::optional<nied_engine> engine;
};
niederreiter_module nied;

// The checks and reads of a start, in the module's order and with its
// texts (thrown as ptseq::error), then the engine at index skip.
nied_engine make_engine(int dim, int base, int skip, const char *arithmetic_file, const char *polynomial_file,
                        gf_field *current) {
  if (dim <= 0 || dim > NIED_DIM_MAX) fail("niederreiter - INLO - Error!\n", "  Bad spatial dimension.\n");
  if (base < 1) {
    // Callers match this text exactly, with its lower-case step name.
    fail("niederreiter - inlo - Error!\n", "  Base must be greater than 1.\n", "  base = ", base, "\n");
  }
  if (prime_power_base(base) == 0) {
    fail("niederreiter - INLO - Error!\n", "  Base not prime power or out of range.\n");
  }
  // Reading the files checks the base against the table range itself.
  if (base > Q_MAX && arithmetic_file == nullptr && polynomial_file == nullptr) {
    fail("niederreiter - SETFLD - Error!\n", "  Bad value of Q = ", base, "\n");
  }
  nied_engine engine = open_engine(dim, base, arithmetic_file, polynomial_file, nied_digits::module, current);
  if (skip < 0) {
    // Callers match this text exactly, although skips 0 and 1 are accepted.
    fail("niederreiter - inlo - Error!\n", "  Skip must be greater than 1.\n", "  skip = ", skip, "\n");
  }
  if (static_cast<std::uint64_t>(skip) >= engine.index_end()) {
    fail("niederreiter - INLO - Error!\n", "  SKIP is too long!\n");
  }
  engine.seek(static_cast<std::uint64_t>(skip));
  return engine;
}

// The draw from the last index, which wraps the counter.
void report_too_many_calls() {
  // Callers match this text exactly, with its three r.
  report("niederrreiter - GOLO - Error!\n", "  Too many calls!\n");
}

// The module's draw (GOLO): the point of the current index into out (when
// given), then the index advanced by one. False after an error, reported.
bool golo(double *out, std::size_t stride) {
  if (!nied.life.may_draw("niederreiter - niederreiter - Error!\n  Startup is not done.\n",
                          "niederreiter - niederreiter - Error!\n"
                          "  Startup did not succeed; stop and start again.\n"))
    return false;
  if (out != nullptr) nied.engine->point(out, stride);
  if (nied.engine->step()) return true;
  report_too_many_calls();
  return false;
}

// The draws of a columns call (see niederreiter_columns) up to the first
// error, reported; returns the niederreiter calls they stand for, the
// failing one included.
std::uint64_t draw_columns(int n, int leap, double *out) {
  if (n <= 0) return 0;
  // Consecutive points that do not reach the last index: one run.
  if (leap <= 0 && nied.life.started && nied.life.complete &&
      nied.engine->index() + static_cast<std::uint64_t>(n) < nied.engine->index_end()) {
    nied.engine->draw_run(static_cast<std::uint64_t>(n), out, 1, static_cast<std::size_t>(n));
    return static_cast<std::uint64_t>(n);
  }
  std::uint64_t made = 0;
  for (int k = 0; k < n; ++k) {
    ++made;
    if (!golo(out + k, static_cast<std::size_t>(n))) return made;
    // Dropped points: moving the index on is the same as drawing them while
    // no draw among them passes the last index.
    int dropped = leap > 0 ? leap : 0;
    nied_engine &engine = *nied.engine;
    for (; dropped > 0; --dropped) {
      if (engine.index() + static_cast<std::uint64_t>(dropped) < engine.index_end() && !engine.held()) {
        engine.advance(static_cast<std::uint64_t>(dropped));
        made += static_cast<std::uint64_t>(dropped);
        break;
      }
      ++made;
      if (!golo(nullptr, 0)) return made;
    }
  }
  return made;
}

// Moves the engine on by count >= 1 draws of golo, without writing or
// reporting. The draws go round: index L - 1 (L = index_end()) is followed
// by the held point, which stands in the place of index 0, then by index 1.
// So the position is (p + count) mod L, p the index (0 while held), and
// position 0 reached by moving is the held point.
void move_on(nied_engine &engine, std::uint64_t count) {
  const std::uint64_t end = engine.index_end();
  const std::uint64_t position = (engine.index() + count) % end;
  if (position != 0) {
    engine.seek(position);
    return;
  }
  engine.seek(end - 1);
  engine.step();
}

// The engine with the one-dimensional draws' index and value, and no marks.
void settle() {
  if (nied.one_end != 0) nied.engine->place(nied.one_index, &nied.one_value);
  nied.one_end = 0;
  nied.many = false;
}

// The marks from the life cycle and the settled engine.
void mark_ready() {
  if (!nied.life.complete) return;
  const nied_engine &engine = *nied.engine;
  if (engine.dim() != 1) {
    nied.many = true;
    return;
  }
  if (!engine.in_pass()) return;
  nied.one_index = engine.index();
  nied.one_value = engine.value(0);
  nied.one_scale = engine.scale();
  for (int r = 0; r < engine.digits(); ++r) nied.one_carry[r] = engine.pass_carry(r, 0);
  nied.one_end = engine.pass_end();
}

// The module's per-point draw but the one passes: golo(out, 1), the checks
// first (a complete start is a started one). Out of line, so that the one
// passes need no registers saved. Only the one-dimensional copy needs
// putting back and making again.
__attribute__((noinline)) void draw_point(double *out) {
  if (nied.one_end != 0) settle();
  if (!nied.life.complete) {
    golo(out, 1);
    return;
  }
  nied_engine &engine = *nied.engine;
  const bool drawn = engine.point_and_step(out);
  if (engine.dim() == 1) mark_ready();
  if (!drawn) report_too_many_calls();
}

}  // namespace

int nied_digit_count() { return nied.engine ? nied.engine->digits() : 0; }

int nied_gen_matrix(int r, int i, int j) { return nied.engine ? nied.engine->gen(r, i, j) : 0; }

}  // namespace ptseq

using ptseq::nied;

extern "C" {

void niederreiter_start(int dim_num, int base, int skip, const char *gfarit_file, const char *gfplys_file,
                        bool regenerate) {
  if (!nied.life.begin_start("niederreiter - niederreiter_start - Error!\n  Startup is already done.\n")) {
    return;
  }
  ptseq::settle();
  // A missing name is a file that cannot be opened.
  const char *arit = gfarit_file != nullptr ? gfarit_file : "";
  const char *plys = gfplys_file != nullptr ? gfplys_file : "";
  if (regenerate && (!ptseq::gfarit(arit) || !ptseq::gfplys(arit, plys))) return;
  nied.base = base;
  nied.skip = skip;
  nied.dim_num = dim_num;
  nied.engine.reset();
  try {
    nied.engine.emplace(ptseq::make_engine(dim_num, base, skip, arit, plys, &ptseq::current_field()));
  } catch (const ptseq::error &e) {
    ptseq_error(e.what());
    return;
  }
  nied.life.finish_start();
  ptseq::mark_ready();
}

// The common cases first, straight through: the copy's step in one
// dimension (column 0 of the carries), the engine's pass in more. Aligned:
// the first within one cache line.
__attribute__((aligned(64))) void niederreiter(double *out) {
  const std::uint64_t next = nied.one_index + 1;
  if (__builtin_expect(next < nied.one_end, 1)) {
    const std::uint64_t v = nied.one_value;
    out[0] = static_cast<double>(static_cast<std::int64_t>(v)) * nied.one_scale;
    nied.one_value = v ^ nied.one_carry[__builtin_ctzll(next)];
    nied.one_index = next;
    return;
  }
  if (nied.many && nied.engine->in_pass()) {
    nied.engine->pass(out);
    return;
  }
  ptseq::draw_point(out);
}

void niederreiter_columns(int n, int leap, double *out) {
  ptseq::settle();
  ptseq::draw_columns(n, leap, out);
  ptseq::mark_ready();
}

void niederreiter_columns_through(int n, int leap, double *out) {
  if (n <= 0) return;
  const std::uint64_t asked =
      static_cast<std::uint64_t>(n) * (1 + static_cast<std::uint64_t>(leap > 0 ? leap : 0));
  ptseq::settle();
  const std::uint64_t made = ptseq::draw_columns(n, leap, out);
  // A draw refused before the start or after a failed one changes nothing.
  if (made < asked && nied.life.started && nied.life.complete) ptseq::move_on(*nied.engine, asked - made);
  ptseq::mark_ready();
}

void niederreiter_stop(void) {
  ptseq::settle();
  nied.life.stop("niederreiter - niederreiter_stop - Error!\n  Startup is not done.\n");
}

int niederreiter_dim_num_get(void) { return nied.dim_num; }

int niederreiter_base_get(void) { return nied.base; }

int niederreiter_skip_get(void) { return nied.skip; }

bool niederreiter_isstart(void) { return nied.life.started; }

}  // extern "C"
