// The process-wide Faure module: one engine, started and stopped through its
// life cycle, with the module's 32-bit seeds and its own checks and texts. The
// caller holds the seed; each draw reads it, may replace it, and advances it
// by one.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/intutil.h"
#include "core/lifecycle_internal.h"
#include "core/object_internal.h"
#include "core/report_internal.h"
#include "faure/faure.h"
#include "faure/faure_engine_internal.h"
#include "faure/faure_internal.h"

namespace {

// A negative seed stands for q^NEGATIVE_DIGITS - 1, the last seed with that
// many digits; that power stays in 32 bits up to NEGATIVE_SEED_BASE_MAX.
constexpr int NEGATIVE_DIGITS = 4;
constexpr int NEGATIVE_SEED_BASE_MAX = 215;
// A column draw that stops at the seed limit goes through a buffer of about
// this many coordinates.
constexpr std::int64_t PART_COORDS = 1 << 14;

constexpr char ALREADY_STARTED[] = "faure - faure_startup - Error!\n  Startup is already done.\n";
constexpr char NOT_STARTED[] = "faure - FAURE - Error!\n  Startup is not done.\n";
constexpr char FAILED_START[] =
    "faure - FAURE - Error!\n  Startup failed; stop the generator and start it again.\n";
constexpr char ALREADY_STOPPED[] = "faure - faure_stop - Error!\n  Shutdown is already done.\n";

struct faure_module {
  ptseq::life_cycle life;
  int dim_num = 0;
  // The base q; -1 when no start has set one.
  int base = -1;
  // Seeds of the 32-bit digit arithmetic stay below this power of q.
  std::int64_t seed_limit = 0;
  // The generator of a complete start with a base of at least 2.
  std::optional<ptseq::detail::faure_work> engine;
};

faure_module module;

// The checks of a start in their order; each throws ptseq::error with the
// start's text.
void check_dimension(int dim) {
  if (dim < 1)
    ptseq::fail("faure - faure_start - Fatal Error", "\n", "  The spatial dimension DIM_NUM is lower than 1.",
                "\n", "  But this input value is DIM_NUM = ", dim, "\n");
}

// The base a start uses: base itself, or PRIME_GE(dim) for 0 (negative when
// no tabled prime is large enough); a negative base is refused.
int chosen_base(int dim, int base) {
  if (base < 0) ptseq::fail("faure - faure_baseset - Error!\n", "  New base ", base, " is negative.\n");
  return base == 0 ? ptseq::PRIME_GE(dim) : base;
}

// Refuses the negative base of a failed PRIME_GE.
void check_base_found(int base) {
  if (base < 1) ptseq::fail("faure - FAURE - Error!\n", "  PRIME_GE failed.\n");
}

// Refuses a base that cannot give digits (1).
void check_base_drawable(int base) {
  if (base < 2) ptseq::fail("faure - FAURE - Error!\n", "  Base ", base, " is lower than 2.\n");
}

// Runs checks that throw ptseq::error; returns the text of the first
// failure, or "" when all passed.
template <typename Checks>
std::string first_failure(Checks checks) {
  try {
    checks();
  } catch (const ptseq::error &e) {
    return e.what();
  }
  return std::string();
}

// The largest power of q not above INT_MAX (q >= 2).
std::int64_t largest_power(int q) {
  std::int64_t value = q;
  while (value <= INT_MAX / q) value *= q;
  return value;
}

// The run of a complete start can draw: else its report has been made.
bool may_draw() {
  if (!module.life.may_draw(NOT_STARTED, FAILED_START)) return false;
  if (module.engine) return true;
  ptseq_error(first_failure([] { check_base_drawable(module.base); }));
  return false;
}

void report_seed_too_large(std::int64_t seed) {
  ptseq::report("faure - FAURE - Error!\n", "  Seed ", seed, " is too large for base ", module.base,
                ": it must be below ", module.seed_limit, ".\n");
}

// The seed a draw uses for *seed, a negative one standing for
// q^NEGATIVE_DIGITS - 1; false, having reported, when the 32-bit digit
// arithmetic cannot hold it.
bool usable_seed(int seed, std::int64_t *used) {
  const int q = module.base;
  if (seed < 0) {
    if (q > NEGATIVE_SEED_BASE_MAX) {
      ptseq::report("faure - FAURE - Error!\n", "  A negative seed needs a base of at most ",
                    NEGATIVE_SEED_BASE_MAX, ", but the base is ", q, ".\n");
      return false;
    }
    *used = i4_power(q, NEGATIVE_DIGITS) - 1;
    return true;
  }
  if (seed >= module.seed_limit) {
    report_seed_too_large(seed);
    return false;
  }
  *used = seed;
  return true;
}

const std::vector<int> NOTHING_HELD;

}  // namespace

