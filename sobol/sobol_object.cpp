// Sobol generator objects: each holds its own engine (sobol_engine_internal.h)
// and the index of its next point. The 32-bit object keeps 30 direction
// columns, as the process-wide module; the 64-bit object 62.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/counter_random_internal.h"
#include "core/object_internal.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_engine_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

namespace {

// Direction columns, so digits of a coordinate.
constexpr int COLUMNS_32 = 30;
constexpr int COLUMNS_64 = 62;
// Up to this dimension a row-major draw runs dimension after dimension too:
// the point-after-point loop is too short to pay for itself.
constexpr int SMALL_DIM = 4;
// Below this many points a row-major draw steps the whole point at a time.
constexpr std::uint64_t FEW_POINTS = 8;
// Bytes of output a row-major draw writes per block.
constexpr std::uint64_t ROW_BLOCK_BYTES = 256 * 1024;

// What the two object types differ in, besides the cell type.
struct variant {
  const char *module;  // name in the texts: i4_sobol or i8_sobol
  const char *start;   // the start's name in the dimension error
  const char *header;  // its header suffix ("Fatal Error" or "Error")
};
constexpr variant VARIANT_32 = {"i4_sobol", "i4_sobol_start", "Fatal Error"};
constexpr variant VARIANT_64 = {"i8_sobol", "i8_sobol", "Error"};

void check_table(sobol_table table) {
  if (table != sobol_table::joe_kuo_2003 && table != sobol_table::joe_kuo_2008) {
    fail("sobol - sobol - Error!\n", "  The direction-number table should be 2003 or 2008\n",
         "  But this input value is TABLE = ", static_cast<int>(table), "\n");
  }
}

// The text of the process-wide start for the same dimension, naming the
// table's own limit; the 2003 table points to the larger one.
void check_dim(const variant &v, int dim, sobol_table table) {
  check_table(table);
  const int dim_max = sobol_table_dim_max(table);
  if (dim >= 1 && dim <= dim_max) return;
  const int dim_max_2008 = sobol_table_dim_max(sobol_table::joe_kuo_2008);
  const std::string hint =
      table == sobol_table::joe_kuo_2003 && dim > dim_max && dim <= dim_max_2008
          ? "  The 2008 table has up to " + std::to_string(dim_max_2008) + " dimensions.\n"
          : std::string();
  fail("sobol - ", v.start, " - ", v.header, "\n", "  The spatial dimension DIM_NUM should satisfy", "\n",
       "    1 <= DIM_NUM <= ", dim_max, "\n", "  But this input value is DIM_NUM = ", dim, "\n", hint);
}

// The largest index: beyond it the step to the next index would need a
// column past the table's last, as in the process-wide module.
std::uint64_t index_limit(int columns) { return (std::uint64_t{1} << columns) - 2; }

// Throws, before anything is written, when a point of a draw of n points
// from index with leap lies past index_max; names the first such index (at
// most 2^64 - 1).
void check_range(const variant &v, int columns, std::uint64_t index, std::uint64_t n, std::uint64_t leap) {
  const std::uint64_t index_max = index_limit(columns);
  if (n == 0) return;
  std::uint64_t bad = 0;
  if (index > index_max) {
    bad = index;
  } else {
    const std::uint64_t room = index_max - index;
    if (n - 1 == 0 || (leap < room && (n - 1) <= room / (leap + 1))) return;
    // The first point past the range: number room / stride + 1 of the draw.
    const std::uint64_t stride = leap + 1;
    const std::uint64_t good = stride == 0 ? 1 : room / stride + 1;
    bad = stride != 0 && good <= (UINT64_MAX - index) / stride ? index + good * stride : UINT64_MAX;
  }
  fail("sobol - ", v.module, " - Error", "\n", "  The value of SEED seems to be too large", "\n",
       "  SEED =   ", bad, "\n", "  MAXCOL = ", columns, "\n");
}

// The index after a draw of n >= 1 points that ended at last: last + 1 +
// leap, or index_max + 1 (where nothing more can be drawn) if that is larger.
std::uint64_t index_after(int columns, std::uint64_t last, std::uint64_t leap) {
  const std::uint64_t end = index_limit(columns) + 1;
  return leap >= end - last - 1 ? end : last + 1 + leap;
}

void check_seek(const variant &v, int columns, std::uint64_t index) {
  const std::uint64_t end = index_limit(columns) + 1;
  if (index <= end) return;
  fail("sobol - ", v.module, " - Error", "\n", "  The index should satisfy 0 <= INDEX <= ", end, "\n",
       "  But this input value is INDEX = ", index, "\n");
}

// Draws n points from index into out, converting each numerator with
// convert, and returns the new index. Consecutive points run point after
// point in rows, else dimension after dimension (where each dimension's
// coordinates are contiguous, or the point is too short for a loop).
template <typename Word, typename Value, typename Convert>
std::uint64_t draw_points(sobol_engine<Word> &engine, const variant &v, std::uint64_t index, std::uint64_t n,
                          Value *out, layout order, std::uint64_t leap, Convert convert) {
  check_range(v, engine.columns(), index, n, leap);
  if (n == 0) return index;
  const std::uint64_t dim = static_cast<std::uint64_t>(engine.dim());
  const std::uint64_t row_stride = order == layout::rows ? dim : 1;
  const std::uint64_t col_stride = order == layout::rows ? 1 : n;
  if (leap == 0 && order == layout::rows && engine.dim() > SMALL_DIM) {
    // A draw that continues the last one steps from its last point.
    const bool follows = index == engine.position() + 1;
    if (!follows) engine.move_to(index);
    // run_rows sweeps its rows once per group of dimensions, so a long draw
    // goes in blocks of rows that stay in cache; each block continues the
    // last, so the points are the same.
    const std::uint64_t block = std::max<std::uint64_t>(FEW_POINTS, ROW_BLOCK_BYTES / (dim * sizeof(Value)));
    bool step_first = follows;
    for (std::uint64_t done = 0; done < n;) {
      const std::uint64_t count = std::min(block, n - done);
      if (count >= FEW_POINTS) {
        engine.run_rows(count, step_first, out + done * dim, convert);
      } else {
        engine.run_rows_fused(count, step_first, out + done * dim, convert);
      }
      done += count;
      step_first = true;
    }
    return index_after(engine.columns(), engine.position(), leap);
  }
  engine.move_to(index);
  if (leap == 0) {
    engine.run_by_dimension(n, false, out, row_stride, col_stride, convert);
  } else {
    engine.run_by_point(n, leap + 1, [out, row_stride, col_stride, convert](std::uint64_t k, int i, Word x) {
      out[k * row_stride + static_cast<std::uint64_t>(i) * col_stride] = convert(x);
    });
  }
  return index_after(engine.columns(), engine.position(), leap);
}

double to_double_32(std::uint32_t x) { return static_cast<double>(static_cast<std::int32_t>(x)) * 0x1p-30; }
float to_float_32(std::uint32_t x) { return static_cast<float>(static_cast<std::int32_t>(x)) * 0x1p-30f; }
// The 62-bit numerator cut to its leading 53 bits, so that the double is
// exact and below 1.
double to_double_64(std::uint64_t x) {
  return static_cast<double>(static_cast<std::int64_t>(x >> 9)) * 0x1p-53;
}

// Linear matrix scrambling and digital shift of an expanded engine with B =
// columns() digits. Digit k (k = 1 ... B, the most significant first) of a
// numerator is bit B - k. For dimension i (0-based) stream 2 i gives the
// rows of a lower-triangular matrix L with unit diagonal: word k - 1 holds
// the entries of row k left of the diagonal in its bits B - k + 1 ... B - 1;
// stream 2 i + 1 gives the shift, the low B bits of its first word. Digit
// k of a scrambled direction is the parity of (row k of L) & direction; the
// scrambled point is the exclusive OR of the scrambled directions and the
// shift, which is where index 0 starts.
template <typename Word>
void scramble_engine(sobol_engine<Word> &engine, std::uint64_t seed) {
  const int digits = engine.columns();
  const Word all = static_cast<Word>(~Word{0}) >> (8 * sizeof(Word) - static_cast<std::size_t>(digits));
  std::vector<Word> origin(static_cast<std::size_t>(engine.dim()));
  std::vector<Word> rows(static_cast<std::size_t>(digits));
  for (int i = 0; i < engine.dim(); i++) {
    counter_random matrix(seed, 2 * static_cast<std::uint64_t>(i));
    for (int k = 1; k <= digits; k++) {
      const Word diagonal = Word{1} << (digits - k);
      const Word left = static_cast<Word>(all & ~((diagonal << 1) - 1));
      rows[k - 1] = diagonal | (static_cast<Word>(matrix.next()) & left);
    }
    for (int j = 0; j < digits; j++) {
      const Word v = engine.direction(i, j);
      Word y = 0;
      for (int k = 1; k <= digits; k++) {
        if (__builtin_parityll(static_cast<std::uint64_t>(rows[k - 1] & v))) y |= Word{1} << (digits - k);
      }
      engine.set_direction(i, j, y);
    }
    counter_random shift(seed, 2 * static_cast<std::uint64_t>(i) + 1);
    origin[i] = static_cast<Word>(shift.next()) & all;
  }
  engine.set_origin(std::move(origin));
}

}  // namespace

