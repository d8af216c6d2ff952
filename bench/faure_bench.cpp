// Faure draws: the object's bulk draw of consecutive points, the module's
// per-point draw, and Boost.Random's Faure engine on the same work (same
// dimension, and so the same base, the same count and the same first index),
// sequentially from a small index (seq) and from a large one (far); jump
// draws single points whose digit count changes every time. scramble_memory
// gives the time and the resident memory beyond the output of a scrambled
// object's construction and first draw. The buffer benchmarks set the draws
// of 2 ... 100 dimensions beside a plain loop storing doubles into the same
// buffer (the floor), hot (256 KiB) and cold (320 MB), from the indices 0,
// 2^24 and 2^50, and beside QuantLib's FaureRsg where it is linked.
#include <benchmark/benchmark.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "faure/faure.h"
#include "faure/faure.hpp"

#if __has_include(<boost/random/faure.hpp>)
#include <boost/random/faure.hpp>
#define PTSEQ_HAVE_BOOST_FAURE 1
#endif
#ifdef PTSEQ_HAVE_QUANTLIB
#include <ql/math/randomnumbers/faurersg.hpp>
#endif

namespace {

constexpr std::uint64_t SEQ_FIRST = 1000;
// Below the module's 32-bit seed limit in every base benchmarked.
constexpr std::uint64_t FAR_FIRST = 100000000;
// About this many coordinates per iteration.
constexpr std::int64_t COORDS = 1 << 17;
// Seeds of one and of many digits alternate in the jump benchmarks.
constexpr int JUMP_SEEDS[2] = {1, 500000};

std::int64_t points_for(std::int64_t dim) { return COORDS / dim > 16 ? COORDS / dim : 16; }

void count_coords(benchmark::State &st, std::int64_t points, std::int64_t dim) {
  st.counters["coords"] =
      benchmark::Counter(static_cast<double>(st.iterations() * points * dim), benchmark::Counter::kIsRate);
}

void object_draw(benchmark::State &st, std::uint64_t first, bool scrambled) {
  const int dim = static_cast<int>(st.range(0));
  const std::int64_t points = points_for(dim);
  ptseq::faure g(dim);
  if (scrambled) g.scramble(12345);
  std::vector<double> out(static_cast<size_t>(points) * dim);
  for (auto _ : st) {
    g.seek(first);
    g.draw(static_cast<std::uint64_t>(points), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_coords(st, points, dim);
}

void module_draw(benchmark::State &st, std::uint64_t first) {
  const int dim = static_cast<int>(st.range(0));
  const std::int64_t points = points_for(dim);
  faure_start(dim, 0);
  std::vector<double> out(static_cast<size_t>(points) * dim);
  for (auto _ : st) {
    int seed = static_cast<int>(first);
    for (std::int64_t p = 0; p < points; p++) faure(&seed, out.data() + p * dim);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  faure_stop();
  count_coords(st, points, dim);
}

void module_jump(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  faure_start(dim, 0);
  std::vector<double> r(dim);
  int turn = 0;
  for (auto _ : st) {
    int seed = JUMP_SEEDS[turn];
    turn ^= 1;
    faure(&seed, r.data());
    benchmark::DoNotOptimize(r.data());
  }
  faure_stop();
  count_coords(st, 1, dim);
}

void object_jump(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  ptseq::faure g(dim);
  std::vector<double> r(dim);
  int turn = 0;
  for (auto _ : st) {
    g.seek(static_cast<std::uint64_t>(JUMP_SEEDS[turn]));
    turn ^= 1;
    g.draw(1, r.data());
    benchmark::DoNotOptimize(r.data());
  }
  count_coords(st, 1, dim);
}

// An object in dim d: the prime base found and no table made, so the cost
// should not grow with d.
void object_construct(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  for (auto _ : st) {
    ptseq::faure g(dim);
    benchmark::DoNotOptimize(g.base());
  }
}

// Resident bytes of the process, from /proc/self/statm (0 where absent).
double resident_bytes() {
  std::FILE *f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0.0;
  unsigned long size = 0, resident = 0;
  const int got = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return got == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0.0;
}

// A scrambled object in dim d and its smallest base, and its first draw of
// SCRAMBLE_POINTS points. rss_delta is the growth of the resident memory
// over the first construction and draw, the output (allocated and touched
// before) left out; the time is that of each further construction and draw.
constexpr std::uint64_t SCRAMBLE_POINTS = 16;

void scramble_memory(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  std::vector<double> out(SCRAMBLE_POINTS * static_cast<std::uint64_t>(dim), 0.5);
#if defined(__GLIBC__)
  // Memory freed by earlier runs goes back first, so that the first
  // construction's pages are counted.
  malloc_trim(0);
#endif
  const double before = resident_bytes();
  {
    ptseq::faure first(dim);
    first.scramble(7);
    first.draw(SCRAMBLE_POINTS, out.data());
    st.counters["rss_delta_MB"] = (resident_bytes() - before) / (1 << 20);
  }
  for (auto _ : st) {
    ptseq::faure g(dim);
    g.scramble(7);
    g.draw(SCRAMBLE_POINTS, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

#define FAURE_DIMS Arg(1)->Arg(10)->Arg(40)->Arg(1000)

BENCHMARK_CAPTURE(object_draw, seq, SEQ_FIRST, false)->Name("faure/ptseq/seq")->FAURE_DIMS;
BENCHMARK_CAPTURE(object_draw, far, FAR_FIRST, false)->Name("faure/ptseq/far")->FAURE_DIMS;
BENCHMARK_CAPTURE(object_draw, seq_scrambled, SEQ_FIRST, true)->Name("faure/ptseq_scrambled/seq")->FAURE_DIMS;
BENCHMARK_CAPTURE(object_draw, far_scrambled, FAR_FIRST, true)->Name("faure/ptseq_scrambled/far")->FAURE_DIMS;
BENCHMARK_CAPTURE(module_draw, seq, SEQ_FIRST)->Name("faure/ptseq_module/seq")->FAURE_DIMS;
BENCHMARK_CAPTURE(module_draw, far, FAR_FIRST)->Name("faure/ptseq_module/far")->FAURE_DIMS;
BENCHMARK(object_jump)->Name("faure/ptseq/jump")->Arg(2)->Arg(10)->Arg(40);
BENCHMARK(module_jump)->Name("faure/ptseq_module/jump")->Arg(2)->Arg(10)->Arg(40);
BENCHMARK(object_construct)
    ->Name("faure/ptseq/construct")
    ->Arg(10)
    ->Arg(13500)
    ->Arg(1000000)
    ->Arg(2147483647);
BENCHMARK(scramble_memory)->Name("faure/ptseq_scrambled/construct_draw")->Arg(1000)->Arg(21201);

#ifdef PTSEQ_HAVE_BOOST_FAURE
// Boost's engine gives one coordinate per call, point after point.
void boost_draw(benchmark::State &st, std::uint64_t first) {
  const int dim = static_cast<int>(st.range(0));
  const std::int64_t points = points_for(dim);
  boost::random::faure engine(dim);
  std::vector<double> out(static_cast<size_t>(points) * dim);
  for (auto _ : st) {
    engine.seed(first);
    for (double &x : out) x = engine();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_coords(st, points, dim);
}

void boost_jump(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  boost::random::faure engine(dim);
  std::vector<double> r(dim);
  int turn = 0;
  for (auto _ : st) {
    engine.seed(static_cast<std::uint64_t>(JUMP_SEEDS[turn]));
    turn ^= 1;
    for (double &x : r) x = engine();
    benchmark::DoNotOptimize(r.data());
  }
  count_coords(st, 1, dim);
}

BENCHMARK_CAPTURE(boost_draw, seq, SEQ_FIRST)->Name("faure/boost/seq")->FAURE_DIMS;
BENCHMARK_CAPTURE(boost_draw, far, FAR_FIRST)->Name("faure/boost/far")->FAURE_DIMS;
BENCHMARK(boost_jump)->Name("faure/boost/jump")->Arg(2)->Arg(10)->Arg(40);
#endif

// The buffer benchmarks: coordinates per draw, hot and cold.
constexpr std::int64_t HOT_COORDS = std::int64_t{256} << 10 >> 3;
constexpr std::int64_t COLD_COORDS = std::int64_t{320000000} >> 3;

std::int64_t buffer_points(std::int64_t coords, int dim) { return coords / dim; }

// The floor: as many doubles stored into the buffer as a draw stores.
void store_floor(benchmark::State &st, std::int64_t coords) {
  std::vector<double> out(static_cast<size_t>(coords));
  double x = 0.0;
  for (auto _ : st) {
    for (double &o : out) o = x;
    x += 1.0;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  st.counters["coords"] =
      benchmark::Counter(static_cast<double>(st.iterations() * coords), benchmark::Counter::kIsRate);
}

void buffer_draw(benchmark::State &st, int dim, std::int64_t coords, std::uint64_t first, bool scrambled) {
  const std::int64_t points = buffer_points(coords, dim);
  ptseq::faure g(dim);
  if (scrambled) g.scramble(12345);
  std::vector<double> out(static_cast<size_t>(points) * dim);
  for (auto _ : st) {
    g.seek(first);
    g.draw(static_cast<std::uint64_t>(points), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_coords(st, points, dim);
}

#ifdef PTSEQ_HAVE_QUANTLIB
// QuantLib's generator starts at index 1 and only moves on: the points
// before first are drawn once, outside the timing.
void quantlib_draw(benchmark::State &st, int dim, std::int64_t coords, std::uint64_t first) {
  const std::int64_t points = buffer_points(coords, dim);
  QuantLib::FaureRsg rsg(static_cast<QuantLib::Size>(dim));
  for (std::uint64_t k = 1; k < first; k++) rsg.nextSequence();
  std::vector<double> out(static_cast<size_t>(points) * dim);
  for (auto _ : st) {
    double *o = out.data();
    for (std::int64_t p = 0; p < points; p++) {
      const std::vector<QuantLib::Real> &x = rsg.nextSequence().value;
      for (int i = 0; i < dim; i++) *o++ = x[i];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_coords(st, points, dim);
}
#endif

const int buffer_registered = [] {
  const struct {
    const char *name;
    std::int64_t coords;
  } buffers[] = {{"hot", HOT_COORDS}, {"cold", COLD_COORDS}};
  const std::uint64_t firsts[] = {0, std::uint64_t{1} << 24, std::uint64_t{1} << 50};
  for (const auto &b : buffers) {
    const std::string where = std::string("/") + b.name;
    const std::int64_t coords = b.coords;
    benchmark::RegisterBenchmark(("faure/floor" + where).c_str(),
                                 [=](benchmark::State &st) { store_floor(st, coords); });
    for (int dim : {2, 4, 8, 10, 40, 100}) {
      for (std::uint64_t first : firsts) {
        const std::string tail = where + "/" + std::to_string(dim) + "/" + std::to_string(first);
        benchmark::RegisterBenchmark(("faure/ptseq" + tail).c_str(), [=](benchmark::State &st) {
          buffer_draw(st, dim, coords, first, false);
        });
        benchmark::RegisterBenchmark(("faure/ptseq_scrambled" + tail).c_str(), [=](benchmark::State &st) {
          buffer_draw(st, dim, coords, first, true);
        });
#ifdef PTSEQ_HAVE_QUANTLIB
        // Moving QuantLib's generator to 2^50 would take years.
        if (first < (std::uint64_t{1} << 32) && !(first > 0 && dim > 10)) {
          benchmark::RegisterBenchmark(("faure/quantlib" + tail).c_str(),
                                       [=](benchmark::State &st) { quantlib_draw(st, dim, coords, first); });
        }
#endif
      }
    }
  }
  return 0;
}();

}  // namespace
