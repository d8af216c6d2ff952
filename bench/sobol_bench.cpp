// Sobol draws: sequential seeds (one conversion, multiplication and exclusive
// OR per coordinate), jumps to far seeds, the start that expands the table,
// and Boost.Random's Sobol engine at the same dimensions for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol64.h"

#if __has_include(<boost/random/sobol.hpp>)
#include <boost/random/sobol.hpp>
#define PTSEQ_HAVE_BOOST_SOBOL 1
#endif

namespace {

// Sequential seeds wrap before the largest accepted index.
constexpr int LAST_SEED = (1 << 30) - 2;

void sobol_sequential(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  i4_sobol_start(dim);
  std::vector<float> quasi(dim);
  int seed = 0;
  for (auto _ : st) {
    i4_sobol(&seed, quasi.data());
    benchmark::DoNotOptimize(quasi.data());
    if (seed > LAST_SEED) seed = 0;
  }
  i4_sobol_stop();
  st.SetItemsProcessed(st.iterations() * dim);
}
BENCHMARK(sobol_sequential)->Arg(1)->Arg(10)->Arg(100)->Arg(1111);

// Every draw jumps forward over many indices or back to a rebuild from 0.
void sobol_jump(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  i4_sobol_start(dim);
  std::vector<float> quasi(dim);
  std::uint32_t next = 12345;
  for (auto _ : st) {
    next = next * 1664525u + 1013904223u;
    int seed = static_cast<int>(next >> 2) % LAST_SEED;
    i4_sobol(&seed, quasi.data());
    benchmark::DoNotOptimize(quasi.data());
  }
  i4_sobol_stop();
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(sobol_jump)->Arg(10)->Arg(1111);

void sobol_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    i4_sobol_start(dim);
    i4_sobol_stop();
  }
}
BENCHMARK(sobol_start)->Arg(10)->Arg(1111);

void sobol64_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    i8_sobol_start(dim);
    i8_sobol_stop();
  }
}
BENCHMARK(sobol64_start)->Arg(1111);

#ifdef PTSEQ_HAVE_BOOST_SOBOL
void boost_sobol_sequential(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  boost::random::sobol engine(dim);
  std::vector<float> quasi(dim);
  for (auto _ : st) {
    for (int i = 0; i < dim; i++) quasi[i] = static_cast<float>(engine()) * 0x1p-32f;
    benchmark::DoNotOptimize(quasi.data());
  }
  st.SetItemsProcessed(st.iterations() * dim);
}
BENCHMARK(boost_sobol_sequential)->Arg(1)->Arg(10)->Arg(100)->Arg(1111);
#endif

}  // namespace
