#include "halton/halton.h"

#include <cstdint>
#include <vector>

#include "core/intutil.h"
#include "core/report_internal.h"
#include "halton/digits_internal.h"

namespace {

struct halton_state {
  bool started = false;
  // Set only by a start that validated every parameter; draws need it.
  bool complete = false;
  int dim_num = -1;
  // Module copies of the caller's parameters. A failed start leaves each
  // holding only the entries it checked before the bad one (or none).
  std::vector<int> seed;
  std::vector<int> leap;
  std::vector<int> base;
  std::vector<ptseq::digit_plan> digits;
  // Digit weights of every dimension's base, one run per dimension.
  std::vector<double> weights;
};

halton_state state;

template <typename T>
void release(std::vector<T> &array) {
  std::vector<T>().swap(array);
}

// Copies the entries the module holds, at most dim_num of them.
void copy_out(const std::vector<int> &array, int *out) {
  const std::size_t count = state.dim_num < 0 ? 0 : static_cast<std::size_t>(state.dim_num);
  for (std::size_t k = 0; k < array.size() && k < count; k++) out[k] = array[k];
}

// Radical inverse of n in the base of one dimension: its digits, least
// significant first, each added as digit * weight + running value. The
// digits of a negative n are those of its magnitude negated; IEEE rounding is
// symmetric, so that sum is exactly the negated sum for the magnitude.
double radical_inverse(int32_t n, const ptseq::digit_plan &c) {
  uint32_t rest = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  const double *x = state.weights.data() + c.weights;
  double r = 0.0;
  while (rest != 0) {
    const uint32_t quotient = c.divide.quotient(rest);
    const uint32_t digit = rest - quotient * c.divide.divisor;
    r = static_cast<double>(digit) * *x++ + r;
    rest = quotient;
  }
  return n < 0 ? -r : r;
}

}  // namespace

extern "C" {

void halton_start(int dim_num, const int *base, const int *seed, const int *leap) {
  if (state.started) {
    ptseq::report("halton - halton_start - Error!\n", "  Startup is already done.\n");
    return;
  }
  state.started = true;
  state.complete = false;
  if (dim_num < 1) {
    ptseq::report("halton - halton_start - Error\n", "  The spatial dimension DIM_NUM is lower than 1.\n",
                  "  But this input value is DIM_NUM = ", dim_num, "\n");
    return;
  }
  state.dim_num = dim_num;

  state.seed.reserve(dim_num);
  for (int i = 0; i < dim_num; i++) {
    if (seed[i] < 0) {
      ptseq::report("halton - halton_start - Error!\n", "  SEED entries must be nonnegative.\n", "  seed[", i,
                    "] = ", seed[i], "\n");
      return;
    }
    state.seed.push_back(seed[i]);
  }

  state.leap.reserve(dim_num);
  for (int i = 0; i < dim_num; i++) {
    if (leap[i] < 1) {
      ptseq::report("halton - halton_start - Error!\n", "  Leap entries must be greater than 0.\n", "  leap[",
                    i, "] = ", leap[i], "\n");
      return;
    }
    state.leap.push_back(leap[i]);
  }

  state.base.reserve(dim_num);
  const int primes_tabled = prime(-1);
  for (int i = 0; i < dim_num; i++) {
    if (base[i] < 0 || base[i] == 1) {
      ptseq::report("halton - halton_start - Error!\n", "  Bases must be greater than 1.\n", "  base[", i,
                    "] = ", base[i], "\n");
      return;
    }
    if (base[i] == 0) {
      // A zero base takes the (i + 1)-th prime; the table ends at the
      // primes_tabled-th, so a zero further on has no replacement.
      const int replacement = i < primes_tabled ? prime(i + 1) : 0;
      if (replacement < 2) {
        ptseq::report("halton - halton_start - Error!\n",
                      "  A zero base is replaced by a prime only in the first ", primes_tabled,
                      " dimensions.\n", "  base[", i, "] = ", base[i], "\n");
        return;
      }
      state.base.push_back(replacement);
    } else {
      state.base.push_back(base[i]);
    }
  }

  ptseq::plan_digits(state.base, state.digits, state.weights);
  state.complete = true;
}

void halton(int i, double *r) {
  if (!state.started) {
    ptseq::report("halton - halton - Error!\n", "  Startup is not done.\n");
    return;
  }
  if (!state.complete) {
    ptseq::report("halton - halton - Error!\n", "  Startup did not succeed; stop and start again.\n");
    return;
  }
  for (int d = 0; d < state.dim_num; d++) {
    // seed + i * leap in wrapping 32-bit arithmetic.
    const uint32_t n = static_cast<uint32_t>(state.seed[d]) +
                       static_cast<uint32_t>(i) * static_cast<uint32_t>(state.leap[d]);
    r[d] = radical_inverse(static_cast<int32_t>(n), state.digits[d]);
  }
}

void halton_stop(void) {
  if (!state.started) {
    ptseq::report("halton - halton_stop - Error!\n", "  Startup is not done.\n");
    return;
  }
  state.started = false;
  state.complete = false;
  release(state.weights);
  release(state.digits);
  release(state.base);
  release(state.leap);
  release(state.seed);
}

int halton_dim_num_get(void) { return state.dim_num; }

void halton_base_get(int *base) { copy_out(state.base, base); }

void halton_seed_get(int *seed) { copy_out(state.seed, seed); }

void halton_leap_get(int *leap) { copy_out(state.leap, leap); }

bool halton_isstart(void) { return state.started; }

}  // extern "C"
