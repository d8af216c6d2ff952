// The generator objects through their C handles as a state machine: the
// bytes choose handles to make (arbitrary parameters), draws (any leap and
// layout, up to 64 points into a buffer of exactly n * dim doubles), seeks
// to any index, scrambles and frees. A call that fails must leave its
// handle usable and return a status with its text; nothing may write past
// the buffer or crash.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "ptseq.h"

namespace {

char err[128];

// A refused call must say why: a status other than PTSEQ_OK comes with a
// zero-terminated, nonempty text.
void check_status(int status) {
  if (status == PTSEQ_OK) return;
  if (status != PTSEQ_ERROR && status != PTSEQ_NO_MEMORY && status != PTSEQ_OUT_OF_RANGE &&
      status != PTSEQ_FILE_ERROR)
    __builtin_trap();
  if (std::memchr(err, '\0', sizeof err) == nullptr || err[0] == '\0') __builtin_trap();
}

// One handle of any generator, with the calls every generator has.
struct handle {
  virtual ~handle() = default;
  virtual int dim() const = 0;
  virtual int next(std::uint64_t n, std::uint64_t leap, int layout, double *out) = 0;
  virtual int seek(std::uint64_t index) = 0;
  virtual int scramble(std::uint64_t seed) = 0;
};

#define PTSEQ_FUZZ_HANDLE(kind)                                                                             \
  struct kind##_handle : handle {                                                                           \
    ptseq_##kind##_t *g;                                                                                    \
    explicit kind##_handle(ptseq_##kind##_t *made) : g(made) {}                                             \
    ~kind##_handle() override { ptseq_##kind##_free(g); }                                                   \
    int dim() const override { return ptseq_##kind##_dim(g); }                                              \
    int next(std::uint64_t n, std::uint64_t leap, int layout, double *out) override {                       \
      return ptseq_##kind##_next(g, n, out, layout, leap, err, sizeof err);                                 \
    }                                                                                                       \
    int seek(std::uint64_t index) override { return ptseq_##kind##_seek(g, index, err, sizeof err); }       \
    int scramble(std::uint64_t seed) override { return ptseq_##kind##_scramble(g, seed, err, sizeof err); } \
  };
PTSEQ_FUZZ_HANDLE(sobol)
PTSEQ_FUZZ_HANDLE(sobol64)
PTSEQ_FUZZ_HANDLE(halton)
PTSEQ_FUZZ_HANDLE(reverse_halton)
PTSEQ_FUZZ_HANDLE(faure)
PTSEQ_FUZZ_HANDLE(niederreiter)
#undef PTSEQ_FUZZ_HANDLE

int dimension(ptseq_fuzz::input &in) { return in.byte() % 8 == 0 ? in.int32() : in.small(-1, 60); }

// Halton objects take the default primes in any dimension up to the last
// whose primes fit an int, and such a construction costs time and memory in
// proportion: beyond the dimensions a run can afford within the fuzzer's
// second, a dimension stands for the largest affordable one.
constexpr int HALTON_DIM_AFFORDABLE = 1 << 16;
constexpr int HALTON_DIM_MAX = 105097565;
int halton_dimension(int dim) {
  return dim > HALTON_DIM_AFFORDABLE && dim <= HALTON_DIM_MAX ? HALTON_DIM_AFFORDABLE : dim;
}

// Coordinates of the largest draw made, dimensions of the largest scramble.
constexpr std::size_t COORDINATES_MAX = std::size_t{1} << 16;
constexpr int SCRAMBLE_DIM_MAX = 1 << 12;

// Explicit bases up to 65536 (the largest a scramble takes) make a
// scramble cost about base * 4 steps per dimension; a few dimensions of
// them keep every input well within the fuzzer's second.
constexpr int EXPLICIT_DIM_MAX = 4;

std::vector<int> base_row(ptseq_fuzz::input &in, int dim) {
  std::vector<int> values(static_cast<std::size_t>(dim));
  for (int &b : values) b = in.byte() % 4 == 0 ? in.int32() : in.small(-1, 60);
  return values;
}

std::vector<std::uint64_t> row64(ptseq_fuzz::input &in, int dim) {
  std::vector<std::uint64_t> values(static_cast<std::size_t>(dim));
  for (std::uint64_t &v : values) v = in.byte() % 2 == 0 ? in.small(0, 9) : in.uint64();
  return values;
}

// A new handle of the generator the bytes choose, or null when refused.
std::unique_ptr<handle> make(ptseq_fuzz::input &in) {
  const int drawn = dimension(in);
  int status = PTSEQ_ERROR;
  std::unique_ptr<handle> made;
  const int kind = in.small(0, 5);
  const int dim = kind == 2 || kind == 3 ? halton_dimension(drawn) : drawn;
  switch (kind) {
    case 0: {
      ptseq_sobol_t *g = nullptr;
      status = ptseq_sobol_new(&g, dim, in.small(0, 3) == 3 ? 2008 : 0, err, sizeof err);
      if (status == PTSEQ_OK) made = std::make_unique<sobol_handle>(g);
      break;
    }
    case 1: {
      ptseq_sobol64_t *g = nullptr;
      status = ptseq_sobol64_new(&g, dim, in.int32(), err, sizeof err);
      if (status == PTSEQ_OK) made = std::make_unique<sobol64_handle>(g);
      break;
    }
    case 2: {
      // Arrays of dim entries, or null for the defaults.
      const int n = dim > 0 && dim <= EXPLICIT_DIM_MAX ? dim : 0;
      std::vector<int> bases = base_row(in, n);
      const std::vector<std::uint64_t> seeds = row64(in, n), leaps = row64(in, n);
      const bool defaults = in.byte() % 2 == 0 || n == 0;
      ptseq_halton_t *g = nullptr;
      status = ptseq_halton_new(&g, dim, defaults ? nullptr : bases.data(), defaults ? nullptr : seeds.data(),
                                defaults ? nullptr : leaps.data(), err, sizeof err);
      if (status == PTSEQ_OK) made = std::make_unique<halton_handle>(g);
      break;
    }
    case 3: {
      const int n = dim > 0 && dim <= EXPLICIT_DIM_MAX ? dim : 0;
      const std::vector<int> bases = base_row(in, n);
      ptseq_reverse_halton_t *g = nullptr;
      status = ptseq_reverse_halton_new(&g, dim, n == 0 ? nullptr : bases.data(), err, sizeof err);
      if (status == PTSEQ_OK) made = std::make_unique<reverse_halton_handle>(g);
      break;
    }
    case 4: {
      ptseq_faure_t *g = nullptr;
      status = ptseq_faure_new(&g, dim, in.byte() % 2 == 0 ? in.small(-1, 70) : in.int32(), err, sizeof err);
      if (status == PTSEQ_OK) made = std::make_unique<faure_handle>(g);
      break;
    }
    default: {
      ptseq_niederreiter_t *g = nullptr;
      const std::uint64_t skip = in.byte() % 2 == 0 ? in.small(0, 255) : in.uint64();
      status = ptseq_niederreiter_new(&g, dim, in.small(-1, 51), skip, nullptr, nullptr, err, sizeof err);
      if (status == PTSEQ_OK) made = std::make_unique<niederreiter_handle>(g);
      break;
    }
  }
  check_status(status);
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  ptseq_fuzz::input in(data, size);
  std::unique_ptr<handle> handles[4];
  int scrambles = 0;
  for (int steps = 0; steps < 64 && !in.empty(); steps++) {
    std::unique_ptr<handle> &h = handles[in.small(0, 3)];
    const int op = in.small(0, 4);
    if (op == 0 || h == nullptr) {
      h = make(in);
      continue;
    }
    switch (op) {
      case 1: {
        const std::uint64_t n = in.small(0, 64);
        const std::uint64_t leap = in.byte() % 2 == 0 ? in.small(0, 9) : in.uint64();
        const int layout = in.small(-1, 2);
        const auto count = static_cast<std::size_t>(n) * static_cast<std::size_t>(h->dim());
        // A Faure object takes any dimension: its draws of many coordinates
        // are left out.
        if (count > COORDINATES_MAX) break;
        std::unique_ptr<double[]> out(new double[count]);
        check_status(h->next(n, leap, layout, out.get()));
        break;
      }
      case 2:
        check_status(h->seek(in.byte() % 2 == 0 ? in.small(0, 255) : in.uint64()));
        break;
      case 3:
        // A scramble of large bases is the costliest call: two per input.
        // It makes tables for every dimension, so a Faure object of any
        // dimension is scrambled only in as many as a draw is made.
        if (h->dim() > SCRAMBLE_DIM_MAX || scrambles++ >= 2) break;
        check_status(h->scramble(in.uint64()));
        break;
      default:
        h.reset();
        break;
    }
  }
  return 0;
}
