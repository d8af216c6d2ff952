// Niederreiter draws in bases 2, 7 and 49: the objects' bulk draws of
// consecutive points (from a small and from a far index; scrambled beside
// plain in 256 KiB buffers in the odd bases and their powers), the module's
// per-point draw, random access by seek, the starts (with and without
// rewriting the table files, and an object's start in memory), scrambled
// draws, and the peers' base-2 generators (GSL's niederreiter_2, Boost's
// niederreiter_base2) on the same work.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/call_floor.h"
#include "core/error.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter.hpp"

#if __has_include(<boost/random/niederreiter_base2.hpp>)
#include <boost/random/niederreiter_base2.hpp>
#define PTSEQ_HAVE_BOOST_NIEDERREITER 1
#endif
#ifdef PTSEQ_HAVE_GSL
#include <gsl/gsl_qrng.h>
#endif

namespace {

constexpr int POINTS = 4096;  // points per timed round

// What a benchmark draws: the base, the dimension and the first index.
struct params {
  int base;
  int dim;
  std::int64_t first;
};

int errors_seen = 0;
void count_error(const char *) { ++errors_seen; }
void quiet(const char *) {}

// Both table files in a temporary directory of their own, written once.
struct table_files {
  std::string dir, arith, plys;
  table_files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ptseq-nied-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
    dir = pattern;
    arith = dir + "/gfarit.txt";
    plys = dir + "/gfplys.txt";
    ptseq_errorsetfunction(count_error);
    ptseq_msgsetfunction(quiet);
    niederreiter_start(1, 2, 0, arith.c_str(), plys.c_str(), true);
    niederreiter_stop();
  }
  ~table_files() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};
const table_files &files() {
  static table_files made;
  return made;
}

void check_no_error(benchmark::State &st) {
  if (errors_seen != 0) st.SkipWithError("the generator reported an error");
  errors_seen = 0;
}

void count_coordinates(benchmark::State &st, int dim) {
  st.counters["coords"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * POINTS * dim, benchmark::Counter::kIsRate);
}

