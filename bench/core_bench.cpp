// Core utilities: the uniform generator beside the standard library's
// minstd_rand0 (the same 16807 / 2^31 - 1 generator), and the unit-increment
// BLAS paths beside plain loops over the same vectors.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/blas1.h"
#include "core/uniform.h"

namespace {

// The seed lives outside the timed loop, so each call carries on from the state the last one left.
void uniform_r8(benchmark::State &st) {
  int seed = 123456789;
  for (auto _ : st) benchmark::DoNotOptimize(r8_uniform_01(&seed));
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(uniform_r8);

void uniform_i4(benchmark::State &st) {
  int seed = 123456789;
  for (auto _ : st) benchmark::DoNotOptimize(i4_uniform(-100, 100, &seed));
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(uniform_i4);

void std_minstd_rand0(benchmark::State &st) {
  std::minstd_rand0 engine(123456789);
  // The factor is about 1 / (2^31 - 1) and scales the engine's integers, 1 to 2147483646, to
  // doubles between 0 and 1.
  for (auto _ : st) benchmark::DoNotOptimize(static_cast<double>(engine()) * 4.656612875E-10);
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(std_minstd_rand0);

// Element i is first + 1 / (i + 1): filled(4, -0.25) gives 0.75, 0.25, about 0.083 and 0.
std::vector<double> filled(int n, double first) {
  std::vector<double> v(n);
  for (int i = 0; i < n; i++) v[i] = first + 1.0 / (i + 1);
  return v;
}

void blas_ddot(benchmark::State &st) {
  const int n = static_cast<int>(st.range(0));
  auto x = filled(n, 0.5), y = filled(n, -0.25);
  for (auto _ : st) benchmark::DoNotOptimize(ddot(n, x.data(), 1, y.data(), 1));
  // Items are vector elements, not calls, so rates compare across lengths.
  st.SetItemsProcessed(st.iterations() * n);
}
// Each vector takes 128 bytes, 8 KiB or 512 KiB.
BENCHMARK(blas_ddot)->Arg(16)->Arg(1024)->Arg(65536);

void loop_ddot(benchmark::State &st) {
  const int n = static_cast<int>(st.range(0));
  auto x = filled(n, 0.5), y = filled(n, -0.25);
  for (auto _ : st) {
    double sum = 0.0;
    for (int i = 0; i < n; i++) sum = sum + x[i] * y[i];
    // Without this use of sum the compiler could drop the whole loop.
    benchmark::DoNotOptimize(sum);
  }
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(loop_ddot)->Arg(16)->Arg(1024)->Arg(65536);

void blas_daxpy(benchmark::State &st) {
  const int n = static_cast<int>(st.range(0));
  auto x = filled(n, 0.5), y = filled(n, -0.25);
  for (auto _ : st) {
    // y is never refilled, so updates pile up; the tiny factor keeps that slow: y[0] starts at
    // 0.75 and gains 1.5e-9 per iteration.
    daxpy(n, 1e-9, x.data(), 1, y.data(), 1);
    // The result is only in y's memory, so the stores must count as observed.
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(blas_daxpy)->Arg(16)->Arg(1024)->Arg(65536);

void blas_dnrm2(benchmark::State &st) {
  const int n = static_cast<int>(st.range(0));
  auto x = filled(n, 0.5);
  for (auto _ : st) benchmark::DoNotOptimize(dnrm2(n, x.data(), 1));
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(blas_dnrm2)->Arg(16)->Arg(1024)->Arg(65536);

}  // namespace
