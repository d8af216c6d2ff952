// The least a one-point draw from a shared library can cost: calls with the
// signatures of i4_sobol and niederreiter that keep the state such a draw
// must keep between calls (the caller's seed, one index of its own) and
// write one coordinate. Built as a shared library of its own, so that the
// benchmarks call them as they call the library's draws.
#include "bench/call_floor.h"

#include <cstdint>

namespace {
std::uint64_t index = 0;
}

extern "C" {

__attribute__((visibility("default"))) void bench_seed_floor(int *seed, float quasi[]) {
  quasi[0] = 0.5f;
  *seed = *seed + 1;
}

__attribute__((visibility("default"))) void bench_point_floor(double *out) {
  out[0] = 0.5;
  index = index + 1;
}

}  // extern "C"