sobol_table sobol_table_from_name(const std::string &name) {
  if (name == "2003") return sobol_table::joe_kuo_2003;
  if (name == "2008") return sobol_table::joe_kuo_2008;
  fail("sobol - sobol_table_from_name - Error!\n",
       "  The direction-number table should be \"2003\" or \"2008\"\n",
       "  But this input value is TABLE = \"", name, "\"\n");
}

int sobol_table_dim_max(sobol_table table) {
  check_table(table);
  return table == sobol_table::joe_kuo_2003 ? SOBOL_DIM_MAX : SOBOL_2008_DIM_MAX;
}

// ---------------------------------------------------------------- sobol

struct sobol::state {
  sobol_table table;
  sobol_engine<std::uint32_t> engine;
  std::uint64_t index = 0;
  bool scrambled = false;
};

sobol::sobol(int dim, sobol_table table) : state_(new state{table, {}, 0, false}) {
  check_dim(VARIANT_32, dim, table);
  state_->engine.expand(table, dim, COLUMNS_32);
}

sobol::sobol(const sobol &other) : state_(new state(*other.state_)) {}
sobol::sobol(sobol &&other) noexcept = default;
sobol &sobol::operator=(const sobol &other) {
  if (this != &other) state_.reset(new state(*other.state_));
  return *this;
}
sobol &sobol::operator=(sobol &&other) noexcept = default;
sobol::~sobol() = default;

