// The Faure generator. All coordinates share one base q. The first
// coordinate of the point for seed s is the radical inverse of s in base q;
// each further coordinate multiplies the base-q digits of the previous one
// by the upper-triangular Pascal matrix modulo q.
#include "faure/faure.h"

#include <climits>
#include <cstdint>

#include "core/intutil.h"
#include "core/report_internal.h"
#include "faure/faure_internal.h"

namespace {

// A negative seed stands for q^NEGATIVE_DIGITS - 1, the last seed with that
// many digits; that power stays in 32 bits up to NEGATIVE_SEED_BASE_MAX.
constexpr int NEGATIVE_DIGITS = 4;
constexpr int NEGATIVE_SEED_BASE_MAX = 215;

ptseq::faure_state state;

void release_tables() {
  state.binomial = std::vector<int>();
  state.digits = std::vector<int>();
  state.top_digit_cached = -1;
}

// q^e in 64 bits, or INT64_MAX once the power passes INT_MAX (q >= 2).
int64_t power_capped(int q, int e) {
  int64_t value = 1;
  for (int k = 0; k < e; k++) {
    value *= q;
    if (value > INT_MAX) return INT64_MAX;
  }
  return value;
}

// The largest power of q not above INT_MAX (q >= 2).
int64_t largest_power(int q) {
  int64_t value = q;
  while (value <= INT_MAX / q) value *= q;
  return value;
}

}  // namespace

namespace ptseq {

const faure_state &faure_state_view() { return state; }

int PRIME_GE(int n) {
  if (n <= 2) return 2;
  int hi = prime(-1);
  int result = prime(hi);
  if (result < n) return -result;
  // Invariant: prime(lo) < n <= prime(hi) = result.
  int lo = 1;
  while (lo + 1 != hi) {
    int mid = (lo + hi) / 2;
    int p = prime(mid);
    if (p < n) {
      lo = mid;
    } else {
      hi = mid;
      result = p;
    }
  }
  return result;
}

int i4_floor_log(int i, int j) {
  // Magnitudes in 64 bits so that INT_MIN has one.
  int64_t a = i < 0 ? -int64_t{i} : int64_t{i};
  int64_t b = j < 0 ? -int64_t{j} : int64_t{j};
  if (a < 2 || b < 2 || b > a) return 0;
  int count = 0;
  do {
    count++;
    a /= b;
  } while (b <= a);
  return count;
}

std::vector<int> binomial_mod_table(int q, int m, int n) {
  const int rows = m + 1;
  std::vector<int> table(static_cast<size_t>(rows) * (n + 1), 0);
  auto at = [&](int i, int j) -> int & { return table[i + static_cast<size_t>(j) * rows]; };
  for (int i = 0; i <= m; i++) at(i, 0) = 1;
  for (int j = 1; j <= i4_min(m, n); j++) at(j, j) = 1;
  // Pascal's rule below the diagonal; entries with i < j stay 0.
  for (int j = 1; j <= n; j++) {
    for (int i = j + 1; i <= m; i++) at(i, j) = (at(i - 1, j) + at(i - 1, j - 1)) % q;
  }
  return table;
}

}  // namespace ptseq

using ptseq::report;

extern "C" {

void faure_start(int dim_num, int base) {
  if (state.started) {
    report("faure - faure_startup - Error!\n", "  Startup is already done.\n");
    return;
  }
  // A start that fails below still leaves the generator started.
  state.started = true;
  if (dim_num < 1) {
    report("faure - faure_start - Fatal Error", "\n", "  The spatial dimension DIM_NUM is lower than 1.",
           "\n", "  But this input value is DIM_NUM = ", dim_num, "\n");
    return;
  }
  state.dim_num = dim_num;
  if (base == 0) {
    state.base = ptseq::PRIME_GE(dim_num);
  } else if (base < 0) {
    report("faure - faure_baseset - Error!\n", "  New base ", base, " is negative.\n");
    return;
  } else {
    state.base = base;
  }
  if (state.base < 1) {
    report("faure - FAURE - Error!\n", "  PRIME_GE failed.\n");
    return;
  }
  state.top_digit_cached = -1;
}

void faure(int *seed, double r[]) {
  if (!state.started) {
    report("faure - FAURE - Error!\n", "  Startup is not done.\n");
    return;
  }
  const int q = state.base;
  // A failed start leaves no usable base; in base 1 a seed has no digits.
  if (q < 1) {
    report("faure - FAURE - Error!\n", "  Startup failed; stop the generator and start it again.\n");
    return;
  }
  if (q < 2) {
    report("faure - FAURE - Error!\n", "  Base ", q, " is lower than 2.\n");
    return;
  }
  int s = *seed;
  int top_digit = 0;
  if (s < 0) {
    top_digit = NEGATIVE_DIGITS - 1;
  } else if (s > 0) {
    top_digit = ptseq::i4_floor_log(s, q);
  }
  // The digit arithmetic is 32-bit: q^(top_digit + 1) must stay in range.
  if (power_capped(q, top_digit + 1) > INT_MAX) {
    if (s < 0) {
      report("faure - FAURE - Error!\n", "  A negative seed needs a base of at most ", NEGATIVE_SEED_BASE_MAX,
             ", but the base is ", q, ".\n");
    } else {
      report("faure - FAURE - Error!\n", "  Seed ", s, " is too large for base ", q, ": it must be below ",
             largest_power(q), ".\n");
    }
    return;
  }
  if (s < 0) *seed = i4_power(q, NEGATIVE_DIGITS) - 1;

  if (top_digit != state.top_digit_cached) {
    state.top_digit_cached = top_digit;
    state.binomial = ptseq::binomial_mod_table(q, top_digit, top_digit);
    state.digits.assign(top_digit + 1, 0);
  }
  int *digits = state.digits.data();
  const int *binomial = state.binomial.data();
  const int rows = top_digit + 1;

  int k = i4_power(q, top_digit + 1);
  s = *seed;
  for (int j = top_digit; j >= 0; j--) {
    k = k / q;
    int rem = s % k;
    digits[j] = (s - rem) / k;
    s = rem;
  }

  // Radical inverse by Horner's rule from the highest digit.
  const double qd = static_cast<double>(q);
  double z = digits[top_digit];
  for (int j = top_digit - 1; j >= 0; j--) z = digits[j] + z / qd;
  r[0] = z / qd;

  // Each new digit j uses the previous coordinate's digits j .. top_digit,
  // so digits[j] may be overwritten once its own sum is formed. Within the
  // seed range every sum stays far below INT_MAX.
  for (int i = 1; i < state.dim_num; i++) {
    r[i] = 0.0;
    double x = 1.0 / qd;
    for (int j = 0; j <= top_digit; j++) {
      int sum = 0;
      for (int kk = j; kk <= top_digit; kk++) sum += digits[kk] * binomial[kk + j * rows];
      digits[j] = sum % q;
      r[i] = digits[j] * x + r[i];
      x = x / qd;
    }
  }
  *seed = *seed + 1;
}

void faure_stop(void) {
  if (!state.started) {
    report("faure - faure_stop - Error!\n", "  Shutdown is already done.\n");
    return;
  }
  state.started = false;
  state.base = -1;
  release_tables();
}

int faure_baseget(void) { return state.base; }

int faure_dimget(void) { return state.dim_num; }

bool faure_isstart(void) { return state.started; }

}  // extern "C"
