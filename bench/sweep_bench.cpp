// The cost of a coordinate across dimensions: every family drawn in bulk
// into a 256 KiB buffer at d = 1 ... 64 and at each power of two above, 8
// below it and 8 above, up to the family's largest dimension (and that
// one). Names sweep/<family>/<dims>, counter ns_per_coord (wall clock);
// bench/sweep_plot.py draws the JSON, `make bench-sweep` does both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/generator.hpp"

namespace {

constexpr std::uint64_t BUFFER_COORDS = 32768;  // 256 KiB

struct family {
  const char *name;
  const char *kind;
  ptseq::parameter_list parameters;
  int dim_max;
};

// Sobol with the 2008 table, its full 21201 dimensions; Halton and Faure to
// where a point is already some kilobytes; Niederreiter to its 50; the
// extensible lattice sequence of 2^16 points (built once per dimension).
const family FAMILIES[] = {
    {"sobol30", "sobol", {{"table", "2008"}}, 21201},
    {"sobol62", "sobol", {{"table", "2008"}, {"bits", "62"}}, 21201},
    {"halton", "halton", {}, 1600},
    {"revhalton", "revhalton", {}, 1600},
    {"faure", "faure", {}, 1032},
    {"niederreiter_b2", "niederreiter", {{"base", "2"}}, 50},
    {"niederreiter_b3", "niederreiter", {{"base", "3"}}, 50},
    {"niederreiter_b7", "niederreiter", {{"base", "7"}}, 50},
    {"niederreiter_b49", "niederreiter", {{"base", "49"}}, 50},
    {"lattice", "lattice", {{"m", "16"}}, 1032},
};

std::vector<int> sweep_dims(int dim_max) {
  std::vector<int> dims;
  for (int d = 1; d <= std::min(64, dim_max); ++d) dims.push_back(d);
  for (int p = 128; p - 8 <= dim_max; p *= 2) {
    for (int d : {p - 8, p, p + 8}) {
      if (d <= dim_max) dims.push_back(d);
    }
  }
  if (dims.back() != dim_max) dims.push_back(dim_max);
  return dims;
}

void sweep(benchmark::State &st, const family &f, int dim) {
  ptseq::generator g(f.kind, dim, f.parameters);
  const std::uint64_t k = std::max<std::uint64_t>(1, BUFFER_COORDS / static_cast<std::uint64_t>(dim));
  std::vector<double> out(k * static_cast<std::uint64_t>(dim));
  for (auto _ : st) {
    if (g.index() + k > g.index_max()) g.reset();
    g.draw(k, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  const double coords = static_cast<double>(st.iterations()) * static_cast<double>(k) * dim;
  st.counters["ns_per_coord"] =
      benchmark::Counter(coords * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const int registered = [] {
  for (const family &f : FAMILIES) {
    for (int dim : sweep_dims(f.dim_max)) {
      const std::string name = std::string("sweep/") + f.name + "/" + std::to_string(dim);
      benchmark::RegisterBenchmark(name.c_str(), [&f, dim](benchmark::State &st) { sweep(st, f, dim); })
          ->UseRealTime()
          ->MinTime(0.05);
    }
  }
#if defined(PTSEQ_BENCH_BUILD_TYPE)
  benchmark::AddCustomContext("ptseq_build", PTSEQ_BENCH_BUILD_TYPE);
#endif
  return 0;
}();

}  // namespace
