// Sobol draws side by side: the object's bulk draw (ptseq), the process-wide
// per-point draw (ptseq_module), GSL's gsl_qrng_sobol and Boost.Random's
// sobol (64-bit) and sobol_engine<uint32_t, 32> (boost32), each from index
// 0 in the same dimensions, with integer outputs scaled to [0, 1) as each
// peer intends; draws from a far index, random jumps, the starts, the 2008
// table at 21201 dimensions and scrambled draws.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol64.h"

#if defined(PTSEQ_HAVE_BOOST) || __has_include(<boost/random/sobol.hpp>)
#include <boost/random/sobol.hpp>
#define PTSEQ_BENCH_BOOST 1
#endif
#if defined(PTSEQ_HAVE_GSL)
#include <gsl/gsl_qrng.h>
#endif

namespace {

// Sequential seeds of the module wrap before the largest accepted index.
constexpr int LAST_SEED = (1 << 30) - 2;
// Points per bulk call: a buffer of about 32 KiB, so that every
// implementation writes into cache.
constexpr std::uint64_t BUFFER_COORDS = 4096;
constexpr std::uint64_t FAR_INDEX = std::uint64_t{1} << 29;

std::uint64_t chunk_points(int dim) {
  const std::uint64_t k = BUFFER_COORDS / static_cast<std::uint64_t>(dim);
  return k == 0 ? 1 : k;
}

void set_rate(benchmark::State &st, std::uint64_t points, int dim) {
  st.counters["coords"] = benchmark::Counter(static_cast<double>(points) * dim, benchmark::Counter::kIsRate);
}

// Bulk draws of consecutive points, wrapping back to the first index
// before the end of the range.
void bulk(benchmark::State &st, ptseq::sobol &g, std::uint64_t first) {
  const int dim = g.dim();
  const std::uint64_t k = chunk_points(dim);
  std::vector<double> x(k * static_cast<std::uint64_t>(dim));
  g.seek(first);
  std::uint64_t points = 0;
  for (auto _ : st) {
    if (g.index() + k > g.index_max()) g.seek(first);
    g.draw(k, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
    points += k;
  }
  set_rate(st, points, dim);
}

// The same, column-major (as the gateway fills its results).
void ptseq_seq_columns(benchmark::State &st) {
  ptseq::sobol g(static_cast<int>(st.range(0)));
  const int dim = g.dim();
  const std::uint64_t k = chunk_points(dim);
  std::vector<double> x(k * static_cast<std::uint64_t>(dim));
  std::uint64_t points = 0;
  for (auto _ : st) {
    if (g.index() + k > g.index_max()) g.reset();
    g.draw(k, x.data(), ptseq::layout::columns);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
    points += k;
  }
  set_rate(st, points, dim);
}

void ptseq_seq(benchmark::State &st) {
  ptseq::sobol g(static_cast<int>(st.range(0)));
  bulk(st, g, 0);
}

void ptseq_far(benchmark::State &st) {
  ptseq::sobol g(static_cast<int>(st.range(0)));
  bulk(st, g, FAR_INDEX);
}

// The 2008 table, which alone reaches 21201 dimensions.
void ptseq_seq_2008(benchmark::State &st) {
  ptseq::sobol g(static_cast<int>(st.range(0)), ptseq::sobol_table::joe_kuo_2008);
  bulk(st, g, 0);
}

void ptseq_seq_scrambled(benchmark::State &st) {
  ptseq::sobol g(static_cast<int>(st.range(0)));
  g.scramble(12345);
  bulk(st, g, 0);
}

// A million points in 40 dimensions drawn in bulk, column-major as the
// gateway draws them, against the same points one module call each.
void ptseq_seq_million(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  const std::uint64_t n = 1000000;
  std::vector<double> x(n * static_cast<std::uint64_t>(dim));
  ptseq::sobol g(dim);
  for (auto _ : st) {
    g.reset();
    g.draw(n, x.data(), ptseq::layout::columns);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  set_rate(st, n * st.iterations(), dim);
}

void module_seq(benchmark::State &st, int first) {
  const int dim = static_cast<int>(st.range(0));
  i4_sobol_start(dim);
  std::vector<float> quasi(dim);
  int seed = first;
  for (auto _ : st) {
    i4_sobol(&seed, quasi.data());
    benchmark::DoNotOptimize(quasi.data());
    benchmark::ClobberMemory();
    if (seed > LAST_SEED) seed = first;
  }
  i4_sobol_stop();
  set_rate(st, st.iterations(), dim);
}

void module_seq_from_zero(benchmark::State &st) { module_seq(st, 0); }
void module_far(benchmark::State &st) { module_seq(st, static_cast<int>(FAR_INDEX)); }

// The module's bulk draw, as the gateway calls it for 10^6 points.
void module_columns_million(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  const int n = 1000000;
  std::vector<double> x(static_cast<std::size_t>(n) * dim);
  i4_sobol_start(dim);
  for (auto _ : st) {
    int seed = 0;
    i4_sobol_columns(&seed, n, 0, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  i4_sobol_stop();
  set_rate(st, static_cast<std::uint64_t>(n) * st.iterations(), dim);
}

// The per-point module draw of 10^6 points widened into a column-major
// buffer, the way the gateway filled its result one call per point.
void module_million(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  const int n = 1000000;
  std::vector<double> x(static_cast<std::size_t>(n) * dim);
  std::vector<float> quasi(dim);
  i4_sobol_start(dim);
  for (auto _ : st) {
    int seed = 0;
    for (int k = 0; k < n; k++) {
      i4_sobol(&seed, quasi.data());
      for (int i = 0; i < dim; i++) x[k + static_cast<std::size_t>(i) * n] = quasi[i];
    }
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  i4_sobol_stop();
  set_rate(st, static_cast<std::uint64_t>(n) * st.iterations(), dim);
}

// Pseudo-random targets over the whole range: a jump forward or a rebuild.
std::uint32_t next_target(std::uint32_t &state) {
  state = state * 1664525u + 1013904223u;
  return (state >> 2) % static_cast<std::uint32_t>(LAST_SEED);
}

void ptseq_jump(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  ptseq::sobol g(dim);
  std::vector<double> x(dim);
  std::uint32_t state = 12345;
  for (auto _ : st) {
    g.seek(next_target(state));
    g.draw(1, x.data());
    benchmark::DoNotOptimize(x.data());
  }
  set_rate(st, st.iterations(), dim);
}

void module_jump(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  i4_sobol_start(dim);
  std::vector<float> quasi(dim);
  std::uint32_t state = 12345;
  for (auto _ : st) {
    int seed = static_cast<int>(next_target(state));
    i4_sobol(&seed, quasi.data());
    benchmark::DoNotOptimize(quasi.data());
  }
  i4_sobol_stop();
  set_rate(st, st.iterations(), dim);
}

// Starts: the coordinates counter counts expanded dimensions.
// The smallest table that has dim dimensions.
ptseq::sobol_table table_for(int dim) {
  if (dim > 21201) return ptseq::sobol_table::tkrg_a_ap5;
  return dim > 1111 ? ptseq::sobol_table::joe_kuo_2008 : ptseq::sobol_table::joe_kuo_2003;
}

void ptseq_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  const ptseq::sobol_table table = table_for(dim);
  for (auto _ : st) {
    ptseq::sobol g(dim, table);
    benchmark::DoNotOptimize(&g);
  }
  set_rate(st, st.iterations(), dim);
}

// A start with its first points: the directions are expanded as the draws
// reach them, so the start pays for the first columns of every dimension.
void ptseq_start_first_points(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  const ptseq::sobol_table table = table_for(dim);
  std::vector<double> x(2 * static_cast<std::size_t>(dim));
  for (auto _ : st) {
    ptseq::sobol g(dim, table);
    g.draw(2, x.data());
    benchmark::DoNotOptimize(x.data());
  }
  set_rate(st, st.iterations(), dim);
}

void module_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    i4_sobol_start(dim);
    i4_sobol_stop();
  }
  set_rate(st, st.iterations(), dim);
}

void module64_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    i8_sobol_start(dim);
    i8_sobol_stop();
  }
  set_rate(st, st.iterations(), dim);
}

BENCHMARK(ptseq_seq)->Name("sobol/ptseq/seq")->Arg(1)->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(module_seq_from_zero)->Name("sobol/ptseq_module/seq")->Arg(1)->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(ptseq_seq_2008)->Name("sobol/ptseq/seq")->Arg(21201);
BENCHMARK(ptseq_seq_columns)->Name("sobol/ptseq/seq_columns")->Arg(1)->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(ptseq_seq_2008)->Name("sobol/ptseq/seq_2008")->Arg(1111)->Arg(21201);
BENCHMARK(ptseq_seq_scrambled)->Name("sobol/ptseq/seq_scrambled")->Arg(1)->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(ptseq_seq_million)->Name("sobol/ptseq/seq_million")->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(module_columns_million)
    ->Name("sobol/ptseq_module/seq_million_columns")
    ->Arg(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(module_million)->Name("sobol/ptseq_module/seq_million")->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(ptseq_far)->Name("sobol/ptseq/far")->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(module_far)->Name("sobol/ptseq_module/far")->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(ptseq_jump)->Name("sobol/ptseq/jump")->Arg(10)->Arg(1111);
BENCHMARK(module_jump)->Name("sobol/ptseq_module/jump")->Arg(10)->Arg(1111);
BENCHMARK(ptseq_start)
    ->Name("sobol/ptseq/start")
    ->Arg(40)
    ->Arg(1111)
    ->Arg(21201)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ptseq_start_first_points)
    ->Name("sobol/ptseq/start_first_points")
    ->Arg(1111)
    ->Arg(21201)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(module_start)->Name("sobol/ptseq_module/start")->Arg(40)->Arg(1111)->Unit(benchmark::kMicrosecond);
BENCHMARK(module64_start)
    ->Name("sobol/ptseq_module/start64")
    ->Arg(40)
    ->Arg(1111)
    ->Unit(benchmark::kMicrosecond);

#ifdef PTSEQ_BENCH_BOOST
// One coordinate per call of the engine, scaled by 2^-bits.
template <typename Engine>
void boost_seq(benchmark::State &st, double scale) {
  const int dim = static_cast<int>(st.range(0));
  Engine engine(dim);
  std::vector<double> x(dim);
  for (auto _ : st) {
    for (int i = 0; i < dim; i++) x[i] = static_cast<double>(engine()) * scale;
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  set_rate(st, st.iterations(), dim);
}

template <typename Engine>
void boost_far(benchmark::State &st, double scale) {
  const int dim = static_cast<int>(st.range(0));
  Engine engine(dim);
  engine.seed(FAR_INDEX);
  std::vector<double> x(dim);
  for (auto _ : st) {
    for (int i = 0; i < dim; i++) x[i] = static_cast<double>(engine()) * scale;
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  set_rate(st, st.iterations(), dim);
}

template <typename Engine>
void boost_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    Engine engine(dim);
    benchmark::DoNotOptimize(&engine);
  }
  set_rate(st, st.iterations(), dim);
}

using boost32_engine = boost::random::sobol_engine<std::uint32_t, 32>;
void boost64_seq(benchmark::State &st) { boost_seq<boost::random::sobol>(st, 0x1p-64); }
void boost32_seq(benchmark::State &st) { boost_seq<boost32_engine>(st, 0x1p-32); }
void boost64_far(benchmark::State &st) { boost_far<boost::random::sobol>(st, 0x1p-64); }
void boost32_far(benchmark::State &st) { boost_far<boost32_engine>(st, 0x1p-32); }
BENCHMARK(boost64_seq)->Name("sobol/boost/seq")->Arg(1)->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(boost32_seq)->Name("sobol/boost32/seq")->Arg(1)->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(boost64_far)->Name("sobol/boost/far")->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(boost32_far)->Name("sobol/boost32/far")->Arg(10)->Arg(40)->Arg(1111);
BENCHMARK(boost_start<boost::random::sobol>)
    ->Name("sobol/boost/start")
    ->Arg(40)
    ->Arg(1111)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(boost_start<boost32_engine>)
    ->Name("sobol/boost32/start")
    ->Arg(40)
    ->Arg(1111)
    ->Unit(benchmark::kMicrosecond);
#endif

#ifdef PTSEQ_HAVE_GSL
void gsl_seq(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  gsl_qrng *q = gsl_qrng_alloc(gsl_qrng_sobol, static_cast<unsigned>(dim));
  std::vector<double> x(dim);
  std::uint64_t points = 0;
  for (auto _ : st) {
    // GSL's Sobol ends after 2^30 points: start again before that.
    if (++points % (std::uint64_t{1} << 29) == 0) gsl_qrng_init(q);
    gsl_qrng_get(q, x.data());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  gsl_qrng_free(q);
  set_rate(st, st.iterations(), dim);
}

void gsl_start(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    gsl_qrng *q = gsl_qrng_alloc(gsl_qrng_sobol, static_cast<unsigned>(dim));
    benchmark::DoNotOptimize(q);
    gsl_qrng_free(q);
  }
  set_rate(st, st.iterations(), dim);
}
BENCHMARK(gsl_seq)->Name("sobol/gsl/seq")->Arg(1)->Arg(10)->Arg(40);
BENCHMARK(gsl_start)->Name("sobol/gsl/start")->Arg(40)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
