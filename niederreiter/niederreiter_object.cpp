// Niederreiter generator objects: their own checks and texts in the user's
// words, the one range rule, and the engine underneath.
#include <memory>
#include <vector>

#include "core/report_internal.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.hpp"
#include "niederreiter/niederreiter_engine_internal.h"

namespace ptseq {

namespace {

// The prime power nearest base within 2 ... Q_MAX in the given direction
// (+1 or -1), or 0 when there is none.
int nearest_prime_power(int base, int direction) {
  // A base beyond either end fails the loop test at once in the outward direction and gives 0. For
  // base 10 the two directions stop at 9 and 11.
  for (int b = base + direction; b >= 2 && b <= Q_MAX; b += direction) {
    if (prime_power_base(b) != 0) return b;
  }
  return 0;
}

void check_dim_and_base(int dim, int base) {
  if (dim < 1 || dim > NIED_DIM_MAX)
    throw error(errc::bad_parameter, "dim",
                compose("dim must be between 1 and ", NIED_DIM_MAX, " (got ", dim, ")"));
  // The range test comes first, so prime_power_base is asked only about bases from 2 to Q_MAX.
  if (base >= 2 && base <= Q_MAX && prime_power_base(base) != 0) return;
  std::string hint;
  const int below = nearest_prime_power(base, -1), above = nearest_prime_power(base, +1);
  // The strict bounds leave the hint empty for bases at or past an end, where a neighbour can be
  // missing and would print as 0.
  if (base > 2 && base < Q_MAX) hint = compose("; the nearest are ", below, " and ", above);
  throw error(errc::bad_parameter, "base",
              compose("base must be a prime power between 2 and ", Q_MAX, " (got ", base, ")", hint));
}

// A reader's fault in the user's words: which file, what is wrong, where.
[[noreturn]] void fail_table_file(const char *parameter, const std::string &path, const table_file_error &e) {
  // A line number of 0 or less means the fault belongs to no single line, and the message then
  // ends after the reason.
  const std::string where = e.line() > 0 ? compose(" at line ", e.line()) : std::string();
  throw error(errc::file, parameter, compose(parameter, " '", path, "' ", e.reason(), where));
}

// Runs the argument checks before touching a file, so a bad dim or base is reported even when the
// files are bad too. With both names empty it builds the same engine as the constructor without
// files.
nied_engine engine_on_files(int dim, int base, const std::string &arithmetic_file,
                            const std::string &polynomial_file) {
  check_dim_and_base(dim, base);
  if (arithmetic_file.empty() && polynomial_file.empty())
    return open_engine(dim, base, nullptr, nullptr, nied_digits::object, nullptr);
  // Exactly one name is empty here, and the error names that one as the parameter at fault.
  if (arithmetic_file.empty() || polynomial_file.empty())
    throw error(errc::bad_parameter, arithmetic_file.empty() ? "arithmetic_file" : "polynomial_file",
                "arithmetic_file and polynomial_file go together: give both table files or neither");
  // The arithmetic file is read first, then the polynomial file.
  auto field = std::make_shared<gf_field>();
  // Each file has its own try block because table_file_error is turned into a message here that
  // must say which file failed.
  try {
    load_field(base, arithmetic_file.c_str(), *field);
  } catch (const table_file_error &e) {
    fail_table_file("arithmetic_file", arithmetic_file, e);
  }
  std::vector<gf_poly> polys;
  try {
    std::vector<int> lines;
    polys = read_polynomials(polynomial_file.c_str(), base, dim, &lines);
    // This check needs the field loaded above, hence the reading order. The line numbers collected
    // by the reader go with the polynomials.
    check_irreducible_and_distinct(*field, polys, lines);
  } catch (const table_file_error &e) {
    fail_table_file("polynomial_file", polynomial_file, e);
  }
  const int digits = digit_count_of(base, nied_digits::object);
  return nied_engine(field, build_matrices(*field, polys, dim, digits), dim);
}

}  // namespace

// The comma operator finishes the check before open_engine runs, so a bad argument gets this
// class's message.
niederreiter::niederreiter(int dim, int base)
    : engine_(
          (check_dim_and_base(dim, base), std::make_unique<nied_engine>(open_engine(
                                              dim, base, nullptr, nullptr, nied_digits::object, nullptr)))) {}

niederreiter::niederreiter(int dim, int base, const std::string &arithmetic_file,
                           const std::string &polynomial_file)
    : engine_(std::make_unique<nied_engine>(engine_on_files(dim, base, arithmetic_file, polynomial_file))) {}

// Copies the engine itself, not the pointer, so each object has its own index to move.
niederreiter::niederreiter(const niederreiter &other)
    : engine_(std::make_unique<nied_engine>(*other.engine_)), seed_(other.seed_) {}

niederreiter &niederreiter::operator=(const niederreiter &other) {
  if (this != &other) {
    *engine_ = *other.engine_;
    seed_ = other.seed_;
  }
  return *this;
}

// Defined here, where nied_engine is a complete type, as destroying the owned engine requires.
niederreiter::~niederreiter() = default;

int niederreiter::dim() const { return engine_->dim(); }
int niederreiter::base() const { return engine_->q(); }
int niederreiter::digit_count() const { return engine_->digits(); }
std::uint64_t niederreiter::index() const { return engine_->index(); }
// index_end() is one past the last point. The index may come to rest there after a draw, but no
// point exists at it.
std::uint64_t niederreiter::index_max() const { return engine_->index_end() - 1; }
range_limits niederreiter::limits() const { return {index_max(), ""}; }

void niederreiter::seek(std::uint64_t index) {
  // The check precedes the move, so a refused index leaves the engine where it was.
  accept_seek(index, limits());
  engine_->seek(index);
}

// Only moves the index back; seed_ keeps its value.
void niederreiter::reset() { engine_->seek(0); }

// Coordinate i of point k goes to out[k * dim + i] by rows and to out[i * n + k] otherwise. With
// dim 2 and n 3, coordinate 1 of point 1 lands in out[3] or out[4].
void niederreiter::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  // The whole draw is checked before anything is written; the result is the index to finish on.
  const std::uint64_t after = accept_draw(engine_->index(), n, leap, engine_->dim(), limits());
  if (n == 0) return;
  const std::size_t dim = static_cast<std::size_t>(engine_->dim());
  const bool rows = order == layout::rows;
  const std::size_t stride = rows ? 1 : static_cast<std::size_t>(n);
  if (leap == 0) {
    engine_->draw_run(n, out, rows ? dim : 1, stride);
    return;
  }
  // Every point but the last is followed by leap + 1 steps; after the last
  // the index goes where the range rule puts it (the end, once past it).
  for (std::uint64_t k = 0; k < n; ++k) {
    engine_->point(rows ? out + k * dim : out + k, stride);
    // From index 0 with n = 3 and leap = 2 the points are 0, 3 and 6, and the last step is after -
    // 6.
    engine_->advance(k + 1 < n ? leap + 1 : after - engine_->index());
  }
}

