// Every family against every peer that has it, in the same dimensions, the
// same buffers and from the same first index, with the floors of those
// buffers measured in the same run: a plain loop storing doubles, and
// memset. Buffers: 32 KiB (in the first-level cache), 256 KiB, and one
// 320 MB array (10^6 x 40 doubles, pages touched beforehand) filled by a
// single draw. First index 0, and 2^40 where the generator can skip there.
// The thread rows fill the 320 MB array with 1, 2, 4 and all threads, each
// its own generator seeked to its slice, against the store loop on the same
// threads.
//
// Names: side/<family>/<impl>/<buffer>/<first>/<dims>[/t<threads>], the
// floors side/floor/<store|memset>/<buffer>/-/-[/t<threads>]; the counter
// ns_per_coord is wall-clock nanoseconds per coordinate (bench/ratio_table.py
// prints the table).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/side_by_side_sources.hpp"

namespace {

using side_by_side::source;
using side_by_side::source_ptr;

constexpr std::uint64_t FAR_FIRST = std::uint64_t{1} << 40;
constexpr std::uint64_t BIG_COORDS = 40000000;  // 10^6 points of 40 dimensions
const int DIMS[] = {2, 10, 40, 100, 1000};
constexpr int THREAD_DIM = 40;

struct buffer {
  const char *name;
  std::uint64_t coords;
};
const buffer HOT{"32K", 4096};
const buffer MID{"256K", 32768};
const buffer BIG{"320M", BIG_COORDS};
const buffer BUFFERS[] = {HOT, MID, BIG};

// One buffer of each size for the whole run, its pages touched once.
double *buffer_data(const buffer &b) {
  static std::vector<double> hot(HOT.coords), mid(MID.coords);
  if (b.coords == HOT.coords) return hot.data();
  if (b.coords == MID.coords) return mid.data();
  static std::vector<double> big(BIG.coords, 0.5);
  return big.data();
}

// Points per draw: the whole buffer in rows of dim (at least one point).
std::uint64_t points_in(const buffer &b, int dim) {
  return std::max<std::uint64_t>(1, b.coords / static_cast<std::uint64_t>(dim));
}

void set_ns_per_coord(benchmark::State &st, std::uint64_t coords) {
  // A rate inverted: elapsed seconds / (coords * 1e-9).
  st.counters["ns_per_coord"] = benchmark::Counter(static_cast<double>(coords) * 1e-9,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

using factory = std::function<source_ptr(int dim, std::uint64_t first)>;

struct family {
  const char *name;
  const char *kind;
  ptseq::parameter_list parameters;
  int dim_max;
  bool far;  // 2^40 is within its index range
  bool big;  // drawn into the 320 MB array
  // Dimensions measured besides DIMS: Faure's base is the smallest prime
  // not below the dimension, so each small prime is a case of its own.
  std::vector<int> more_dims = {};
};

// The extensible lattice sequence of 2^16 points: a draw wraps to index 0.
const family FAMILIES[] = {
    {"sobol30", "sobol", {}, 1111, false, true},
    {"sobol62", "sobol", {{"bits", "62"}}, 1111, true, true},
    {"halton", "halton", {}, 100000, true, true},
    {"revhalton", "revhalton", {}, 100000, true, true},
    {"faure", "faure", {}, 100000, true, true, {3, 5, 7}},
    {"niederreiter_b2", "niederreiter", {{"base", "2"}}, 50, true, true},
    {"niederreiter_b3", "niederreiter", {{"base", "3"}}, 50, true, true},
    {"niederreiter_b7", "niederreiter", {{"base", "7"}}, 50, true, true},
    {"niederreiter_b49", "niederreiter", {{"base", "49"}}, 50, true, true},
    {"lattice", "lattice", {{"m", "16"}}, 100000, false, false},
};

struct peer {
  const char *family;
  const char *impl;
  int dim_max;
  bool far;  // it can skip to 2^40
  factory make;
  // Drawn into the 320 MB array: not OpenTURNS, which writes a new Sample
  // of its own each call (and takes up to microseconds a coordinate).
  bool big = true;
};

template <class T, class... A>
source_ptr make_source(A &&...a) {
  return source_ptr(new T(std::forward<A>(a)...));
}

std::vector<peer> peers() {
  std::vector<peer> list;
#if defined(PTSEQ_HAVE_GSL)
  using side_by_side::gsl;
  list.push_back({"sobol30", "gsl", 40, false,
                  [](int d, std::uint64_t) { return make_source<gsl>(gsl_qrng_sobol, d); }});
  list.push_back({"halton", "gsl", 1229, false,
                  [](int d, std::uint64_t) { return make_source<gsl>(gsl_qrng_halton, d); }});
  list.push_back({"revhalton", "gsl", 1229, false,
                  [](int d, std::uint64_t) { return make_source<gsl>(gsl_qrng_reversehalton, d); }});
  list.push_back({"niederreiter_b2", "gsl", 12, false,
                  [](int d, std::uint64_t) { return make_source<gsl>(gsl_qrng_niederreiter_2, d); }});
#endif
#if defined(PTSEQ_HAVE_BOOST)
  using side_by_side::boost_engine;
  const double two_m32 = 1.0 / 4294967296.0, two_m64 = two_m32 * two_m32;
  using sobol32 = boost::random::sobol_engine<std::uint32_t, 32>;
  list.push_back({"sobol30", "boost32", 3667, false, [=](int d, std::uint64_t first) {
                    return make_source<boost_engine<sobol32>>(d, first, std::uint64_t{1} << 31, two_m32);
                  }});
  list.push_back({"sobol62", "boost", 3667, true, [=](int d, std::uint64_t first) {
                    return make_source<boost_engine<boost::random::sobol>>(d, first, std::uint64_t{1} << 62,
                                                                           two_m64);
                  }});
  list.push_back({"faure", "boost", 1117, true, [](int d, std::uint64_t first) {
                    return make_source<boost_engine<boost::random::faure>>(d, first, std::uint64_t{1} << 62,
                                                                           1.0);
                  }});
  list.push_back({"niederreiter_b2", "boost", 4720, true, [=](int d, std::uint64_t first) {
                    return make_source<boost_engine<boost::random::niederreiter_base2>>(
                        d, first, std::uint64_t{1} << 62, two_m64);
                  }});
#endif
#if defined(PTSEQ_HAVE_QUANTLIB)
  using side_by_side::make_quantlib;
  list.push_back({"sobol30", "quantlib", 21200, false, [](int d, std::uint64_t) {
                    return make_quantlib<QuantLib::SobolRsg>(d, [d] { return QuantLib::SobolRsg(d); });
                  }});
  list.push_back({"sobol30", "quantlib_joekuo7", 1111, false, [](int d, std::uint64_t) {
                    return make_quantlib<QuantLib::SobolRsg>(
                        d, [d] { return QuantLib::SobolRsg(d, 0, QuantLib::SobolRsg::JoeKuoD7); });
                  }});
  // Without the random start HaltonRsg gives the plain Halton points.
  list.push_back({"halton", "quantlib", 100000, false, [](int d, std::uint64_t) {
                    return make_quantlib<QuantLib::HaltonRsg>(
                        d, [d] { return QuantLib::HaltonRsg(d, 0, false); });
                  }});
  list.push_back({"faure", "quantlib", 100000, false, [](int d, std::uint64_t) {
                    return make_quantlib<QuantLib::FaureRsg>(d, [d] { return QuantLib::FaureRsg(d); });
                  }});
#endif
#if defined(PTSEQ_HAVE_OPENTURNS)
  using side_by_side::openturns;
  list.push_back({"sobol62", "openturns", 1111, false,
                  [](int d, std::uint64_t) { return make_source<openturns<OT::SobolSequence>>(d); }, false});
  list.push_back({"halton", "openturns", 100000, false,
                  [](int d, std::uint64_t) { return make_source<openturns<OT::HaltonSequence>>(d); }, false});
  list.push_back({"revhalton", "openturns", 100000, false,
                  [](int d, std::uint64_t) { return make_source<openturns<OT::ReverseHaltonSequence>>(d); },
                  false});
  list.push_back({"faure", "openturns", 100000, false,
                  [](int d, std::uint64_t) { return make_source<openturns<OT::FaureSequence>>(d); }, false});
  // Haselgrove's sequence is a Kronecker sequence, not a lattice rule: the
  // nearest thing OpenTURNS has to ours, a cost of the same kind.
  list.push_back({"lattice", "openturns_haselgrove", 100000, false,
                  [](int d, std::uint64_t) { return make_source<openturns<OT::HaselgroveSequence>>(d); },
                  false});
#endif
  return list;
}

// Draws of the buffer's size, again and again; the 320 MB array is filled
// by one draw from the first index each time.
void run_draws(benchmark::State &st, source &s, int dim, const buffer &b) {
  const std::uint64_t k = points_in(b, dim);
  double *out = buffer_data(b);
  const bool single = b.coords == BIG.coords;
  std::uint64_t drawn = 0;
  s.rewind();
  for (auto _ : st) {
    if (single || drawn + k > s.capacity()) {
      s.rewind();
      drawn = 0;
    }
    s.fill(k, out);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
    drawn += k;
  }
  set_ns_per_coord(st, static_cast<std::uint64_t>(st.iterations()) * k * static_cast<std::uint64_t>(dim));
}

std::string first_name(std::uint64_t first) { return first == 0 ? "0" : "2^40"; }

std::string bench_name(const std::string &family, const std::string &impl, const buffer &b,
                       std::uint64_t first, int dim) {
  return "side/" + family + "/" + impl + "/" + b.name + "/" + first_name(first) + "/" + std::to_string(dim);
}

// Enough time for a steady figure from the small buffers, few passes over
// the big one; every benchmark on the wall clock (the thread rows need it).
void settle(benchmark::internal::Benchmark *bench, const buffer &b) {
  bench->UseRealTime()->Unit(b.coords == BIG.coords ? benchmark::kMillisecond : benchmark::kMicrosecond);
  bench->MinTime(b.coords == BIG.coords ? 0.2 : 0.05);
}

void register_one(const std::string &family, const std::string &impl, const factory &make, int dim,
                  std::uint64_t first, const buffer &b) {
  auto *bench = benchmark::RegisterBenchmark(bench_name(family, impl, b, first, dim).c_str(),
                                             [=](benchmark::State &st) {
                                               const source_ptr s = make(dim, first);
                                               run_draws(st, *s, dim, b);
                                             });
  settle(bench, b);
}

// The plain loop: coordinate i gets i / 2^32, as a generator converting
// integers would at best. A 32-bit signed counter (every buffer holds
// fewer than 2^31 coordinates) converts in vector registers in the
// baseline instruction set, where a 64-bit one does not.
void store(double *out, std::uint64_t from, std::uint64_t to) {
  const double scale = 1.0 / 4294967296.0;
  const auto end = static_cast<std::int32_t>(to);
  for (auto i = static_cast<std::int32_t>(from); i < end; ++i) out[i] = static_cast<double>(i) * scale;
}

void run_floor(benchmark::State &st, const buffer &b, bool with_memset) {
  double *out = buffer_data(b);
  for (auto _ : st) {
    if (with_memset) {
      std::memset(out, 0, b.coords * sizeof(double));
    } else {
      store(out, 0, b.coords);
    }
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  set_ns_per_coord(st, static_cast<std::uint64_t>(st.iterations()) * b.coords);
}

// [from, to) of n items for thread t of threads.
std::uint64_t slice_start(std::uint64_t n, unsigned t, unsigned threads) { return n * t / threads; }

// The 320 MB array filled by threads, each running body(from, to) on its
// slice of points.
void run_threads(benchmark::State &st, unsigned threads, std::uint64_t points, std::uint64_t coords,
                 const std::function<void(unsigned, std::uint64_t, std::uint64_t)> &body) {
  for (auto _ : st) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
      pool.emplace_back(body, t, slice_start(points, t, threads), slice_start(points, t + 1, threads));
    }
    for (auto &th : pool) th.join();
    benchmark::DoNotOptimize(buffer_data(BIG));
    benchmark::ClobberMemory();
  }
  set_ns_per_coord(st, static_cast<std::uint64_t>(st.iterations()) * coords);
}

std::vector<unsigned> thread_counts() {
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::vector<unsigned> counts;
  for (unsigned t : {1u, 2u, 4u, all}) {
    if (t <= all && std::find(counts.begin(), counts.end(), t) == counts.end()) counts.push_back(t);
  }
  return counts;
}

void register_threads() {
  const std::uint64_t points = BIG.coords / THREAD_DIM;
  for (unsigned threads : thread_counts()) {
    const std::string t = "/t" + std::to_string(threads);
    for (const family &f : FAMILIES) {
      if (!f.big) continue;
      auto *bench = benchmark::RegisterBenchmark(
          (bench_name(f.name, "ptseq", BIG, 0, THREAD_DIM) + t).c_str(), [=](benchmark::State &st) {
            const ptseq::generator model(f.kind, THREAD_DIM, f.parameters);
            std::vector<ptseq::generator> own(threads, model);
            run_threads(st, threads, points, BIG.coords,
                        [&](unsigned i, std::uint64_t from, std::uint64_t to) {
                          own[i].seek(from);
                          own[i].draw(to - from, buffer_data(BIG) + from * THREAD_DIM);
                        });
          });
      settle(bench, BIG);
    }
    auto *floor =
        benchmark::RegisterBenchmark(("side/floor/store/320M/-/-" + t).c_str(), [=](benchmark::State &st) {
          run_threads(st, threads, points, BIG.coords, [](unsigned, std::uint64_t from, std::uint64_t to) {
            store(buffer_data(BIG), from * THREAD_DIM, to * THREAD_DIM);
          });
        });
    settle(floor, BIG);
  }
}

void register_floors() {
  for (const buffer &b : BUFFERS) {
    for (bool with_memset : {false, true}) {
      const std::string name =
          std::string("side/floor/") + (with_memset ? "memset/" : "store/") + b.name + "/-/-";
      settle(benchmark::RegisterBenchmark(name.c_str(),
                                          [=](benchmark::State &st) { run_floor(st, b, with_memset); }),
             b);
    }
  }
}

// Per family, dimension, buffer and first index: ours, then each peer.
void register_draws() {
  const std::vector<peer> all = peers();
  for (const family &f : FAMILIES) {
    const factory ours = [f](int d, std::uint64_t first) {
      return make_source<side_by_side::ours>(f.kind, d, f.parameters, first);
    };
    for (const buffer &b : BUFFERS) {
      if (b.coords == BIG.coords && !f.big) continue;
      for (std::uint64_t first : {std::uint64_t{0}, FAR_FIRST}) {
        if (first != 0 && !f.far) continue;
        std::vector<int> dims(std::begin(DIMS), std::end(DIMS));
        dims.insert(dims.end(), f.more_dims.begin(), f.more_dims.end());
        std::sort(dims.begin(), dims.end());
        for (int dim : dims) {
          if (dim > f.dim_max) continue;
          register_one(f.name, "ptseq", ours, dim, first, b);
          for (const peer &p : all) {
            if (f.name != std::string(p.family) || dim > p.dim_max || (first != 0 && !p.far)) continue;
            if (b.coords == BIG.coords && !p.big) continue;
            register_one(f.name, p.impl, p.make, dim, first, b);
          }
        }
      }
    }
  }
}

const int registered = [] {
  // Every buffer made and its pages touched now, so that no benchmark's
  // time holds the first touch of the 320 MB array.
  for (const buffer &b : BUFFERS) buffer_data(b);
  register_floors();
  register_draws();
  register_threads();
#if defined(PTSEQ_BENCH_BUILD_TYPE)
  benchmark::AddCustomContext("ptseq_build", PTSEQ_BENCH_BUILD_TYPE);
#endif
  benchmark::AddCustomContext("ptseq_compiler", __VERSION__);
  return 0;
}();

}  // namespace
