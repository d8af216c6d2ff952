// The cost of the gateway's road: 10^6 Sobol points in 40 dimensions drawn
// by "_ptseq_sobolfnext" through the in-memory host (argument checks, the
// result created by the host, one column-major draw of the process-wide
// module, the result handed back), against the bare column-major draw of
// the same points by a Sobol object into a caller's buffer.
//
//   gateway/ptseq/seq/40          the object's bulk draw, buffer kept
//   gateway/ptseq_fresh/seq/40    the object's bulk draw into a new buffer
//                                 each time, as every call that returns new
//                                 points must (the kernel maps fresh pages)
//   gateway/ptseq_module/seq/40   the host call, a new result each time
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gateway/ptseqgateway.h"
#include "host/memory/memory_host.h"
#include "sobol/sobol.h"
#include "sobol/sobol.hpp"

namespace {

namespace mh = ptseq_memory_host;

constexpr int POINTS = 1000000;
constexpr int DIM = 40;
// Function numbers of the gateway table.
constexpr int STARTUP = 1;
constexpr int SOBOLFNEXT = 3;
constexpr int SOBOLFSTART = 4;
constexpr int SOBOLFSTOP = 5;

void set_coords(benchmark::State &state) {
  state.counters["coords"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * POINTS * DIM, benchmark::Counter::kIsRate);
}

void object_columns(benchmark::State &state) {
  ptseq::sobol sobol(DIM);
  std::vector<double> out(static_cast<std::size_t>(POINTS) * DIM);
  for (auto _ : state) {
    sobol.seek(0);
    sobol.draw(POINTS, out.data(), ptseq::layout::columns);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  set_coords(state);
}

void object_columns_fresh(benchmark::State &state) {
  ptseq::sobol sobol(DIM);
  for (auto _ : state) {
    std::unique_ptr<double[]> out(new double[static_cast<std::size_t>(POINTS) * DIM]);
    sobol.seek(0);
    sobol.draw(POINTS, out.get(), ptseq::layout::columns);
    benchmark::DoNotOptimize(out.get());
    benchmark::ClobberMemory();
  }
  set_coords(state);
}

void gateway_columns(benchmark::State &state) {
  // The host's stack must hold the whole result.
  std::size_t former = mh::set_capacity(static_cast<std::size_t>(POINTS) * DIM);
  mh::call(ptseqgateway_, STARTUP, {});
  mh::call(ptseqgateway_, SOBOLFSTART, {mh::scalar(DIM)});
  const std::vector<mh::variable> inputs = {mh::scalar(0), mh::scalar(POINTS), mh::scalar(0)};
  // The first call of a process is several times slower (the kernel first
  // finds huge pages for the result); time the calls that follow it.
  mh::call(ptseqgateway_, SOBOLFNEXT, inputs);
  for (auto _ : state) {
    mh::call_result r = mh::call(ptseqgateway_, SOBOLFNEXT, inputs);
    if (!r.has_value) {
      state.SkipWithError("the host call gave no value");
      break;
    }
    benchmark::DoNotOptimize(r.value.real.data());
  }
  mh::call(ptseqgateway_, SOBOLFSTOP, {});
  mh::set_capacity(former);
  set_coords(state);
}

}  // namespace

BENCHMARK(object_columns)->Name("gateway/ptseq/seq/40")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(object_columns_fresh)
    ->Name("gateway/ptseq_fresh/seq/40")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(gateway_columns)->Name("gateway/ptseq_module/seq/40")->Unit(benchmark::kMillisecond)->UseRealTime();
