// The tool's writers: formatting a block of Sobol points as shortest
// round-trip CSV and as raw float64 (coordinates per second). The whole
// tool against dd is timed from outside; see the README's Performance.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ptseq.hpp"
#include "tools/ptseq/format.hpp"

namespace {

constexpr int DIM = 10;
constexpr std::uint64_t POINTS = 13107;  // one block of the tool's pipeline

void format_block(benchmark::State &state, ptseq_tool::format f) {
  ptseq::sobol sobol(DIM);
  std::vector<double> points(POINTS * DIM);
  sobol.draw(POINTS, points.data());
  std::string out;
  for (auto _ : state) {
    out.clear();
    ptseq_tool::format_points(f, points.data(), POINTS, DIM, std::nullopt, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["coords"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * POINTS * DIM, benchmark::Counter::kIsRate);
}

void csv(benchmark::State &state) { format_block(state, ptseq_tool::format::csv); }
void raw(benchmark::State &state) { format_block(state, ptseq_tool::format::raw); }

}  // namespace

BENCHMARK(csv)->Name("tool/ptseq/csv/10");
BENCHMARK(raw)->Name("tool/ptseq/raw/10");
