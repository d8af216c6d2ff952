// Faure draws: consecutive seeds (the binomial table is reused), seeds whose
// digit count changes on every draw (the table is rebuilt each time), and
// Boost.Random's Faure engine at the same dimensions for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "faure/faure.h"

#if __has_include(<boost/random/faure.hpp>)
#include <boost/random/faure.hpp>
#define PTSEQ_HAVE_BOOST_FAURE 1
#endif

namespace {

// Seeds from FIRST_SEED up to LAST_SEED keep the draws in a few digit counts.
constexpr int FIRST_SEED = 1000;
constexpr int LAST_SEED = 1000000;

void faure_consecutive(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  faure_start(dim, 0);
  std::vector<double> r(dim);
  int seed = FIRST_SEED;
  for (auto _ : st) {
    faure(&seed, r.data());
    benchmark::DoNotOptimize(r.data());
    if (seed >= LAST_SEED) seed = FIRST_SEED;
  }
  faure_stop();
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(faure_consecutive)->Arg(2)->Arg(10)->Arg(40);

void faure_digit_count_changes(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  faure_start(dim, 0);
  std::vector<double> r(dim);
  // Alternating between a one-digit and a many-digit seed forces a rebuild.
  const int seeds[2] = {1, 500000};
  int turn = 0;
  for (auto _ : st) {
    int seed = seeds[turn];
    turn ^= 1;
    faure(&seed, r.data());
    benchmark::DoNotOptimize(r.data());
  }
  faure_stop();
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(faure_digit_count_changes)->Arg(2)->Arg(10)->Arg(40);

#ifdef PTSEQ_HAVE_BOOST_FAURE
void boost_faure(benchmark::State &st) {
  const int dim = static_cast<int>(st.range(0));
  boost::random::faure engine(dim);
  engine.seed(FIRST_SEED);
  std::vector<double> r(dim);
  for (auto _ : st) {
    for (int i = 0; i < dim; i++) r[i] = engine();
    benchmark::DoNotOptimize(r.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(boost_faure)->Arg(2)->Arg(10)->Arg(40);
#endif

}  // namespace
