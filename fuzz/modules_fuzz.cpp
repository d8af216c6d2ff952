// Every process-wide generator as a state machine: the bytes choose a
// sequence of starts (with arbitrary parameters), draws, column fills,
// getters and stops, with an error function installed. Every buffer is
// exactly as large as the generator's own getters say, so a call that
// writes past what it promised is found by AddressSanitizer.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "ptseq.h"

namespace {

void ignore(const char *) {}
int errors = 0;
void count_error(const char *) { errors++; }

// Dimensions above this are never allocated for: a getter that reports one
// gets a buffer of no entries, which nothing may write to. A Faure start
// takes any dimension, so after an accepted one its draws in such a
// dimension are skipped; after a refused one they must refuse.
constexpr int BUFFER_DIM_MAX = 4096;
bool faure_accepted = false;

template <typename T>
std::unique_ptr<T[]> buffer(int dim, int n = 1) {
  const long count = dim > 0 && dim <= BUFFER_DIM_MAX ? static_cast<long>(dim) * n : 0;
  return std::unique_ptr<T[]>(new T[count]);
}

// A dimension: small ones usually, any 32-bit value sometimes.
int dimension(ptseq_fuzz::input &in, int usual_max) {
  return in.byte() % 8 == 0 ? in.int32() : in.small(-1, usual_max);
}

// dim entries (none for dim <= 0), small values usually.
std::vector<int> row(ptseq_fuzz::input &in, int dim) {
  std::vector<int> values(dim > 0 ? static_cast<std::size_t>(dim) : 0);
  for (int &v : values) v = in.byte() % 4 == 0 ? in.int32() : in.small(-1, 60);
  return values;
}

struct nied_files {
  std::string good_arith, good_plys;
  nied_files() {
    char pattern[] = "/tmp/ptseq-fuzz-modules-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    good_arith = std::string(pattern) + "/gfarit.txt";
    good_plys = std::string(pattern) + "/gfplys.txt";
    niederreiter_start(1, 2, 0, good_arith.c_str(), good_plys.c_str(), true);
    niederreiter_stop();
  }
};

void sobol_step(ptseq_fuzz::input &in) {
  switch (in.small(0, 5)) {
    case 0:
      i4_sobol_start(dimension(in, 1112));
      break;
    case 1: {
      int seed = in.int32();
      auto quasi = buffer<float>(i4_sobol_dimget());
      i4_sobol(&seed, quasi.get());
      break;
    }
    case 2: {
      int seed = in.int32();
      const int n = in.small(0, 20), leap = in.int32();
      auto out = buffer<double>(i4_sobol_dimget(), n);
      i4_sobol_columns(&seed, n, leap, out.get());
      break;
    }
    case 3:
      i4_sobol_stop();
      break;
    case 4:
      i8_sobol_start(dimension(in, 1112));
      break;
    default:
      i8_sobol_stop();
      break;
  }
}

void halton_step(ptseq_fuzz::input &in) {
  switch (in.small(0, 4)) {
    case 0: {
      const int dim = in.small(-1, 12);
      const std::vector<int> base = row(in, dim), seed = row(in, dim), leap = row(in, dim);
      halton_start(dim, base.data(), seed.data(), leap.data());
      break;
    }
    case 1: {
      auto r = buffer<double>(halton_dim_num_get());
      halton(in.int32(), r.get());
      break;
    }
    case 2: {
      const int i = in.int32(), n = in.small(0, 20), leap = in.int32();
      auto out = buffer<double>(halton_dim_num_get(), n);
      halton_columns(i, n, leap, out.get());
      break;
    }
    case 3:
      halton_stop();
      break;
    default: {
      const int dim = halton_dim_num_get();
      auto base = buffer<int>(dim), seed = buffer<int>(dim), leap = buffer<int>(dim);
      if (dim > BUFFER_DIM_MAX) break;
      halton_base_get(base.get());
      halton_seed_get(seed.get());
      halton_leap_get(leap.get());
      break;
    }
  }
}

void reversehalton_step(ptseq_fuzz::input &in) {
  switch (in.small(0, 4)) {
    case 0: {
      const int dim = in.small(-1, 12);
      const std::vector<int> base = row(in, dim);
      reversehalton_start(dim, base.data());
      break;
    }
    case 1: {
      auto r = buffer<double>(reversehalton_dimget());
      reversehalton(in.int32(), r.get());
      break;
    }
    case 2: {
      const int i = in.int32(), n = in.small(0, 20), leap = in.int32();
      auto out = buffer<double>(reversehalton_dimget(), n);
      reversehalton_columns(i, n, leap, out.get());
      break;
    }
    case 3:
      reversehalton_stop();
      break;
    default: {
      const int dim = reversehalton_dimget();
      auto base = buffer<int>(dim);
      if (dim <= BUFFER_DIM_MAX) reversehalton_baseget(base.get());
      break;
    }
  }
}

void faure_step(ptseq_fuzz::input &in) {
  switch (in.small(0, 3)) {
    case 0: {
      const int dim = dimension(in, 60);
      const int base = in.byte() % 2 == 0 ? in.small(-1, 70) : in.int32();
      // A start refused as already done leaves the running one as it was.
      const bool fresh = !faure_isstart();
      const int before = errors;
      faure_start(dim, base);
      if (fresh) faure_accepted = errors == before;
      break;
    }
    case 1: {
      int seed = in.int32();
      if (faure_accepted && faure_dimget() > BUFFER_DIM_MAX) break;
      auto r = buffer<double>(faure_dimget());
      faure(&seed, r.get());
      break;
    }
    case 2: {
      int seed = in.int32();
      const int n = in.small(0, 20), leap = in.int32();
      if (faure_accepted && faure_dimget() > BUFFER_DIM_MAX) break;
      auto out = buffer<double>(faure_dimget(), n);
      faure_columns(&seed, n, leap, out.get());
      break;
    }
    default:
      faure_stop();
      break;
  }
}

void niederreiter_step(ptseq_fuzz::input &in) {
  static const nied_files files;
  switch (in.small(0, 3)) {
    case 0: {
      const int dim = dimension(in, 52), base = in.small(-1, 51);
      const int skip = in.byte() % 2 == 0 ? in.small(-1, 255) : in.int32();
      // Good files, or a rewrite into a directory that does not exist.
      if (in.byte() % 4 != 0) {
        niederreiter_start(dim, base, skip, files.good_arith.c_str(), files.good_plys.c_str(), false);
      } else {
        niederreiter_start(dim, base, skip, "/nonexistent/gfarit.txt", "/nonexistent/gfplys.txt", true);
      }
      break;
    }
    case 1: {
      auto r = buffer<double>(niederreiter_dim_num_get());
      niederreiter(r.get());
      break;
    }
    case 2: {
      const int n = in.small(0, 20), leap = in.small(-1, 3);
      auto out = buffer<double>(niederreiter_dim_num_get(), n);
      // The host function's draw moves on past a wrap as well.
      if (in.byte() % 2 == 0) {
        niederreiter_columns(n, leap, out.get());
      } else {
        niederreiter_columns_through(n, leap, out.get());
      }
      break;
    }
    default:
      niederreiter_stop();
      break;
  }
}

void stop_all() {
  if (i4_sobol_isstart()) i4_sobol_stop();
  if (i8_sobol_isstart()) i8_sobol_stop();
  if (halton_isstart()) halton_stop();
  if (reversehalton_isstart()) reversehalton_stop();
  if (faure_isstart()) faure_stop();
  if (niederreiter_isstart()) niederreiter_stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  ptseq_errorsetfunction(count_error);
  ptseq_msgsetfunction(ignore);
  stop_all();
  ptseq_fuzz::input in(data, size);
  for (int steps = 0; steps < 64 && !in.empty(); steps++) {
    switch (in.small(0, 4)) {
      case 0:
        sobol_step(in);
        break;
      case 1:
        halton_step(in);
        break;
      case 2:
        reversehalton_step(in);
        break;
      case 3:
        faure_step(in);
        break;
      default:
        niederreiter_step(in);
        break;
    }
  }
  stop_all();
  return 0;
}