namespace ptseq {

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

int faure_top_digit_cached() { return module.engine ? module.engine->top_digit : -1; }

const std::vector<int> &faure_binomial() { return module.engine ? module.engine->binomial : NOTHING_HELD; }

const std::vector<int> &faure_digits() { return module.engine ? module.engine->digits : NOTHING_HELD; }

}  // namespace ptseq

extern "C" {

void faure_start(int dim_num, int base) {
  // A start that fails below still leaves the generator started.
  if (!module.life.begin_start(ALREADY_STARTED)) return;
  // The getters show how far the checks got: the dimension once it passed,
  // the base once chosen, even the negative one of a failed PRIME_GE.
  const std::string failure = first_failure([&] {
    check_dimension(dim_num);
    module.dim_num = dim_num;
    module.base = chosen_base(dim_num, base);
    check_base_found(module.base);
  });
  if (!failure.empty()) {
    ptseq_error(failure);
    return;
  }
  // Base 1 is accepted as given; its draws are refused.
  if (module.base >= 2) {
    module.engine.emplace(ptseq::detail::faure_work_for(dim_num, module.base));
    module.seed_limit = largest_power(module.base);
  }
  module.life.finish_start();
}

void faure(int *seed, double r[]) {
  if (!may_draw()) return;
  std::int64_t used = 0;
  if (!usable_seed(*seed, &used)) return;
  ptseq::detail::faure_draw(*module.engine, static_cast<std::uint64_t>(used), 1, r, ptseq::layout::rows, 0);
  *seed = static_cast<int>(used + 1);
}

void faure_columns(int *seed, int n, int leap, double *out) {
  if (n <= 0 || !may_draw()) return;
  std::int64_t first = 0;
  if (!usable_seed(*seed, &first)) return;
  // The points whose seeds stay below the limit are one draw of the engine.
  const std::int64_t step = 1 + static_cast<std::int64_t>(std::max(leap, 0));
  const std::int64_t count = std::min<std::int64_t>(n, (module.seed_limit - 1 - first) / step + 1);
  ptseq::detail::faure_work &w = *module.engine;
  const std::uint64_t leap_after = static_cast<std::uint64_t>(step - 1);
  if (count == n) {
    ptseq::detail::faure_draw(w, static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(n), out,
                              ptseq::layout::columns, leap_after);
  } else {
    // The first count rows of the n-row result, a bounded part at a time.
    const std::size_t dim = static_cast<std::size_t>(module.dim_num);
    const std::int64_t points = std::max<std::int64_t>(1, PART_COORDS / module.dim_num);
    std::vector<double> part(static_cast<std::size_t>(points) * dim);
    for (std::int64_t p0 = 0; p0 < count; p0 += points) {
      const std::int64_t m = std::min<std::int64_t>(points, count - p0);
      ptseq::detail::faure_draw(w, static_cast<std::uint64_t>(first + p0 * step),
                                static_cast<std::uint64_t>(m), part.data(), ptseq::layout::rows, leap_after);
      for (std::int64_t p = 0; p < m; p++)
        for (std::size_t j = 0; j < dim; j++)
          out[p0 + p + j * static_cast<std::size_t>(n)] = part[p * dim + j];
    }
  }
  const std::int64_t last = first + (count - 1) * step;
  const std::int64_t after = last + step;
  // A seed past the 32-bit range cannot be handed back: the call stops
  // with the seed its last point left.
  if (after > INT_MAX) {
    *seed = static_cast<int>(last + 1);
    report_seed_too_large(after);
    return;
  }
  *seed = static_cast<int>(after);
  if (count < n) report_seed_too_large(after);
}

void faure_stop(void) {
  if (!module.life.stop(ALREADY_STOPPED)) return;
  module.base = -1;
  module.engine.reset();
}

int faure_baseget(void) { return module.base; }

int faure_dimget(void) { return module.dim_num; }

bool faure_isstart(void) { return module.life.started; }

}  // extern "C"