int sobol::dim() const { return state_->engine.dim(); }
sobol_table sobol::table() const { return state_->table; }
std::uint64_t sobol::index() const { return state_->index; }
std::uint64_t sobol::index_max() const { return index_limit(COLUMNS_32); }

void sobol::seek(std::uint64_t index) {
  check_seek(VARIANT_32, COLUMNS_32, index);
  state_->index = index;
}

void sobol::reset() { state_->index = 0; }

void sobol::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  state_->index = draw_points(state_->engine, VARIANT_32, state_->index, n, out, order, leap, to_double_32);
}

void sobol::draw(std::uint64_t n, float *out, layout order, std::uint64_t leap) {
  state_->index = draw_points(state_->engine, VARIANT_32, state_->index, n, out, order, leap, to_float_32);
}

void sobol::scramble(std::uint64_t seed) {
  sobol_engine<std::uint32_t> engine;
  engine.expand(state_->table, dim(), COLUMNS_32);
  scramble_engine(engine, seed);
  state_->engine = std::move(engine);
  state_->scrambled = true;
}

bool sobol::scrambled() const { return state_->scrambled; }

// ---------------------------------------------------------------- sobol64

struct sobol64::state {
  sobol_table table;
  sobol_engine<std::uint64_t> engine;
  std::uint64_t index = 0;
  bool scrambled = false;
};

sobol64::sobol64(int dim, sobol_table table) : state_(new state{table, {}, 0, false}) {
  check_dim(VARIANT_64, dim, table);
  state_->engine.expand(table, dim, COLUMNS_64);
}

sobol64::sobol64(const sobol64 &other) : state_(new state(*other.state_)) {}
sobol64::sobol64(sobol64 &&other) noexcept = default;
sobol64 &sobol64::operator=(const sobol64 &other) {
  if (this != &other) state_.reset(new state(*other.state_));
  return *this;
}
sobol64 &sobol64::operator=(sobol64 &&other) noexcept = default;
sobol64::~sobol64() = default;

int sobol64::dim() const { return state_->engine.dim(); }
sobol_table sobol64::table() const { return state_->table; }
std::uint64_t sobol64::index() const { return state_->index; }
std::uint64_t sobol64::index_max() const { return index_limit(COLUMNS_64); }

void sobol64::seek(std::uint64_t index) {
  check_seek(VARIANT_64, COLUMNS_64, index);
  state_->index = index;
}

void sobol64::reset() { state_->index = 0; }

void sobol64::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  state_->index = draw_points(state_->engine, VARIANT_64, state_->index, n, out, order, leap, to_double_64);
}

void sobol64::scramble(std::uint64_t seed) {
  sobol_engine<std::uint64_t> engine;
  engine.expand(state_->table, dim(), COLUMNS_64);
  scramble_engine(engine, seed);
  state_->engine = std::move(engine);
  state_->scrambled = true;
}

bool sobol64::scrambled() const { return state_->scrambled; }

}  // namespace ptseq
