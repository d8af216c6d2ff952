// The discrepancies at n = 10^4 points in d = 10 (SciPy's qmc.discrepancy
// on the same points: bench/transform_bench.py), over 1 ... 6 threads, and
// the normal quantile in bulk.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "transform/transform.hpp"

namespace {

// The fixed seed makes each call with the same n and d return the same values in [0, 1), so runs
// with different thread counts time identical input.
std::vector<double> points(std::size_t n, int d) {
  std::mt19937_64 engine(1);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> x(n * d);
  for (double &v : x) v = u(engine);
  return x;
}

void discrepancy_cd(benchmark::State &st) {
  const std::size_t n = 10000;
  const std::vector<double> x = points(n, 10);
  const unsigned threads = static_cast<unsigned>(st.range(0));
  for (auto _ : st)
    benchmark::DoNotOptimize(
        ptseq::discrepancy(x.data(), n, 10, ptseq::discrepancy_method::centered, false, threads));
}
// Wall-clock time is measured because the main thread's CPU time would leave out work done on
// other threads.
BENCHMARK(discrepancy_cd)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

void discrepancy_l2_star(benchmark::State &st) {
  const std::size_t n = 10000;
  const std::vector<double> x = points(n, 10);
  for (auto _ : st)
    benchmark::DoNotOptimize(
        ptseq::discrepancy(x.data(), n, 10, ptseq::discrepancy_method::l2_star, false, 1));
}
BENCHMARK(discrepancy_l2_star)->Unit(benchmark::kMillisecond);

void ndtri_bulk(benchmark::State &st) {
  std::vector<double> x = points(1 << 16, 1), work(x.size());
  for (auto _ : st) {
    // The quantiles overwrite work, so each pass starts again from the uniform values; without the
    // copy, the second pass would be fed quantiles. The sizes match, so the assignment reuses the
    // storage, but its cost is part of the measured time.
    work = x;
    ptseq::ndtri(work.data(), work.size());
    benchmark::DoNotOptimize(work.data());
  }
  st.SetItemsProcessed(st.iterations() * static_cast<std::int64_t>(x.size()));
}
BENCHMARK(ndtri_bulk);

}  // namespace
