// Faure generator objects: the parameters checked in the user's words, the
// one range rule, and the engine (faure_engine.cpp) for the points.
#include <cstdint>
#include <limits>
#include <vector>

#include "core/range.hpp"
#include "core/report_internal.h"
#include "faure/faure.hpp"
#include "faure/faure_engine_internal.h"

namespace {

// The last index: 2^64 - 2, so that the end (one past it) is a 64-bit value.
constexpr std::uint64_t INDEX_MAX = std::numeric_limits<std::uint64_t>::max() - 1;

bool is_prime(std::int64_t n) {
  if (n < 2) return false;
  for (std::int64_t d = 2; d * d <= n; d++)
    if (n % d == 0) return false;
  return true;
}

// The smallest prime at least n >= 1. INT_MAX = 2^31 - 1 is a prime, so
// the search ends within the int range for every int n.
int smallest_prime_from(int n) {
  while (!is_prime(n)) n++;
  return n;
}

ptseq::error bad_parameter(const char *name, const std::string &text) {
  return ptseq::error(ptseq::errc::bad_parameter, name, text);
}

// The base an object draws in, after the checks of the user's dim and base.
int checked_base(int dim, int base) {
  if (dim < 1) throw bad_parameter("dim", ptseq::compose("dim must be at least 1 (got ", dim, ")"));
  if (base == 0) return smallest_prime_from(dim);
  if (base < 0)
    throw bad_parameter("base",
                        ptseq::compose("base must be a prime at least dim, or 0 for the smallest such "
                                       "prime (got ",
                                       base, ")"));
  if (!is_prime(base)) throw bad_parameter("base", ptseq::compose("base must be a prime (got ", base, ")"));
  if (base < dim)
    throw bad_parameter(
        "base", ptseq::compose("base must be at least the dimension ", dim, " (got ", base,
                               "): in a smaller base coordinate i + ", base, " repeats coordinate i"));
  return base;
}

// Refuses, before anything is allocated, a scrambling whose matrices and
// shifts would pass the bound of a draw beyond its output.
void check_scramble_size(int dim, int base) {
  const std::uint64_t bytes = ptseq::detail::faure_table_bytes(dim, base);
  const std::uint64_t most = ptseq::detail::FAURE_DRAW_BYTES_MAX;
  if (bytes <= most) return;
  throw ptseq::error(ptseq::errc::no_memory, "dim",
                     ptseq::compose("scrambling dim ", dim, " in base ", base, " would need ", bytes,
                                    " bytes of matrices, more than the ", most,
                                    " a draw may take beyond its output; use a smaller dim"));
}

}  // namespace

namespace ptseq {

faure::faure(int dim, int base)
    : work_(std::make_unique<detail::faure_work>(detail::faure_work_for(dim, checked_base(dim, base)))) {}

faure::faure(const faure &other)
    : work_(std::make_unique<detail::faure_work>(*other.work_)),
      index_(other.index_),
      scrambled_(other.scrambled_),
      seed_(other.seed_) {}

faure::faure(faure &&other) noexcept = default;

faure &faure::operator=(const faure &other) {
  if (this != &other) *this = faure(other);
  return *this;
}

faure &faure::operator=(faure &&other) noexcept = default;

faure::~faure() = default;

int faure::dim() const { return work_->dim; }

int faure::base() const { return work_->base; }

namespace {

// The most digits m with q^m - 1 a 64-bit index below 2^64 - 1.
int faure_digits_max(std::uint64_t q) {
  int m = 0;
  for (std::uint64_t power = 1; power <= (std::numeric_limits<std::uint64_t>::max() - 1) / q; power *= q) m++;
  return m;
}

}  // namespace

std::vector<std::uint32_t> faure::generating_matrix(int i, int m) const {
  if (i < 0 || i >= dim())
    throw ptseq::error(ptseq::errc::bad_parameter, "i",
                       ptseq::compose("i must be a coordinate between 0 and ", dim() - 1, " (got ", i, ")"));
  const std::uint64_t q = static_cast<std::uint64_t>(base());
  const int most = faure_digits_max(q);
  if (m < 1 || m > most)
    throw ptseq::error(ptseq::errc::bad_parameter, "m",
                       ptseq::compose("m must be between 1 and ", most, " in base ", q, " (got ", m, ")"));
  // Row r of P^i: binomial(c, r) i^(c - r), by Pascal's rule on the
  // binomials and one more factor of i per column.
  const std::size_t size = static_cast<std::size_t>(m);
  std::vector<std::uint64_t> binomial(size * size, 0);
  std::vector<std::uint32_t> matrix(size * size, 0);
  const std::uint64_t x = static_cast<std::uint64_t>(i) % q;
  for (std::size_t c = 0; c < size; c++) {
    binomial[c] = 1;
    for (std::size_t r = 1; r <= c; r++)
      binomial[r * size + c] = (binomial[(r - 1) * size + c - 1] + binomial[r * size + c - 1]) % q;
    std::uint64_t power = 1;
    for (std::size_t r = c + 1; r-- > 0;) {
      matrix[r * size + c] = static_cast<std::uint32_t>(binomial[r * size + c] * power % q);
      power = power * x % q;
    }
  }
  return matrix;
}

std::uint64_t faure::index() const { return index_; }

std::uint64_t faure::index_max() const { return INDEX_MAX; }

range_limits faure::limits() const { return {INDEX_MAX, ""}; }

void faure::seek(std::uint64_t index) {
  accept_seek(index, limits());
  index_ = index;
}

void faure::reset() { index_ = 0; }

bool faure::scrambled() const { return scrambled_; }

std::uint64_t faure::seed() const { return seed_; }

void faure::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  const std::uint64_t after = accept_draw(index_, n, leap, work_->dim, limits());
  detail::faure_draw(*work_, index_, n, out, order, leap);
  index_ = after;
}

void faure::scramble(std::uint64_t seed) {
  check_scramble_size(work_->dim, work_->base);
  detail::faure_scramble(*work_, seed);
  scrambled_ = true;
  seed_ = seed;
}

}  // namespace ptseq