// args: base, dimension, first index.
void object_draw(benchmark::State &st, const params &p, bool scrambled) {
  const int base = p.base;
  const int dim = p.dim;
  const auto first = static_cast<std::uint64_t>(p.first);
  ptseq::niederreiter g(dim, base);
  g.seek(first);
  if (scrambled) g.scramble(20261221);
  std::vector<double> points(static_cast<std::size_t>(POINTS) * dim);
  for (auto _ : st) {
    if (g.index() > g.index_max() - POINTS) g.seek(first);
    g.draw(POINTS, points.data());
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  count_coordinates(st, dim);
}
void object_seq(benchmark::State &st, const params &p) { object_draw(st, p, false); }

// Draws that fill a 256 KiB buffer (32768 coordinates) each time, plain or
// scrambled, from p.first on.
constexpr std::size_t BUFFER_COORDS = 32768;

void buffer_draw(benchmark::State &st, const params &p, bool scrambled) {
  const auto first = static_cast<std::uint64_t>(p.first);
  ptseq::niederreiter g(p.dim, p.base);
  g.seek(first);
  if (scrambled) g.scramble(20261221);
  const std::uint64_t points = BUFFER_COORDS / static_cast<std::size_t>(p.dim);
  std::vector<double> out(points * static_cast<std::size_t>(p.dim));
  for (auto _ : st) {
    if (g.index() > g.index_max() - points) g.seek(first);
    g.draw(points, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  st.counters["coords"] = benchmark::Counter(
      static_cast<double>(st.iterations()) * static_cast<double>(out.size()), benchmark::Counter::kIsRate);
}
void buffer_plain(benchmark::State &st, const params &p) { buffer_draw(st, p, false); }
void buffer_scrambled(benchmark::State &st, const params &p) { buffer_draw(st, p, true); }

// Into 320 MB: the draw where the stores reach memory.
constexpr std::size_t COLD_COORDS = std::size_t{320000000} / sizeof(double);

void object_cold(benchmark::State &st, const params &p) {
  ptseq::niederreiter g(p.dim, p.base);
  const std::uint64_t points = COLD_COORDS / static_cast<std::size_t>(p.dim);
  std::vector<double> out(points * static_cast<std::size_t>(p.dim));
  for (auto _ : st) {
    if (g.index() > g.index_max() - points) g.seek(0);
    g.draw(points, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  st.counters["coords"] = benchmark::Counter(
      static_cast<double>(st.iterations()) * static_cast<double>(out.size()), benchmark::Counter::kIsRate);
}

// The floor: a plain loop storing as many doubles into a buffer of the
// same size, POINTS points (hot) or 320 MB (cold).
void store_floor(benchmark::State &st, const params &p) {
  const std::size_t size = p.first > 0 ? COLD_COORDS : static_cast<std::size_t>(POINTS) * p.dim;
  std::vector<double> out(size);
  double x = 0.0;
  for (auto _ : st) {
    for (double &o : out) o = x;
    x += 1.0;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  st.counters["coords"] = benchmark::Counter(static_cast<double>(st.iterations()) * static_cast<double>(size),
                                             benchmark::Counter::kIsRate);
}
void object_scrambled(benchmark::State &st, const params &p) { object_draw(st, p, true); }

// The module restarts before its last index, base^digits - 1 with digits
// as its start computes them.
void module_seq(benchmark::State &st, const params &p) {
  const table_files &f = files();
  const int base = p.base;
  const int dim = p.dim;
  niederreiter_start(dim, base, 0, f.arith.c_str(), f.plys.c_str(), false);
  const int digits = std::min(20, static_cast<int>(std::log(std::pow(2.0, 31.0) - 1.0) / std::log(base)));
  const std::int64_t end = static_cast<std::int64_t>(std::pow(base, digits));
  std::vector<double> point(dim);
  std::int64_t index = 0;
  for (auto _ : st) {
    if (index + POINTS >= end) {
      niederreiter_stop();
      niederreiter_start(dim, base, 0, f.arith.c_str(), f.plys.c_str(), false);
      index = 0;
    }
    for (int k = 0; k < POINTS; ++k) {
      niederreiter(point.data());
      benchmark::DoNotOptimize(point.data());
    }
    index += POINTS;
  }
  niederreiter_stop();
  check_no_error(st);
  count_coordinates(st, dim);
}

// Random access: every point at a fresh index far from the last one.
void object_jump(benchmark::State &st, const params &p) {
  const int base = p.base;
  const int dim = p.dim;
  ptseq::niederreiter g(dim, base);
  std::vector<double> point(dim);
  std::uint64_t index = 12345;
  for (auto _ : st) {
    index = (index * 6364136223846793005ull + 1442695040888963407ull) % g.index_max();
    g.seek(index);
    g.draw(1, point.data());
    benchmark::DoNotOptimize(point.data());
  }
  st.counters["coords"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * dim, benchmark::Counter::kIsRate);
}

// The module's start in 50 dimensions, reading the files or first rewriting them.
void module_start(benchmark::State &st, const params &p, bool rewrite) {
  const table_files &f = files();
  const int base = p.base;
  for (auto _ : st) {
    niederreiter_start(50, base, 0, f.arith.c_str(), f.plys.c_str(), rewrite);
    niederreiter_stop();
  }
  check_no_error(st);
}
void module_start_reading(benchmark::State &st, const params &p) { module_start(st, p, false); }
void module_start_rewriting(benchmark::State &st, const params &p) { module_start(st, p, true); }

// An object's start in 50 dimensions: in memory (computed once per base) or
// reading the files.
void object_start(benchmark::State &st, const params &p, bool from_files) {
  const table_files &f = files();
  const int base = p.base;
  for (auto _ : st) {
    if (from_files) {
      ptseq::niederreiter g(50, base, f.arith, f.plys);
      benchmark::DoNotOptimize(&g);
    } else {
      ptseq::niederreiter g(50, base);
      benchmark::DoNotOptimize(&g);
    }
  }
}
void object_start_memory(benchmark::State &st, const params &p) { object_start(st, p, false); }
void object_start_files(benchmark::State &st, const params &p) { object_start(st, p, true); }

// module_seq's loop around a call that only writes one coordinate and
// steps an index (call_floor.cpp): the bound of the one-point draw.
void call_floor_seq(benchmark::State &st, const params &p) {
  std::vector<double> point(static_cast<std::size_t>(p.dim));
  for (auto _ : st) {
    for (int k = 0; k < POINTS; ++k) {
      bench_point_floor(point.data());
      benchmark::DoNotOptimize(point.data());
    }
  }
  count_coordinates(st, p.dim);
}

#ifdef PTSEQ_HAVE_GSL
void gsl_seq(benchmark::State &st, const params &p) {
  const int dim = p.dim;
  gsl_qrng *q = gsl_qrng_alloc(gsl_qrng_niederreiter_2, static_cast<unsigned>(dim));
  std::vector<double> points(static_cast<std::size_t>(POINTS) * dim);
  int drawn = 0;
  for (auto _ : st) {
    // GSL's generator ends at 2^30 points; start again well before.
    if (drawn > (1 << 28)) {
      gsl_qrng_init(q);
      drawn = 0;
    }
    for (int k = 0; k < POINTS; ++k) gsl_qrng_get(q, points.data() + static_cast<std::size_t>(k) * dim);
    drawn += POINTS;
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  gsl_qrng_free(q);
  count_coordinates(st, dim);
}
#endif

#ifdef PTSEQ_HAVE_BOOST_NIEDERREITER
// Boost's engine gives one 64-bit word per coordinate: the coordinate times 2^64.
void boost_seq(benchmark::State &st, const params &p) {
  const int dim = p.dim;
  boost::random::niederreiter_base2 engine(static_cast<std::size_t>(dim));
  const double scale = 1.0 / 18446744073709551616.0;
  std::vector<double> points(static_cast<std::size_t>(POINTS) * dim);
  for (auto _ : st) {
    for (auto &x : points) x = static_cast<double>(engine()) * scale;
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  count_coordinates(st, dim);
}
#endif

// Registers name/<what>/<dims> for each base and dimension, with the first index.
void each(const char *impl, const char *what, void (*body)(benchmark::State &, const params &),
          std::initializer_list<int> bases, std::initializer_list<int> dims, std::int64_t first = 0) {
  for (int base : bases) {
    for (int dim : dims) {
      const std::string name =
          "niederreiter_b" + std::to_string(base) + "/" + impl + "/" + what + "/" + std::to_string(dim);
      benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &st) { body(st, {base, dim, first}); });
    }
  }
}

const int registered = [] {
  each("ptseq", "seq", object_seq, {2, 7, 49}, {1, 4, 12, 50});
  // Beside the Halton object's dimensions 10 and 40.
  each("ptseq", "seq", object_seq, {7, 49}, {10, 40});
  // The exclusive-or draw (base 8) and a prime base with several polynomial degrees.
  each("ptseq", "seq", object_seq, {3, 8}, {12, 50});
  // Neighbouring dimensions, where a new polynomial degree begins (base 49
  // at 50, base 9 at 46, base 31 at 32): no dimension should slow the rest.
  each("ptseq", "seq", object_seq, {49}, {48, 49});
  each("ptseq", "seq", object_seq, {9, 31}, {30, 45, 50});
  // Powers of two and odd bases beside the store floor, hot and cold.
  each("ptseq", "seq", object_seq, {4, 16, 32}, {12});
  each("floor", "seq", store_floor, {0}, {12, 50});
  each("floor", "cold", store_floor, {0}, {12}, 1);
  each("ptseq", "cold", object_cold, {2, 4, 7, 8, 16, 32, 49}, {12});
  each("ptseq", "far", object_seq, {2}, {1, 4, 12, 50}, std::int64_t{1} << 40);
  each("ptseq", "far", object_seq, {7, 49}, {12}, std::int64_t{1} << 40);
  each("ptseq_module", "seq", module_seq, {2, 7, 49}, {1, 4, 12, 50});
  each("call_floor", "seq", call_floor_seq, {2}, {1});
  each("ptseq_scrambled", "seq", object_scrambled, {2, 7, 49}, {4, 12, 50});
  each("ptseq_scrambled", "seq", object_scrambled, {7, 49}, {10, 40});
  // Scrambled beside plain in the odd bases, prime and not (lane draws of
  // two to five words), and base 8.
  each("ptseq_scrambled", "seq", object_scrambled, {3, 5, 8, 9, 25}, {12});
  each("ptseq", "seq", object_seq, {5, 9, 25}, {12});
  each("ptseq", "jump", object_jump, {2, 7, 49}, {12});
  // Scrambled beside plain in the odd bases and their powers, a 256 KiB
  // buffer a draw, from index 0 and from 2^40.
  for (const std::int64_t first : {std::int64_t{0}, std::int64_t{1} << 40}) {
    const char *from = first == 0 ? "hot256K" : "far256K";
    each("ptseq", from, buffer_plain, {3, 5, 7, 9, 25, 27, 49}, {10, 40, 50}, first);
    each("ptseq_scrambled", from, buffer_scrambled, {3, 5, 7, 9, 25, 27, 49}, {10, 40, 50}, first);
  }
#ifdef PTSEQ_HAVE_GSL
  each("gsl", "seq", gsl_seq, {2}, {1, 4, 12});
#endif
#ifdef PTSEQ_HAVE_BOOST_NIEDERREITER
  each("boost", "seq", boost_seq, {2}, {1, 4, 12, 50});
#endif
  for (int base : {2, 7, 49}) {
    const std::string b = "niederreiter_b" + std::to_string(base);
    benchmark::RegisterBenchmark((b + "/ptseq_module/start/50").c_str(), [=](benchmark::State &st) {
      module_start_reading(st, {base, 50, 0});
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((b + "/ptseq_module_rewrite/start/50").c_str(), [=](benchmark::State &st) {
      module_start_rewriting(st, {base, 50, 0});
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((b + "/ptseq/start/50").c_str(), [=](benchmark::State &st) {
      object_start_memory(st, {base, 50, 0});
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((b + "/ptseq_files/start/50").c_str(), [=](benchmark::State &st) {
      object_start_files(st, {base, 50, 0});
    })->Unit(benchmark::kMicrosecond);
  }
  return 0;
}();

}  // namespace
