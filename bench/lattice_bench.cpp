// Lattice rules: the fast component-by-component construction at n = 2^20
// in 100 dimensions (and smaller sizes, to show the n log n growth), and
// the draw per coordinate beside Sobol's object, shifted and not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "lattice/lattice.hpp"
#include "sobol/sobol.hpp"

namespace {

// Points per bulk call: a buffer of about 32 KiB, as in the other benches.
constexpr std::uint64_t buffer_coords = 4096;

void bm_cbc(benchmark::State &state) {
  const std::uint64_t n = std::uint64_t{1} << state.range(0);
  const int dim = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(ptseq::build_lattice_rule(n, dim, 2, {}));
  state.counters["n"] = static_cast<double>(n);
}
BENCHMARK(bm_cbc)->Args({16, 100})->Args({18, 100})->Args({20, 100})->Unit(benchmark::kMillisecond);

void bm_cbc_prime(benchmark::State &state) {
  const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ptseq::build_lattice_rule(n, 100, 2, {}));
}
BENCHMARK(bm_cbc_prime)->Arg(1048573)->Unit(benchmark::kMillisecond);

template <class Object>
void draw_loop(benchmark::State &state, Object &object) {
  const std::uint64_t points = buffer_coords / static_cast<std::uint64_t>(object.dim());
  std::vector<double> out(points * static_cast<std::uint64_t>(object.dim()));
  for (auto _ : state) {
    if (object.index() + points > object.index_max()) object.seek(0);
    object.draw(points, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points * object.dim()));
}

void bm_draw_lattice(benchmark::State &state) {
  ptseq::lattice_options options;
  options.m = 20;
  ptseq::lattice l(static_cast<int>(state.range(0)), options);
  if (state.range(1)) l.scramble(1);
  draw_loop(state, l);
}
BENCHMARK(bm_draw_lattice)->Args({8, 0})->Args({8, 1})->Args({64, 0})->Args({64, 1});

void bm_draw_sobol(benchmark::State &state) {
  ptseq::sobol s(static_cast<int>(state.range(0)));
  if (state.range(1)) s.scramble(1);
  draw_loop(state, s);
}
BENCHMARK(bm_draw_sobol)->Args({8, 0})->Args({8, 1})->Args({64, 0})->Args({64, 1});

}  // namespace
