// Sobol generator objects: each holds its own engine (sobol_engine_internal.h)
// and the index of its next point; 30 direction columns in 32-bit cells, or
// 62 in 64-bit cells. The columns are expanded as the draws reach them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/report_internal.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_engine_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

namespace {

constexpr int BITS_SHORT = 30;
constexpr int BITS_LONG = 62;
// Below this many points a row-major draw steps the whole point at a time.
constexpr std::uint64_t FEW_POINTS = 8;

// The names of the built-in tables, as the errors list them.
constexpr const char *TABLE_NAMES = "2003, 2008 or tkrg-a-ap5";

bool known_table(sobol_table table) {
  return table == sobol_table::joe_kuo_2003 || table == sobol_table::joe_kuo_2008 ||
         table == sobol_table::tkrg_a_ap5;
}

void check_table(sobol_table table) {
  if (known_table(table)) return;
  throw error(errc::bad_parameter, "table",
              compose("table must be ", TABLE_NAMES, " (got ", static_cast<int>(table), ")"));
}

void check_bits(int bits) {
  if (bits == BITS_SHORT || bits == BITS_LONG) return;
  throw error(errc::bad_parameter, "bits", compose("bits must be 30 or 62 (got ", bits, ")"));
}

// The 2003 table's refusals point to the 2008 table, and the 2008 table's
// refusals of too many dimensions to the tkrg-a-ap5 table.
std::string larger_table(int dim, sobol_table table) {
  if (table == sobol_table::joe_kuo_2003)
    return compose("; the 2008 table has up to ", sobol_table_dim_max(sobol_table::joe_kuo_2008));
  if (table == sobol_table::joe_kuo_2008 && dim > SOBOL_2008_DIM_MAX)
    return compose("; the tkrg-a-ap5 table has up to ", sobol_table_dim_max(sobol_table::tkrg_a_ap5));
  return std::string();
}

void check_dim(int dim, sobol_table table) {
  const int dim_max = sobol_table_dim_max(table);
  if (dim >= 1 && dim <= dim_max) return;
  throw error(errc::bad_parameter, "dim",
              compose("dim must be between 1 and ", dim_max, " with the ", sobol_table_name(table),
                      " table (got ", dim, ")", larger_table(dim, table)));
}

void check_own_dim(int dim, const sobol_directions &directions) {
  if (dim >= 1 && dim <= directions.dim_max()) return;
  throw error(errc::bad_parameter, "dim",
              compose("dim must be between 1 and ", directions.dim_max(),
                      " with these direction numbers (got ", dim, ")"));
}

range_limits limits_of(int bits) {
  const std::uint64_t index_max = (std::uint64_t{1} << bits) - 1;
  return {index_max, bits == BITS_SHORT ? "use bits=62 for longer runs" : ""};
}

// Draws the n points of an accepted draw from index into out, converting
// each numerator with Convert (sobol_engine_walk_internal.h); the last of
// them has index last. Consecutive points in rows run through the tiled walk
// (or point after point when they are few), else dimension after dimension
// (where each dimension's coordinates are contiguous) or point by point.
template <typename Convert, typename Word, typename Value>
void draw_points(sobol_engine<Word> &engine, std::uint64_t index, std::uint64_t last, std::uint64_t n,
                 Value *out, layout order, std::uint64_t leap) {
  engine.cover(last);
  const std::uint64_t dim = static_cast<std::uint64_t>(engine.dim());
  const std::uint64_t row_stride = order == layout::rows ? dim : 1;
  const std::uint64_t col_stride = order == layout::rows ? 1 : n;
  const Convert convert;
  if (leap == 0 && order == layout::rows) {
    // A draw that continues the last one steps from its last point.
    const bool follows = index == engine.position() + 1;
    if (!follows) engine.move_to(index);
    if (n < FEW_POINTS) return engine.run_rows_fused(n, follows, out, convert);
    return engine.template run_rows_tiled<Convert>(n, follows, out);
  }
  engine.move_to(index);
  if (leap == 0) {
    engine.template run_columns_tiled<Convert>(n, false, out, col_stride);
  } else {
    engine.run_by_point(n, leap + 1, [out, row_stride, col_stride, convert](std::uint64_t k, int i, Word x) {
      out[k * row_stride + static_cast<std::uint64_t>(i) * col_stride] = convert(x);
    });
  }
}

}  // namespace

sobol_table sobol_table_from_name(const std::string &name) {
  if (name == "2003") return sobol_table::joe_kuo_2003;
  if (name == "2008") return sobol_table::joe_kuo_2008;
  if (name == "tkrg-a-ap5") return sobol_table::tkrg_a_ap5;
  throw error(errc::bad_parameter, "table", compose("table must be ", TABLE_NAMES, " (got ", name, ")"));
}

std::string sobol_table_name(sobol_table table) {
  check_table(table);
  return table == sobol_table::tkrg_a_ap5 ? "tkrg-a-ap5" : std::to_string(static_cast<int>(table));
}

int sobol_table_dim_max(sobol_table table) {
  check_table(table);
  if (table == sobol_table::joe_kuo_2003) return SOBOL_DIM_MAX;
  return table == sobol_table::joe_kuo_2008 ? SOBOL_2008_DIM_MAX : SOBOL_TKRG_DIM_MAX;
}

