#include "niederreiter/niederreiter.h"

#include <cmath>

#include "core/intutil.h"
#include "core/report_internal.h"
#include "niederreiter/gfpoly_internal.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter_internal.h"

namespace ptseq {

niederreiter_state nied;

namespace {

// Entries of the linear-recurrence sequence built for each power of a
// dimension's polynomial. The polynomials of the written tables read no entry
// beyond 26; the room up to DEG_MAX + DIGIT_MAX keeps any polynomial that a
// file may hold (degree up to DEG_MAX) within the sequence.
constexpr int SEQUENCE_LENGTH = DEG_MAX + DIGIT_MAX;

// A recorded value bounded to 0 ... limit, for loops over the fixed arrays
// after a start that failed part way.
int bounded(int value, int limit) { return value < 0 ? 0 : (value > limit ? limit : value); }

// coordinate i times Q^digit_count: the digits weighted in 32-bit arithmetic,
// wrapping (unsigned, converted back) rather than overflowing.
int weighted_digits(int i, int digit_count) {
  unsigned sum = 0;
  for (int j = 0; j < digit_count; ++j) {
    sum += static_cast<unsigned>(nied.digit_weights[j]) * static_cast<unsigned>(nied.point_digits[i][j]);
  }
  return static_cast<int>(sum);
}

// The generator matrix of dimension i from its polynomial p of degree e >= 1:
// output digits 0 ... e-1 come from p, e ... 2e-1 from p^2, and so on, each
// through the sequence s whose characteristic polynomial is that power, the
// window into s moving by one position per digit within a group.
int CALCC_dimension(int i, const gf_poly &p) {
  const int e = p.deg;
  const int digit_count = nied.digit_count;
  gf_poly b;
  b.deg = 0;
  b.coef[0] = 1;
  int s[SEQUENCE_LENGTH];
  int u = 0;
  for (int j = 0; j < digit_count; ++j) {
    if (u == 0) {
      int k = b.deg;
      std::optional<gf_poly> power = PLYMUL(p, b);
      if (!power) return 0;
      b = *power;
      int m = b.deg;
      for (int r = 0; r < k; ++r) s[r] = 0;
      for (int r = k; r < m; ++r) s[r] = 1;
      // sum over h = 0 ... m of b_h s[r + h] = 0, with b monic.
      for (int r = 0; r <= SEQUENCE_LENGTH - 1 - m; ++r) {
        int t = 0;
        for (int h = 0; h < m; ++h) t = field.gf_sub[t][field.gf_mul[b.coef[h]][s[r + h]]];
        s[m + r] = t;
      }
    }
    for (int r = 0; r < digit_count; ++r) nied.gen_matrix[r][i][j] = s[u + r];
    if (++u == e) u = 0;
  }
  return 1;
}

int CALCC(const char *plysfile) { return read_section_polynomials(plysfile, nied.dim_num, CALCC_dimension); }

void INLO(int dim_num, const char *gfarit_file, const char *gfplys_file) {
  nied.dim_num = dim_num;
  if (dim_num <= 0 || dim_num > DIM_MAX) {
    report("niederreiter - INLO - Error!\n", "  Bad spatial dimension.\n");
    return;
  }
  if (nied.base < 1) {
    report("niederreiter - inlo - Error!\n", "  Base must be greater than 1.\n", "  base = ", nied.base,
           "\n");
    return;
  }
  if (prime_power_base(nied.base) == 0) {
    report("niederreiter - INLO - Error!\n", "  Base not prime power or out of range.\n");
    return;
  }
  if (!SETFLD(nied.base, gfarit_file)) return;
  const int Q = field.Q;

  // Q^digit_count - 1 fits a 32-bit signed integer.
  int fitting = static_cast<int>(std::log(std::pow(2.0, 31.0) - 1.0) / std::log(static_cast<double>(Q)));
  nied.digit_count = i4_min(DIGIT_MAX, fitting);
  const int digit_count = nied.digit_count;

  if (!CALCC(gfplys_file)) return;

  nied.scale = 1.0 / static_cast<double>(i4_power(Q, digit_count));
  nied.digit_weights[digit_count - 1] = 1;
  for (int j = digit_count - 1; j >= 1; --j) nied.digit_weights[j - 1] = nied.digit_weights[j] * Q;

  if (nied.skip < 0) {
    report("niederreiter - inlo - Error!\n", "  Skip must be greater than 1.\n", "  skip = ", nied.skip,
           "\n");
    return;
  }
  int rest = nied.skip;
  for (int r = 0; r < digit_count; ++r) {
    nied.counter_digits[r] = rest % Q;
    rest /= Q;
  }
  if (rest != 0) {
    report("niederreiter - INLO - Error!\n", "  SKIP is too long!\n");
    return;
  }

  for (int i = 0; i < dim_num; ++i) {
    for (int j = 0; j < digit_count; ++j) nied.point_digits[i][j] = 0;
  }
  for (int r = 0; r < digit_count; ++r) {
    const int a = nied.counter_digits[r];
    if (a == 0) continue;
    for (int i = 0; i < dim_num; ++i) {
      for (int j = 0; j < digit_count; ++j) {
        nied.point_digits[i][j] =
            field.gf_add[nied.point_digits[i][j]][field.gf_mul[nied.gen_matrix[r][i][j]][a]];
      }
    }
  }
  for (int i = 0; i < dim_num; ++i) nied.next_point[i] = weighted_digits(i, digit_count);
}

}  // namespace

}  // namespace ptseq

