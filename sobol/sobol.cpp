// The Sobol generator in Gray-code order (Antonov and Saleev): the point of
// index n is the exclusive OR of the direction numbers selected by the set
// bits of the Gray code n ^ (n >> 1), so consecutive indices differ by one
// direction number per coordinate.
#include "sobol/sobol.h"

#include <cstdint>
#include <cstring>

#include "core/intutil.h"
#include "core/report_internal.h"
#include "sobol/sobol_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace {

constexpr int DIM_MAX = ptseq::SOBOL_DIM_MAX;
// Direction columns: points have 30-bit numerators over 2^30.
constexpr int LOG_MAX = 30;

struct sobol_state {
  bool started = false;
  int dim_num = 0;  // of the last valid start
  int maxcol = 0;   // direction columns in use: LOG_MAX after a valid start
  // Column j of dimension i + 1 is directions[j][i], the direction number of
  // bit j + 1 as a numerator over 2^30. Stored column by column, so that a
  // draw reads one contiguous column for all dimensions.
  std::int32_t directions[LOG_MAX][DIM_MAX] = {};
  float scale = 0.0f;  // 2^-30 after a valid start
  // Numerators of the point of index previous_seed + 1.
  std::int32_t pending_point[DIM_MAX] = {};
  int previous_seed = -1;  // index of the last draw since the last valid start
};

sobol_state state;

// Clears the whole table and writes m_k of dimension d into row d - 1,
// column k - 1.
void load_initial_directions() {
  std::memset(state.directions, 0, sizeof state.directions);
  for (int r = 0; r < DIM_MAX; r++) {
    for (int k = 0; k < ptseq::SOBOL_DEGREE_MAX; k++)
      state.directions[k][r] = ptseq::sobol_initial_directions[r][k];
  }
}

void expand_row(int r) {
  ptseq::sobol_expand_row<std::uint32_t>(
      r, state.maxcol, [r](int j) -> auto & { return state.directions[j][r]; });
}

// Builds 2^n - 1 by doubling and adding 1, n times.
int all_ones(int n) {
  int value = 0;
  for (int i = 0; i < n; i++) value = 2 * value + 1;
  return value;
}

// Turns the m values of the first dim_num rows into numerators over 2^maxcol:
// column j is multiplied by 2^(maxcol - 1 - j).
void scale_columns() {
  int shift = 0;
  for (int j = state.maxcol - 2; j >= 0; j--) {
    shift++;
    for (int i = 0; i < state.dim_num; i++) {
      state.directions[j][i] =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(state.directions[j][i]) << shift);
    }
  }
}

void xor_column(int col) {
  const std::int32_t *direction = state.directions[col];
  for (int i = 0; i < state.dim_num; i++) state.pending_point[i] ^= direction[i];
}

// Applies the steps of the indices from .. to - 1 to pending_point. Step t
// exclusive-ORs in column i4_bit_lo0(t) - 1, the bit in which the Gray codes
// of t and t + 1 differ; so all the steps together exclusive-OR in the
// columns of the bits where the Gray codes of from and to differ.
void skip(int from, int to) {
  const std::uint32_t changed = static_cast<std::uint32_t>(from ^ (from >> 1) ^ to ^ (to >> 1));
  for (int col = 0; col < state.maxcol; col++) {
    if ((changed >> col) & 1u) xor_column(col);
  }
}

void clear_pending_point() {
  std::memset(state.pending_point, 0, sizeof(std::int32_t) * static_cast<std::size_t>(state.dim_num));
}

// quasi[i] := pending_point[i] * scale in single precision, then step the
// pending point along column col. This is the loop a sequential draw runs.
void emit_and_step(float *__restrict quasi, int col) {
  const std::int32_t *__restrict direction = state.directions[col];
  std::int32_t *__restrict pending = state.pending_point;
  const float scale = state.scale;
  const int dim_num = state.dim_num;
  for (int i = 0; i < dim_num; i++) {
    quasi[i] = static_cast<float>(pending[i]) * scale;
    pending[i] ^= direction[i];
  }
}

}  // namespace

extern "C" {

void i4_sobol_start(int dim_num) {
  if (state.started) {
    ptseq::report("sobol - i4_sobol_start - Fatal error!\n", "  startup is already done.\n");
    return;
  }
  state.started = true;
  load_initial_directions();
  if (dim_num < 1 || dim_num > DIM_MAX) {
    ptseq::report("sobol - i4_sobol_start - Fatal Error", "\n",
                  "  The spatial dimension DIM_NUM should satisfy", "\n", "    1 <= DIM_NUM <= ", DIM_MAX,
                  "\n", "  But this input value is DIM_NUM = ", dim_num, "\n");
    return;
  }
  state.dim_num = dim_num;
  state.maxcol = i4_bit_hi1(all_ones(LOG_MAX));
  // Dimension 1: every m is 1.
  for (int j = 0; j < state.maxcol; j++) state.directions[j][0] = 1;
  for (int r = 1; r < dim_num; r++) expand_row(r);
  scale_columns();
  state.scale = static_cast<float>(1.0 / static_cast<double>(std::int64_t{1} << state.maxcol));
  std::memset(state.pending_point, 0, sizeof state.pending_point);
  state.previous_seed = -1;
}

void i4_sobol(int *seed, float quasi[]) {
  if (!state.started) {
    ptseq::report("sobol - i4_sobol - Fatal error!\n", "  startup is not done.\n");
    return;
  }
  if (*seed < 0) *seed = 0;
  // Beyond this index a step would need a column past maxcol.
  if (*seed >= (std::int64_t{1} << state.maxcol) - 1) {
    ptseq::report("sobol - i4_sobol - Error", "\n", "  The value of SEED seems to be too large", "\n",
                  "  SEED =   ", *seed, "\n", "  MAXCOL = ", state.maxcol, "\n");
    return;
  }
  const int n = *seed;
  int col = 0;
  if (n == 0) {
    clear_pending_point();
  } else if (n == state.previous_seed + 1) {
    col = i4_bit_lo0(n) - 1;
  } else if (n <= state.previous_seed) {
    clear_pending_point();
    skip(0, n);
    col = i4_bit_lo0(n) - 1;
  } else {
    skip(state.previous_seed + 1, n);
    col = i4_bit_lo0(n) - 1;
  }
  emit_and_step(quasi, col);
  state.previous_seed = n;
  *seed = n + 1;
}

void i4_sobol_stop(void) {
  if (!state.started) {
    ptseq::report("sobol - i4_sobol_stop - Fatal error!\n", "  startup is not done.\n");
    return;
  }
  state.started = false;
}

int i4_sobol_dimget(void) { return state.dim_num; }

bool i4_sobol_isstart(void) { return state.started; }

}  // extern "C"

namespace ptseq {

std::int32_t sobol_direction(int row, int col) { return state.directions[col][row]; }
int sobol_maxcol() { return state.maxcol; }
float sobol_scale() { return state.scale; }

}  // namespace ptseq
