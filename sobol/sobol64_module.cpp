// The 64-bit Sobol module: one Sobol engine (sobol_engine_internal.h) with
// 62 columns of numerators over 2^62, from the same polynomials and initial
// values as the 32-bit generator, and the life cycle around it.
#include <cstdint>

#include "core/report_internal.h"
#include "sobol/sobol64.h"
#include "sobol/sobol_engine_internal.h"
#include "sobol/sobol_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace {

constexpr int DIM_MAX = ptseq::SOBOL_DIM_MAX;
// Direction columns: numerators over 2^62.
constexpr int LOG_MAX = 62;
constexpr ptseq::sobol_table TABLE = ptseq::sobol_table::joe_kuo_2003;

struct sobol64_state {
  bool started = false;
  // Set by the first start: from then on the rows that no valid start
  // expanded read as their initial values, before it as 0.
  bool loaded = false;
  int dim_num = 0;          // of the last valid start
  std::int64_t maxcol = 0;  // LOG_MAX after a valid start
  double scale = 0.0;       // 2^-62 after a valid start
  // Rows 0 ... dim_num - 1 of the table: expanded and scaled by the last
  // valid start, only the initial values after a refused one.
  ptseq::sobol_engine<std::uint64_t> engine;
};

sobol64_state state;

}  // namespace

extern "C" {

void i8_sobol_start(int dim_num) {
  if (state.started) {
    ptseq::report("sobol - i8_sobol_start - Error!\n", "  startup is already done.\n");
    return;
  }
  state.started = true;
  state.loaded = true;
  if (dim_num < 1 || dim_num > DIM_MAX) {
    state.engine.load_unexpanded(TABLE);
    ptseq::report("sobol - i8_sobol - Error", "\n", "  The spatial dimension DIM_NUM should satisfy", "\n",
                  "    1 <= DIM_NUM <= ", DIM_MAX, "\n", "  But this input value is DIM_NUM = ", dim_num,
                  "\n");
    return;
  }
  state.dim_num = dim_num;
  state.maxcol = LOG_MAX;
  state.engine.expand(TABLE, dim_num, LOG_MAX);
  state.scale = 1.0 / static_cast<double>(std::int64_t{1} << LOG_MAX);
}

void i8_sobol_stop(void) {
  if (!state.started) {
    ptseq::report("sobol - i8_sobol_stop - Error!\n", "  startup is not done.\n");
    return;
  }
  state.started = false;
}

int i8_sobol_dimget(void) { return state.dim_num; }

bool i8_sobol_isstart(void) { return state.started; }

}  // extern "C"

namespace ptseq {

std::int64_t sobol64_direction(int row, int col) {
  if (!state.loaded) return 0;
  if (row < state.engine.dim()) return static_cast<std::int64_t>(state.engine.direction(row, col));
  return col < sobol_initial_count(TABLE, row) ? static_cast<std::int64_t>(sobol_initial(TABLE, row, col))
                                               : 0;
}
std::int64_t sobol64_maxcol() { return state.maxcol; }
double sobol64_scale() { return state.scale; }

}  // namespace ptseq
