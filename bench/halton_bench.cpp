// Halton and reverse Halton draws: ours, a plain-division loop with the same
// floating-point arithmetic (what the per-dimension reciprocal saves), and
// GSL's sequential Halton generator, loaded at run time when it is present.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

#include "core/error.h"
#include "core/intutil.h"
#include "halton/halton.h"
#include "halton/reversehalton.h"

namespace {

// Indices from here on have 20 or more binary digits.
const int FIRST_INDEX = 1 << 20;

void abort_on_error(const char *) { std::abort(); }

void halton_draw(benchmark::State &state) {
  ptseq_errorsetfunction(abort_on_error);
  const int dim = static_cast<int>(state.range(0));
  const std::vector<int> zeros(dim, 0), ones(dim, 1);
  halton_start(dim, zeros.data(), zeros.data(), ones.data());
  std::vector<double> r(dim);
  int i = FIRST_INDEX;
  for (auto _ : state) {
    halton(i++, r.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  halton_stop();
  state.SetItemsProcessed(state.iterations() * dim);
}

// The same draw with the hardware's division in the digit loop.
void plain_division_draw(benchmark::State &state) {
  const int dim = static_cast<int>(state.range(0));
  std::vector<int> base(dim);
  for (int d = 0; d < dim; d++) base[d] = prime(d + 1);
  std::vector<double> r(dim);
  int i = FIRST_INDEX;
  for (auto _ : state) {
    for (int d = 0; d < dim; d++) {
      int n = i;
      const int b = base[d];
      double x = 1.0 / b;
      double v = 0.0;
      while (n != 0) {
        v = (n % b) * x + v;
        n = n / b;
        x = x / b;
      }
      r[d] = v;
    }
    i++;
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * dim);
}

void reversehalton_draw(benchmark::State &state) {
  ptseq_errorsetfunction(abort_on_error);
  const int dim = static_cast<int>(state.range(0));
  std::vector<int> base(dim);
  for (int d = 0; d < dim; d++) base[d] = prime(d + 1);
  reversehalton_start(dim, base.data());
  std::vector<double> r(dim);
  int i = FIRST_INDEX;
  for (auto _ : state) {
    reversehalton(i++, r.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  reversehalton_stop();
  state.SetItemsProcessed(state.iterations() * dim);
}

// GSL's generator through its C interface, found with dlopen so that the
// benchmark builds without it.
struct gsl_halton_api {
  void *(*alloc)(const void *type, unsigned int dim) = nullptr;
  int (*get)(const void *q, double *x) = nullptr;
  void (*release)(void *q) = nullptr;
  const void *const *type = nullptr;
  bool loaded = false;

  gsl_halton_api() {
    void *blas = dlopen("libgslcblas.so.0", RTLD_NOW | RTLD_GLOBAL);
    void *gsl = dlopen("libgsl.so.27", RTLD_NOW | RTLD_GLOBAL);
    if (blas == nullptr || gsl == nullptr) return;
    alloc = reinterpret_cast<void *(*)(const void *, unsigned int)>(dlsym(gsl, "gsl_qrng_alloc"));
    get = reinterpret_cast<int (*)(const void *, double *)>(dlsym(gsl, "gsl_qrng_get"));
    release = reinterpret_cast<void (*)(void *)>(dlsym(gsl, "gsl_qrng_free"));
    type = static_cast<const void *const *>(dlsym(gsl, "gsl_qrng_halton"));
    loaded = alloc != nullptr && get != nullptr && release != nullptr && type != nullptr;
  }
};

void gsl_halton_draw(benchmark::State &state) {
  static const gsl_halton_api gsl;
  if (!gsl.loaded) {
    state.SkipWithError("libgsl.so.27 not found");
    return;
  }
  const int dim = static_cast<int>(state.range(0));
  void *q = gsl.alloc(*gsl.type, static_cast<unsigned int>(dim));
  std::vector<double> r(dim);
  // Move GSL's sequence to the same index range as the others.
  for (int k = 0; k < FIRST_INDEX && dim <= 10; k++) gsl.get(q, r.data());
  for (auto _ : state) {
    gsl.get(q, r.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  gsl.release(q);
  state.SetItemsProcessed(state.iterations() * dim);
}

}  // namespace

BENCHMARK(halton_draw)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(plain_division_draw)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(reversehalton_draw)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(gsl_halton_draw)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);
