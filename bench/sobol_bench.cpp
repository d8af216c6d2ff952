// Sobol draws side by side: the object's bulk draw (ptseq), the process-wide
// per-point draw (ptseq_module), GSL's gsl_qrng_sobol and Boost.Random's
// sobol (64-bit) and sobol_engine<uint32_t, 32> (boost32), each from index
// 0 in the same dimensions, with integer outputs scaled to [0, 1) as each
// peer intends; draws from a far index, random jumps, the starts, the 2008
// table at 21201 dimensions and scrambled draws; row-major draws against the
// store loop and memset into the same buffer (hot, large, and every core on
// one array), and the cost as a function of the dimension.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/call_floor.h"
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

// Row-major draws against the floor of the memory they fill: a plain store
// loop writing each double of the same buffer once, and memset. A hot buffer
// of 256 KiB stays in cache; a large one of 320 MB (10^6 points in 40
// dimensions) goes to memory. Arguments: dimension, bits.
constexpr std::uint64_t HOT_BYTES = 256 * 1024;
constexpr std::uint64_t LARGE_BYTES = 320000000;
constexpr std::uint64_t LARGE_POINTS = 1000000;

std::uint64_t hot_points(int dim) {
  return std::max<std::uint64_t>(1, HOT_BYTES / sizeof(double) / static_cast<std::uint64_t>(dim));
}

