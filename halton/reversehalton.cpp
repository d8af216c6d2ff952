#include "halton/reversehalton.h"

#include <cstdint>
#include <vector>

#include "core/report_internal.h"
#include "halton/divisor_internal.h"

namespace {

// Per-dimension constants of a draw, computed once by a successful start.
struct reversehalton_digits {
  ptseq::fixed_divisor divide;  // integer division by the base
  double base = 0.0;            // the base as a double
  double first_weight = 0.0;    // 1.0 / base, the weight of the first digit
};

struct reversehalton_state {
  bool started = false;
  // Set only by a start that accepted every base; draws need it.
  bool complete = false;
  int dim = 0;
  // The module's bases. A failed start leaves only the entries it accepted
  // before the bad one.
  std::vector<int> base;
  std::vector<reversehalton_digits> digits;
};

reversehalton_state state;

template <typename T>
void release(std::vector<T> &array) {
  std::vector<T>().swap(array);
}

// Sum over the base-b digits a of n, least significant first, of
// (b - a) * weight for every nonzero a; the weight starts at 1 / b and is
// divided by b after each digit. Zero for n <= 0.
double reversed_inverse(int n, const reversehalton_digits &c) {
  double x = c.first_weight;
  double s = 0.0;
  uint32_t rest = n > 0 ? static_cast<uint32_t>(n) : 0u;
  while (rest > 0) {
    const uint32_t quotient = c.divide.quotient(rest);
    const uint32_t a = rest - quotient * c.divide.divisor;
    rest = quotient;
    if (a != 0) s = s + static_cast<double>(static_cast<int>(c.divide.divisor - a)) * x;
    x = x / c.base;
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

  state.digits.reserve(dim);
  for (int b : state.base) {
    reversehalton_digits c;
    c.divide = ptseq::fixed_divisor(static_cast<uint32_t>(b));
    c.base = static_cast<double>(b);
    c.first_weight = 1.0 / c.base;
    state.digits.push_back(c);
  }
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
