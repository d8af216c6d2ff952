#include "halton/reversehalton.h"

#include <cstdint>
#include <vector>

#include "core/report_internal.h"
#include "halton/digits_internal.h"

namespace {

struct reversehalton_state {
  bool started = false;
  // Set only by a start that accepted every base; draws need it.
  bool complete = false;
  int dim = 0;
  // The module's bases. A failed start leaves only the entries it accepted
  // before the bad one.
  std::vector<int> base;
  std::vector<ptseq::digit_plan> digits;
  // Digit weights of every dimension's base, one run per dimension.
  std::vector<double> weights;
};

reversehalton_state state;

template <typename T>
void release(std::vector<T> &array) {
  std::vector<T>().swap(array);
}

// Sum over the base-b digits a of n, least significant first, of
// (b - a) * weight for every nonzero a; the weights are 1 / b, 1 / b^2, ...
// as the digit loop forms them. Zero for n <= 0. A zero digit adds 0.0,
// which leaves the sum unchanged bit for bit and spares a branch that the
// digits would make unpredictable.
double reversed_inverse(int n, const ptseq::digit_plan &c) {
  const double *x = state.weights.data() + c.weights;
  double s = 0.0;
  uint32_t rest = n > 0 ? static_cast<uint32_t>(n) : 0u;
  for (; rest > 0; x++) {
    const uint32_t quotient = c.divide.quotient(rest);
    const uint32_t a = rest - quotient * c.divide.divisor;
    rest = quotient;
    const uint32_t keep = 0u - static_cast<uint32_t>(a != 0);  // all ones unless a is 0
    const uint32_t reversed = (c.divide.divisor - a) & keep;
    s = s + static_cast<double>(static_cast<int>(reversed)) * *x;
  }
  return s;
}

}  // namespace

extern "C" {

void reversehalton_start(int dim, const int *base) {
  if (state.started) {
    ptseq::report("reversehalton - reversehalton_start - Error!\n", "  revhal_startup is already done.\n");
    return;
  }
  state.started = true;
  state.complete = false;
  if (dim < 1) {
    ptseq::report("reversehalton - revhal_dimset - Error!\n", "  Negative dimension dim = ", dim, "\n");
    return;
  }
  state.dim = dim;
  release(state.weights);
  release(state.digits);
  release(state.base);
  state.base.reserve(dim);
  for (int i = 0; i < dim; i++) {
    if (base[i] < 1) {
      ptseq::report("reversehalton - revhal_baseset - Error!\n", "  Negative prime base at index idim=", i,
                    ", newbase[i] = ", base[i], "\n");
      return;
    }
    // Base 1 has only the digit 0 and its digit loop would never end.
    if (base[i] == 1) {
      ptseq::report("reversehalton - revhal_baseset - Error!\n",
                    "  Prime base lower than 2 at index idim=", i, ", newbase[i] = ", base[i], "\n");
      return;
    }
    state.base.push_back(base[i]);
  }

  ptseq::plan_digits(state.base, state.digits, state.weights);
  state.complete = true;
}

void reversehalton(int i, double *r) {
  if (!state.started) {
    ptseq::report("reversehalton - reversehalton - Error!\n", "  revhal_startup is not done.\n");
    return;
  }
  // A start refused for its dimension leaves no coordinates to fill.
  if (state.dim == 0) return;
  if (!state.complete) {
    ptseq::report("reversehalton - reversehalton - Error!\n",
                  "  revhal_startup did not succeed; stop and start again.\n");
    return;
  }
  for (int d = 0; d < state.dim; d++) r[d] = reversed_inverse(i, state.digits[d]);
}

void reversehalton_stop(void) {
  if (!state.started) {
    ptseq::report("reversehalton - reversehalton_shutdown - Error!\n", "  Shutdown is already done.\n");
    return;
  }
  state.started = false;
  state.complete = false;
  state.dim = 0;
  release(state.weights);
  release(state.digits);
  release(state.base);
}

void reversehalton_baseget(int *base) {
  const std::size_t count = static_cast<std::size_t>(state.dim);
  for (std::size_t k = 0; k < state.base.size() && k < count; k++) base[k] = state.base[k];
}

int reversehalton_dimget(void) { return state.dim; }

bool reversehalton_isstart(void) { return state.started; }

}  // extern "C"
