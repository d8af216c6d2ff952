// Halton and reverse Halton draws: the objects' bulk draws of consecutive
// points (scrambled too; in a hot buffer across dimensions, from far
// indices, and into a large array, each beside a plain store loop), the process-wide per-point draws, the
// cost of a start or a construction in many dimensions (time, and the resident memory it adds as the counter
// rss_mb), and GSL's gsl_qrng_halton / gsl_qrng_reversehalton at the same dimension and the same starting
// index, when GSL is found. GSL's sequence starts at index 1 (its first point is that of index 1); ours is
// moved there too.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error.h"
#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/reversehalton.h"
#include "halton/reversehalton.hpp"

#ifdef PTSEQ_HAVE_GSL
#include <gsl/gsl_qrng.h>
#endif

namespace {

// Starting indices: "seq" from GSL's first point, "far" from 2^30.
constexpr std::uint64_t SEQ_INDEX = 1;
constexpr std::uint64_t FAR_INDEX = std::uint64_t{1} << 30;
const int DIMS[] = {1, 10, 40, 100, 1000};

void abort_on_error(const char *) { std::abort(); }

void count_coordinates(benchmark::State &state, std::uint64_t points, int dim) {
  state.counters["coords"] =
      benchmark::Counter(static_cast<double>(points) * dim, benchmark::Counter::kIsRate);
}

// Points per bulk draw: a buffer of about 64K doubles.
std::uint64_t batch(int dim) { return std::max<std::uint64_t>(64, 65536 / static_cast<std::uint64_t>(dim)); }

// Draws of n points at a time into one buffer, from index first on.
template <typename Object>
void draw_points(benchmark::State &state, Object g, std::uint64_t first, std::uint64_t n) {
  std::vector<double> out(n * g.dim());
  g.seek(first);
  for (auto _ : state) {
    g.draw(n, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_coordinates(state, state.iterations() * n, g.dim());
}

void halton_object(benchmark::State &state, int dim, std::uint64_t first, bool scrambled) {
  ptseq::halton g(dim);
  if (scrambled) g.scramble(2024);
  draw_points(state, g, first, batch(g.dim()));
}

void revhalton_object(benchmark::State &state, int dim, std::uint64_t first, bool scrambled) {
  ptseq::reverse_halton g(dim);
  if (scrambled) g.scramble(2024);
  draw_points(state, g, first, batch(g.dim()));
}

void halton_module(benchmark::State &state, int dim, std::uint64_t first) {
  ptseq_errorsetfunction(abort_on_error);
  const std::vector<int> zeros(dim, 0), ones(dim, 1);
  halton_start(dim, zeros.data(), zeros.data(), ones.data());
  std::vector<double> r(dim);
  int i = static_cast<int>(first);
  for (auto _ : state) {
    halton(i++, r.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  halton_stop();
  count_coordinates(state, state.iterations(), dim);
}

void revhalton_module(benchmark::State &state, int dim, std::uint64_t first) {
  ptseq_errorsetfunction(abort_on_error);
  const ptseq::reverse_halton defaults(dim);  // the first dim primes
  reversehalton_start(dim, defaults.bases().data());
  std::vector<double> r(dim);
  int i = static_cast<int>(first);
  for (auto _ : state) {
    reversehalton(i++, r.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  reversehalton_stop();
  count_coordinates(state, state.iterations(), dim);
}

// The resident memory of the process in MB, from /proc/self/statm (0 where
// there is none).
double resident_mb() {
  std::FILE *f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0.0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(f, "%lu %lu", &size, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * 4096.0 / 1048576.0 : 0.0;
}

// halton_start and halton_stop in dim dimensions of base 2: a start builds
// no bulk-draw tables, so it costs a few words per dimension. rss_mb is
// what one started module adds to the process.
void halton_module_start(benchmark::State &state, int dim) {
  ptseq_errorsetfunction(abort_on_error);
  const std::vector<int> twos(dim, 2), zeros(dim, 0), ones(dim, 1);
  for (auto _ : state) {
    halton_start(dim, twos.data(), zeros.data(), ones.data());
    state.PauseTiming();
    halton_stop();
    state.ResumeTiming();
  }
  const double before = resident_mb();
  halton_start(dim, twos.data(), zeros.data(), ones.data());
  state.counters["rss_mb"] = resident_mb() - before;
  halton_stop();
}

// The construction of an object with the default bases (the first dim
// primes), and its first bulk draw of a few points.
void halton_construct(benchmark::State &state, int dim) {
  std::vector<double> out(4 * static_cast<std::size_t>(dim));
  for (auto _ : state) {
    ptseq::halton g(dim);
    g.draw(4, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  const double before = resident_mb();
  {
    ptseq::halton g(dim);
    state.counters["rss_mb"] = resident_mb() - before;
  }
}

// The memory of a construction (and scrambling) in many dimensions and its
// first one-point draw: rss_mb is what they add to the process, the time is
// theirs; a scrambling past the bound is refused up front (refused = 1).
template <typename Object>
void memory_case(benchmark::State &state, std::vector<int> bases, bool scrambled) {
  std::vector<double> out(bases.size());
  double refused = 0.0;
  auto once = [&] {
    Object g(static_cast<int>(bases.size()), bases);
    try {
      if (scrambled) g.scramble(2024);
    } catch (const ptseq::error &) {
      refused = 1.0;
    }
    g.draw(1, out.data());
    benchmark::DoNotOptimize(out.data());
  };
  for (auto _ : state) once();
  malloc_trim(0);  // what earlier cases freed is not counted as ours
  const double before = resident_mb();
  {
    Object g(static_cast<int>(bases.size()), bases);
    try {
      if (scrambled) g.scramble(2024);
    } catch (const ptseq::error &) {
    }
    g.draw(1, out.data());
    state.counters["rss_mb"] = resident_mb() - before;
  }
  state.counters["refused"] = refused;
}

void register_memory_cases() {
  const struct {
    const char *name;
    std::vector<int> bases;
    bool scrambled;
  } cases[] = {
      {"base2/60000", std::vector<int>(60000, 2), false},
      {"primes/21201", ptseq::halton(21201).bases(), false},
      {"scrambled/base2/10000", std::vector<int>(10000, 2), true},
      {"scrambled/primes/1000", ptseq::halton(1000).bases(), true},
      {"scrambled/base65521/100", std::vector<int>(100, 65521), true},
      {"scrambled/base65521/1600", std::vector<int>(1600, 65521), true},
  };
  for (const auto &c : cases) {
    const std::vector<int> bases = c.bases;
    const bool scrambled = c.scrambled;
    benchmark::RegisterBenchmark(
        (std::string("halton/memory/") + c.name).c_str(),
        [=](benchmark::State &st) { memory_case<ptseq::halton>(st, bases, scrambled); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(
        (std::string("revhalton/memory/") + c.name).c_str(),
        [=](benchmark::State &st) { memory_case<ptseq::reverse_halton>(st, bases, scrambled); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
}

// Bulk draws into a buffer of `values` doubles (256 KiB, hot in cache, or an
// array far larger than the caches), from index first, against a plain loop
// that stores as many doubles into the same buffer: the floor of any draw.
constexpr std::size_t HOT_VALUES = 32768;           // 256 KiB
constexpr std::size_t LARGE_VALUES = 1000000 * 40;  // 10^6 points of 40 dims, 320 MB
// Dimensions around the powers of two 512 and 1024, where a row stride of
// a power of two maps a column onto few cache sets.
const int SWEEP_DIMS[] = {10, 40, 100, 500, 508, 511, 512, 513, 516, 520, 1000, 1016, 1023, 1024, 1025, 1032};

std::uint64_t points_in(std::size_t values, int dim) {
  return std::max<std::uint64_t>(1, values / static_cast<std::size_t>(dim));
}

template <typename Object>
void bulk_case(benchmark::State &state, Object g, std::uint64_t first, std::size_t values) {
  draw_points(state, g, first, points_in(values, g.dim()));
}

template <typename Object>
void family_case(benchmark::State &state, int dim, std::uint64_t first, bool scrambled, std::size_t values) {
  Object g(dim);
  if (scrambled) g.scramble(2024);
  bulk_case(state, g, first, values);
}

void store_floor(benchmark::State &state, int dim, std::size_t values) {
  const std::uint64_t n = points_in(values, dim);
  const std::size_t count = n * static_cast<std::size_t>(dim);
  std::vector<double> out(count);
  double x = 0.0;
  for (auto _ : state) {
    for (std::size_t j = 0; j < count; j++) out[j] = x + static_cast<double>(j);
    x += 1.0;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  count_coordinates(state, state.iterations() * n, dim);
}

#ifdef PTSEQ_HAVE_GSL
// GSL's points one after another into the same buffer.
void gsl_bulk(benchmark::State &state, const gsl_qrng_type *type, int dim, std::size_t values) {
  gsl_qrng *q = gsl_qrng_alloc(type, static_cast<unsigned int>(dim));
  const std::uint64_t n = points_in(values, dim);
  std::vector<double> out(n * static_cast<std::size_t>(dim));
  for (auto _ : state) {
    for (std::uint64_t j = 0; j < n; j++) gsl_qrng_get(q, out.data() + j * static_cast<std::size_t>(dim));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  gsl_qrng_free(q);
  count_coordinates(state, state.iterations() * n, dim);
}
#endif

// The buffer cases: a dimension sweep in the hot buffer, the far-index
// sweep 2^0 ... 2^50 in 10 and 100 dimensions (the plain sums add one term
// per high digit, so they are where far indices would cost), and 40
// dimensions into the large array.
void register_buffer_cases() {
  const struct {
    const char *what;
    std::size_t values;
  } buffers[] = {{"hot", HOT_VALUES}, {"large", LARGE_VALUES}};
  for (const auto &buffer : buffers) {
    const bool large = buffer.values == LARGE_VALUES;
    const std::size_t values = buffer.values;
    std::vector<int> dims(std::begin(SWEEP_DIMS), std::end(SWEEP_DIMS));
    if (large) dims = {40};
    for (int dim : dims) {
      const std::string tail = std::string("/") + buffer.what + "/" + std::to_string(dim);
      auto add = [&](const std::string &name, auto body) {
        auto *b = benchmark::RegisterBenchmark(name.c_str(), body);
        if (large) b->Unit(benchmark::kMillisecond)->MinTime(1.0);
      };
      add("halton/store" + tail, [=](benchmark::State &st) { store_floor(st, dim, values); });
      add("halton/ptseq" + tail,
          [=](benchmark::State &st) { family_case<ptseq::halton>(st, dim, 0, false, values); });
      add("halton/ptseq_scrambled" + tail,
          [=](benchmark::State &st) { family_case<ptseq::halton>(st, dim, 0, true, values); });
      add("revhalton/ptseq" + tail,
          [=](benchmark::State &st) { family_case<ptseq::reverse_halton>(st, dim, 0, false, values); });
      add("revhalton/ptseq_scrambled" + tail,
          [=](benchmark::State &st) { family_case<ptseq::reverse_halton>(st, dim, 0, true, values); });
#ifdef PTSEQ_HAVE_GSL
      if (dim <= 1229) {  // GSL's Halton stops there
        add("halton/gsl" + tail, [=](benchmark::State &st) { gsl_bulk(st, gsl_qrng_halton, dim, values); });
        add("revhalton/gsl" + tail,
            [=](benchmark::State &st) { gsl_bulk(st, gsl_qrng_reversehalton, dim, values); });
      }
#endif
    }
  }
  for (int dim : {10, 100}) {
    for (int bits : {0, 20, 30, 40, 50}) {
      const std::uint64_t first = std::uint64_t{1} << bits;
      const std::string tail = "/start_2^" + std::to_string(bits) + "/" + std::to_string(dim);
      benchmark::RegisterBenchmark(("halton/ptseq" + tail).c_str(), [=](benchmark::State &st) {
        family_case<ptseq::halton>(st, dim, first, false, HOT_VALUES);
      });
      benchmark::RegisterBenchmark(("halton/ptseq_scrambled" + tail).c_str(), [=](benchmark::State &st) {
        family_case<ptseq::halton>(st, dim, first, true, HOT_VALUES);
      });
      benchmark::RegisterBenchmark(("revhalton/ptseq" + tail).c_str(), [=](benchmark::State &st) {
        family_case<ptseq::reverse_halton>(st, dim, first, false, HOT_VALUES);
      });
      benchmark::RegisterBenchmark(("revhalton/ptseq_scrambled" + tail).c_str(), [=](benchmark::State &st) {
        family_case<ptseq::reverse_halton>(st, dim, first, true, HOT_VALUES);
      });
    }
  }
}

#ifdef PTSEQ_HAVE_GSL
// GSL keeps the count of points drawn as the first word of its state; a
// generator is moved to index first by setting that count to first - 1
// (checked: one draw must leave it at first).
void gsl_draw(benchmark::State &state, const gsl_qrng_type *type, int dim, std::uint64_t first) {
  gsl_qrng *q = gsl_qrng_alloc(type, static_cast<unsigned int>(dim));
  unsigned int *count = static_cast<unsigned int *>(gsl_qrng_state(q));
  *count = static_cast<unsigned int>(first - 1);
  std::vector<double> r(dim);
  gsl_qrng_get(q, r.data());
  if (*count != first) {
    state.SkipWithError("GSL's state does not begin with the count of points");
    gsl_qrng_free(q);
    return;
  }
  for (auto _ : state) {
    gsl_qrng_get(q, r.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  gsl_qrng_free(q);
  count_coordinates(state, state.iterations(), dim);
}
#endif

struct registrar {
  registrar() {
    register_memory_cases();
    register_buffer_cases();
    for (int dim : {10000, 100000}) {
      benchmark::RegisterBenchmark(("halton/ptseq_module_start/base2/" + std::to_string(dim)).c_str(),
                                   [=](benchmark::State &st) { halton_module_start(st, dim); })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("halton/ptseq_construct/" + std::to_string(dim)).c_str(),
                                   [=](benchmark::State &st) { halton_construct(st, dim); })
          ->Unit(benchmark::kMillisecond);
    }
    const struct {
      const char *what;
      std::uint64_t first;
    } starts[] = {{"seq", SEQ_INDEX}, {"far", FAR_INDEX}};
    for (const auto &s : starts) {
      for (int dim : DIMS) {
        const std::string tail = std::string("/") + s.what + "/" + std::to_string(dim);
        const std::uint64_t first = s.first;
        benchmark::RegisterBenchmark(("halton/ptseq" + tail).c_str(),
                                     [=](benchmark::State &st) { halton_object(st, dim, first, false); });
        benchmark::RegisterBenchmark(("halton/ptseq_scrambled" + tail).c_str(),
                                     [=](benchmark::State &st) { halton_object(st, dim, first, true); });
        benchmark::RegisterBenchmark(("halton/ptseq_module" + tail).c_str(),
                                     [=](benchmark::State &st) { halton_module(st, dim, first); });
        benchmark::RegisterBenchmark(("revhalton/ptseq" + tail).c_str(),
                                     [=](benchmark::State &st) { revhalton_object(st, dim, first, false); });
        benchmark::RegisterBenchmark(("revhalton/ptseq_scrambled" + tail).c_str(),
                                     [=](benchmark::State &st) { revhalton_object(st, dim, first, true); });
        benchmark::RegisterBenchmark(("revhalton/ptseq_module" + tail).c_str(),
                                     [=](benchmark::State &st) { revhalton_module(st, dim, first); });
#ifdef PTSEQ_HAVE_GSL
        benchmark::RegisterBenchmark(("halton/gsl" + tail).c_str(), [=](benchmark::State &st) {
          gsl_draw(st, gsl_qrng_halton, dim, first);
        });
        benchmark::RegisterBenchmark(("revhalton/gsl" + tail).c_str(), [=](benchmark::State &st) {
          gsl_draw(st, gsl_qrng_reversehalton, dim, first);
        });
#endif
      }
    }
  }
} registered;

}  // namespace