using ptseq::nied;

extern "C" {

void niederreiter_start(int dim_num, int base, int skip, const char *gfarit_file, const char *gfplys_file,
                        bool regenerate) {
  if (nied.started) {
    ptseq::report("niederreiter - niederreiter_start - Error!\n", "  Startup is already done.\n");
    return;
  }
  nied.started = true;
  // A missing name is a file that cannot be opened.
  const char *arit = gfarit_file != nullptr ? gfarit_file : "";
  const char *plys = gfplys_file != nullptr ? gfplys_file : "";
  if (regenerate && (!ptseq::GFARIT(arit) || !ptseq::GFPLYS(arit, plys))) return;
  nied.base = base;
  nied.skip = skip;
  ptseq::INLO(dim_num, arit, plys);
}

// GOLO: the point of the current index, then the index advanced by one with
// the point's digits updated for each counter digit that changes.
void niederreiter(double *out) {
  if (!nied.started) {
    ptseq::report("niederreiter - niederreiter - Error!\n", "  Startup is not done.\n");
    return;
  }
  const int dim_num = ptseq::bounded(nied.dim_num, ptseq::DIM_MAX);
  const int digit_count = ptseq::bounded(nied.digit_count, ptseq::DIGIT_MAX);
  const ptseq::gf_field &f = ptseq::field;
  for (int i = 0; i < dim_num; ++i) out[i] = static_cast<double>(nied.next_point[i]) * nied.scale;

  for (int r = 0; r < digit_count; ++r) {
    const int old_digit = nied.counter_digits[r];
    const int new_digit = old_digit < f.Q - 1 ? old_digit + 1 : 0;
    nied.counter_digits[r] = new_digit;
    // times_d[g] = g * d for the field difference d of the two digits; codes
    // at or above Q (left by a start that failed part way) map to 0.
    const int d = f.gf_sub[new_digit][old_digit];
    int times_d[ptseq::Q_MAX] = {};
    for (int g = 0; g < f.Q; ++g) times_d[g] = f.gf_mul[g][d];
    for (int i = 0; i < dim_num; ++i) {
      int *digits = nied.point_digits[i];
      const int *column = nied.gen_matrix[r][i];
      for (int j = 0; j < digit_count; ++j) digits[j] = f.gf_add[digits[j]][times_d[column[j]]];
    }
    if (new_digit != 0) {
      for (int i = 0; i < dim_num; ++i) nied.next_point[i] = ptseq::weighted_digits(i, digit_count);
      return;
    }
  }
  ptseq::report("niederrreiter - GOLO - Error!\n", "  Too many calls!\n");
}

void niederreiter_stop(void) {
  if (!nied.started) {
    ptseq::report("niederreiter - niederreiter_stop - Error!\n", "  Startup is not done.\n");
    return;
  }
  nied.started = false;
}

int niederreiter_dim_num_get(void) { return nied.dim_num; }

int niederreiter_base_get(void) { return nied.base; }

int niederreiter_skip_get(void) { return nied.skip; }

bool niederreiter_isstart(void) { return nied.started; }

}  // extern "C"