// Returns the leading m by m block for coordinate i, row by row, so entry (r, c) is at r * m + c.
std::vector<std::uint8_t> niederreiter::generating_matrix(int i, int m) const {
  if (i < 0 || i >= engine_->dim())
    throw error(errc::bad_parameter, "i",
                compose("i must be a coordinate between 0 and ", engine_->dim() - 1, " (got ", i, ")"));
  if (m < 1 || m > engine_->digits())
    throw error(
        errc::bad_parameter, "m",
        compose("m must be between 1 and ", engine_->digits(), " in base ", engine_->q(), " (got ", m, ")"));
  const std::size_t size = static_cast<std::size_t>(m);
  std::vector<std::uint8_t> matrix(size * size);
  // The engine takes the column first and the row last, hence c before r in the call.
  for (int r = 0; r < m; ++r)
    for (int c = 0; c < m; ++c)
      matrix[r * size + c] = static_cast<std::uint8_t>(engine_->unscrambled_gen(c, i, r));
  return matrix;
}

namespace {

// Flattens a Q by Q table row by row: for Q = 3, table[1][2] goes to entry 5.
template <class Table>
std::vector<std::uint8_t> field_table(const gf_field &f, const Table &table) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(f.Q) * f.Q);
  for (int a = 0; a < f.Q; ++a)
    for (int b = 0; b < f.Q; ++b) out[a * f.Q + b] = static_cast<std::uint8_t>(table[a][b]);
  return out;
}

}  // namespace

std::vector<std::uint8_t> niederreiter::field_sums() const {
  return field_table(engine_->field(), engine_->field().gf_add);
}
std::vector<std::uint8_t> niederreiter::field_products() const {
  return field_table(engine_->field(), engine_->field().gf_mul);
}

std::uint64_t niederreiter::numerator(int i) const {
  if (i < 0 || i >= engine_->dim())
    throw error(errc::bad_parameter, "i",
                compose("i must be a coordinate between 0 and ", engine_->dim() - 1, " (got ", i, ")"));
  // A draw can leave the index at the end of the range, where the engine has no point whose value
  // could be returned.
  if (engine_->index() > index_max())
    throw error(
        errc::out_of_range, "index",
        compose("there is no point at the end of the range (index ", engine_->index(), "); seek back first"));
  return engine_->value(i);
}

void niederreiter::scramble(std::uint64_t seed) {
  // seed_ is set only after the engine has taken the seed, so an exception there leaves the old
  // one recorded.
  engine_->scramble(seed);
  seed_ = seed;
}
bool niederreiter::scrambled() const { return engine_->scrambled(); }
std::uint64_t niederreiter::seed() const { return seed_; }

}  // namespace ptseq
