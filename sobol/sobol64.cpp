// The 64-bit Sobol module: the direction table of the Sobol sequence with
// 62 columns of numerators over 2^62, from the same polynomials and initial
// values as the 32-bit generator.
#include "sobol/sobol64.h"

#include <cstdint>
#include <cstring>

#include "core/report_internal.h"
#include "sobol/sobol_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace {

constexpr int DIM_MAX = ptseq::SOBOL_DIM_MAX;
// Direction columns: numerators over 2^62.
constexpr int LOG_MAX = 62;

struct sobol64_state {
  bool started = false;
  int dim_num = 0;          // of the last valid start
  std::int64_t maxcol = 0;  // LOG_MAX after a valid start
  // Row r is dimension r + 1; column j the direction number of bit j + 1 as
  // a numerator over 2^62.
  std::int64_t directions[DIM_MAX][LOG_MAX] = {};
  double scale = 0.0;  // 2^-62 after a valid start
};

sobol64_state state;

void load_initial_directions() {
  std::memset(state.directions, 0, sizeof state.directions);
  for (int r = 0; r < DIM_MAX; r++) {
    for (int k = 0; k < ptseq::SOBOL_DEGREE_MAX; k++)
      state.directions[r][k] = ptseq::sobol_initial_directions[r][k];
  }
}

void expand_row(int r) {
  ptseq::sobol_expand_row<std::uint64_t>(
      r, LOG_MAX, [r](int j) -> auto & { return state.directions[r][j]; });
}

// Column j of the first dim_num rows is multiplied by 2^(61 - j).
void scale_columns() {
  int shift = 0;
  for (int j = LOG_MAX - 2; j >= 0; j--) {
    shift++;
    for (int r = 0; r < state.dim_num; r++) {
      state.directions[r][j] =
          static_cast<std::int64_t>(static_cast<std::uint64_t>(state.directions[r][j]) << shift);
    }
  }
}

}  // namespace

extern "C" {

void i8_sobol_start(int dim_num) {
  if (state.started) {
    ptseq::report("sobol - i8_sobol_start - Error!\n", "  startup is already done.\n");
    return;
  }
  state.started = true;
  load_initial_directions();
  if (dim_num < 1 || dim_num > DIM_MAX) {
    ptseq::report("sobol - i8_sobol - Error", "\n", "  The spatial dimension DIM_NUM should satisfy", "\n",
                  "    1 <= DIM_NUM <= ", DIM_MAX, "\n", "  But this input value is DIM_NUM = ", dim_num,
                  "\n");
    return;
  }
  state.dim_num = dim_num;
  state.maxcol = LOG_MAX;
  for (int j = 0; j < LOG_MAX; j++) state.directions[0][j] = 1;
  for (int r = 1; r < dim_num; r++) expand_row(r);
  scale_columns();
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

std::int64_t sobol64_direction(int row, int col) { return state.directions[row][col]; }
std::int64_t sobol64_maxcol() { return state.maxcol; }
double sobol64_scale() { return state.scale; }

}  // namespace ptseq