// One of the two engines is in use, as bits says; the other stays empty.
struct sobol::state {
  sobol_table table;
  int bits;
  sobol_engine<std::uint32_t> short_engine;
  sobol_engine<std::uint64_t> long_engine;
  std::uint64_t index = 0;
  bool scrambled = false;
  std::uint64_t seed = 0;
  // Set with table sobol_table::own.
  std::optional<sobol_directions> directions;

  state(sobol_table table_in, int bits_in, int dim, const sobol_source &source)
      : table(table_in), bits(bits_in) {
    if (bits == BITS_SHORT) {
      short_engine.prepare(source, dim, BITS_SHORT);
    } else {
      long_engine.prepare(source, dim, BITS_LONG);
    }
  }
};

sobol::sobol(int dim, sobol_table table, int bits) {
  check_table(table);
  check_bits(bits);
  check_dim(dim, table);
  state_.reset(new state(table, bits, dim, sobol_source(table)));
}

sobol::sobol(int dim, const sobol_directions &directions, int bits) {
  check_bits(bits);
  check_own_dim(dim, directions);
  state_.reset(new state(sobol_table::own, bits, dim, sobol_source(directions.rows())));
  state_->directions = directions;
}

sobol::sobol(const sobol &other) : state_(new state(*other.state_)) {}
sobol::sobol(sobol &&other) noexcept = default;
sobol &sobol::operator=(const sobol &other) {
  if (this != &other) state_.reset(new state(*other.state_));
  return *this;
}
sobol &sobol::operator=(sobol &&other) noexcept = default;
sobol::~sobol() = default;

int sobol::dim() const {
  return state_->bits == BITS_SHORT ? state_->short_engine.dim() : state_->long_engine.dim();
}
sobol_table sobol::table() const { return state_->table; }
const sobol_directions *sobol::directions() const {
  return state_->directions ? &*state_->directions : nullptr;
}
int sobol::bits() const { return state_->bits; }

std::vector<std::uint8_t> sobol::generating_matrix(int i, int m) const {
  if (i < 0 || i >= dim())
    throw error(errc::bad_parameter, "i",
                compose("i must be a coordinate between 0 and ", dim() - 1, " (got ", i, ")"));
  if (m < 1 || m > state_->bits)
    throw error(errc::bad_parameter, "m",
                compose("m must be between 1 and ", state_->bits, " (got ", m, ")"));
  const sobol_source source =
      state_->directions ? sobol_source(state_->directions->rows()) : sobol_source(state_->table);
  std::vector<std::uint64_t> values(static_cast<std::size_t>(m));
  sobol_row_values(source, i, values);
  // Direction number c is m_(c+1) 2^-(c+1): its digit r + 1 is bit c - r of m_(c+1).
  std::vector<std::uint8_t> matrix(static_cast<std::size_t>(m) * m, 0);
  for (int c = 0; c < m; c++)
    for (int r = 0; r <= c; r++) matrix[static_cast<std::size_t>(r) * m + c] = (values[c] >> (c - r)) & 1u;
  return matrix;
}
std::uint64_t sobol::index() const { return state_->index; }
std::uint64_t sobol::index_max() const { return limits_of(state_->bits).index_max; }
range_limits sobol::limits() const { return limits_of(state_->bits); }

void sobol::seek(std::uint64_t index) {
  accept_seek(index, limits());
  state_->index = index;
}

void sobol::reset() { state_->index = 0; }

void sobol::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  const std::uint64_t index = state_->index;
  const std::uint64_t after = accept_draw(index, n, leap, dim(), limits());
  if (n == 0) return;
  // Accepted, so the last point's index is a 64-bit number (leap + 1 may
  // wrap to 0 only when n is 1).
  const std::uint64_t last = index + (n - 1) * (leap + 1);
  if (state_->bits == BITS_SHORT) {
    draw_points<sobol_double_30>(state_->short_engine, index, last, n, out, order, leap);
  } else {
    draw_points<sobol_double_62>(state_->long_engine, index, last, n, out, order, leap);
  }
  state_->index = after;
}

void sobol::draw(std::uint64_t n, float *out, layout order, std::uint64_t leap) {
  if (state_->bits != BITS_SHORT)
    throw error(errc::bad_parameter, "bits",
                "single-precision points need bits=30 (this generator has bits=62); draw doubles instead");
  const std::uint64_t index = state_->index;
  const std::uint64_t after = accept_draw(index, n, leap, dim(), limits());
  if (n == 0) return;
  const std::uint64_t last = index + (n - 1) * (leap + 1);
  draw_points<sobol_float_30>(state_->short_engine, index, last, n, out, order, leap);
  state_->index = after;
}

void sobol::scramble(std::uint64_t seed) {
  if (state_->bits == BITS_SHORT) {
    state_->short_engine.scramble(seed);
  } else {
    state_->long_engine.scramble(seed);
  }
  state_->scrambled = true;
  state_->seed = seed;
}

bool sobol::scrambled() const { return state_->scrambled; }
std::uint64_t sobol::seed() const { return state_->seed; }

}  // namespace ptseq