void rows_into(benchmark::State &st, std::uint64_t n, bool scrambled = false,
               ptseq::layout order = ptseq::layout::rows) {
  const int dim = static_cast<int>(st.range(0));
  ptseq::sobol g(dim, dim > 1111 ? ptseq::sobol_table::joe_kuo_2008 : ptseq::sobol_table::joe_kuo_2003,
                 static_cast<int>(st.range(1)));
  if (scrambled) g.scramble(12345);
  std::vector<double> x(n * static_cast<std::uint64_t>(dim));
  for (auto _ : st) {
    if (g.index() + n > (std::uint64_t{1} << 30) - 1) g.reset();
    g.draw(n, x.data(), order);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  set_rate(st, n * st.iterations(), dim);
}

void ptseq_rows_hot(benchmark::State &st) { rows_into(st, hot_points(static_cast<int>(st.range(0)))); }
void ptseq_rows_large(benchmark::State &st) {
  rows_into(st, LARGE_BYTES / sizeof(double) / static_cast<std::uint64_t>(st.range(0)));
}
// The same draws column-major (each dimension's coordinates contiguous).
void ptseq_columns_hot(benchmark::State &st) {
  rows_into(st, hot_points(static_cast<int>(st.range(0))), false, ptseq::layout::columns);
}
void ptseq_columns_large(benchmark::State &st) {
  rows_into(st, LARGE_BYTES / sizeof(double) / static_cast<std::uint64_t>(st.range(0)), false,
            ptseq::layout::columns);
}
void ptseq_rows_hot_scrambled(benchmark::State &st) {
  rows_into(st, hot_points(static_cast<int>(st.range(0))), true);
}

void store_into(benchmark::State &st, std::uint64_t n, bool use_memset) {
  const int dim = static_cast<int>(st.range(0));
  std::vector<double> x(n * static_cast<std::uint64_t>(dim));
  double value = 0.5;
  for (auto _ : st) {
    benchmark::DoNotOptimize(value);
    if (use_memset) {
      std::memset(x.data(), 0, x.size() * sizeof(double));
    } else {
      double *o = x.data();
      for (std::size_t i = 0; i < x.size(); i++) o[i] = value;
    }
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  set_rate(st, n * st.iterations(), dim);
}

void store_hot(benchmark::State &st) { store_into(st, hot_points(static_cast<int>(st.range(0))), false); }
void store_large(benchmark::State &st) { store_into(st, LARGE_POINTS, false); }
void memset_large(benchmark::State &st) { store_into(st, LARGE_POINTS, true); }

// Every core on one shared array, each thread its own contiguous run of rows
// with its own object (as the tool and the Dask chunks split a draw), against
// the store loop split the same way.
void shared_array(benchmark::State &st, bool sobol) {
  const int dim = static_cast<int>(st.range(0));
  const int bits = sobol ? static_cast<int>(st.range(1)) : 30;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t n = LARGE_POINTS;
  std::vector<double> x(n * static_cast<std::uint64_t>(dim));
  std::vector<ptseq::sobol> objects(threads, ptseq::sobol(dim, ptseq::sobol_table::joe_kuo_2003, bits));
  for (auto _ : st) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++) {
      pool.emplace_back([&, t] {
        const std::uint64_t first = n * t / threads, last = n * (t + 1) / threads;
        double *o = x.data() + first * static_cast<std::uint64_t>(dim);
        if (sobol) {
          objects[t].seek(first);
          objects[t].draw(last - first, o);
        } else {
          const std::uint64_t count = (last - first) * static_cast<std::uint64_t>(dim);
          for (std::uint64_t i = 0; i < count; i++) o[i] = 0.5;
        }
      });
    }
    for (std::thread &thread : pool) thread.join();
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  st.counters["threads"] = threads;
  set_rate(st, n * st.iterations(), dim);
}

void ptseq_rows_threads(benchmark::State &st) { shared_array(st, true); }
void store_rows_threads(benchmark::State &st) { shared_array(st, false); }

// The cost as a function of the dimension, hot: 1 ... 64, then powers of
// two and their neighbours at +-8.
void dimension_sweep(benchmark::internal::Benchmark *b) {
  for (int bits : {30, 62}) {
    for (int d = 1; d <= 64; d++) b->Args({d, bits});
    for (int p = 128; p <= 16384; p *= 2)
      for (int d : {p - 8, p, p + 8}) b->Args({d, bits});
    b->Args({21201, bits});
  }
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

// module_seq's loop around a call that only steps the seed (call_floor.cpp):
// the bound of the one-point draw in one dimension.
void call_floor_seq(benchmark::State &st) {
  std::vector<float> quasi(1);
  int seed = 0;
  for (auto _ : st) {
    bench_seed_floor(&seed, quasi.data());
    benchmark::DoNotOptimize(quasi.data());
    benchmark::ClobberMemory();
    if (seed > LAST_SEED) seed = 0;
  }
  set_rate(st, st.iterations(), 1);
}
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
BENCHMARK(call_floor_seq)->Name("sobol/call_floor/seq")->Arg(1);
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
BENCHMARK(ptseq_rows_hot)->Name("sobol/ptseq/rows_hot")->Args({40, 30})->Args({40, 62});
BENCHMARK(ptseq_rows_hot_scrambled)
    ->Name("sobol/ptseq/rows_hot_scrambled")
    ->Args({1, 30})
    ->Args({40, 30})
    ->Args({40, 62})
    ->Args({1111, 30});
BENCHMARK(ptseq_rows_hot)->Name("sobol/ptseq/layouts_rows_hot")->ArgsProduct({{10, 40, 1111}, {30, 62}});
BENCHMARK(ptseq_columns_hot)
    ->Name("sobol/ptseq/layouts_columns_hot")
    ->ArgsProduct({{10, 40, 1111}, {30, 62}});
BENCHMARK(ptseq_rows_large)
    ->Name("sobol/ptseq/layouts_rows_large")
    ->ArgsProduct({{10, 40, 1111}, {30}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ptseq_columns_large)
    ->Name("sobol/ptseq/layouts_columns_large")
    ->ArgsProduct({{10, 40, 1111}, {30}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(store_hot)->Name("sobol/store/rows_hot")->Arg(40);
BENCHMARK(ptseq_rows_large)
    ->Name("sobol/ptseq/rows_large")
    ->Args({40, 30})
    ->Args({40, 62})
    ->Args({1111, 30})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(store_large)->Name("sobol/store/rows_large")->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(memset_large)->Name("sobol/memset/rows_large")->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(ptseq_rows_threads)
    ->Name("sobol/ptseq/rows_threads")
    ->Args({40, 30})
    ->Args({40, 62})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(store_rows_threads)
    ->Name("sobol/store/rows_threads")
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ptseq_rows_hot)->Name("sobol/ptseq/dims")->Apply(dimension_sweep);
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
