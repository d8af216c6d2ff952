// Niederreiter: a start that rewrites both table files, starts that only read
// them (prime and non-prime bases), draws in several bases, and Boost.Random's
// base-2 Niederreiter engine at the same dimensions for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "niederreiter/niederreiter.h"

#if __has_include(<boost/random/niederreiter_base2.hpp>)
#include <boost/random/niederreiter_base2.hpp>
#define PTSEQ_HAVE_BOOST_NIEDERREITER 1
#endif

namespace {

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
}

void niederreiter_regenerate_files(benchmark::State &st) {
  const table_files &f = files();
  for (auto _ : st) {
    niederreiter_start(1, 2, 0, f.arith.c_str(), f.plys.c_str(), true);
    niederreiter_stop();
  }
  check_no_error(st);
}
BENCHMARK(niederreiter_regenerate_files)->Unit(benchmark::kMillisecond);

// Start in 50 dimensions without rewriting: args are the base.
void niederreiter_start_from_files(benchmark::State &st) {
  const table_files &f = files();
  const int base = static_cast<int>(st.range(0));
  for (auto _ : st) {
    niederreiter_start(50, base, 0, f.arith.c_str(), f.plys.c_str(), false);
    niederreiter_stop();
  }
  check_no_error(st);
}
BENCHMARK(niederreiter_start_from_files)->Arg(2)->Arg(4)->Arg(49)->Unit(benchmark::kMicrosecond);

// Draws: args are the base and the dimension. Past the last index the
// generator wraps around with an error, which is counted and then ignored.
void niederreiter_draw(benchmark::State &st) {
  const table_files &f = files();
  const int base = static_cast<int>(st.range(0));
  const int dim = static_cast<int>(st.range(1));
  niederreiter_start(dim, base, 0, f.arith.c_str(), f.plys.c_str(), false);
  check_no_error(st);
  std::vector<double> point(dim);
  for (auto _ : st) {
    niederreiter(point.data());
    benchmark::DoNotOptimize(point.data());
  }
  niederreiter_stop();
  errors_seen = 0;
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(niederreiter_draw)->Args({2, 2})->Args({2, 10})->Args({2, 50})->Args({4, 10})->Args({49, 10});

#ifdef PTSEQ_HAVE_BOOST_NIEDERREITER
void boost_niederreiter_base2_draw(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  boost::random::niederreiter_base2 engine(dim);
  const double scale = 1.0 / 4294967296.0;
  std::vector<double> point(dim);
  for (auto _ : st) {
    for (int i = 0; i < dim; ++i) point[i] = static_cast<double>(engine()) * scale;
    benchmark::DoNotOptimize(point.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(boost_niederreiter_base2_draw)->Arg(2)->Arg(10)->Arg(50);
#endif

}  // namespace
