// The Sobol engine: the whole state of one Sobol sequence (its direction
// table and a running point), shared by the process-wide modules and the
// objects. The construction is Sobol's (1967) in the Gray-code order of
// Antonov and Saleev, as implemented by Bratley and Fox (1988), with the
// primitive polynomials and initial direction numbers of Joe and Kuo (2003:
// 1111 dimensions; 2008: 21201), of TENOKONDA's tkrg-a-ap5 set (2024: 50000)
// or direction numbers of one's own in their layout (sobol_source); the optional randomization is a linear
// matrix scrambling with a digital shift (Matousek 1998, Owen 2003).
//
// Word is the cell type: 32 bits for B = 30 direction columns, 64 bits for
// B = 62. A coordinate is a B-bit numerator over 2^B, exact; the indices are
// 0 ... 2^B - 1, the point of index 2^B - 1 needing column B - 1 only.
//
// The point of index n is the exclusive OR of the direction columns selected
// by the set bits of the Gray code n ^ (n >> 1). Consecutive indices n and
// n + 1 differ in one bit of their Gray codes, the lowest set bit of n + 1,
// so the running point moves to the next index with one exclusive OR per
// coordinate; any other index is reached by exclusive-ORing the columns of
// the bits in which the two Gray codes differ. A walk up to index n reads
// the columns below the bit length of n only, so the objects expand the
// columns as their draws reach them (cover); the modules expand all.
#ifndef PTSEQ_SOBOL_SOBOL_ENGINE_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_ENGINE_INTERNAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "sobol/sobol.hpp"
#include "sobol/sobol_engine_columns_internal.h"
#include "sobol/sobol_engine_walk_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

// The number of trailing zero bits of x (x > 0).
inline int sobol_trailing_zeros(std::uint64_t x) { return __builtin_ctzll(x); }

// The number of bits of x: 0 for 0.
inline int sobol_bit_length(std::uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }

template <typename Word>
class sobol_engine {
 public:
  int dim() const { return dim_; }
  int columns() const { return columns_; }
  std::uint64_t position() const { return position_; }
  // Cell (row, col) (col below the expanded columns): the direction of bit
  // col + 1 of dimension row + 1.
  Word direction(int row, int col) const { return directions_[cell(row, col)]; }
  const Word *column(int col) const { return directions_.data() + cell(0, col); }

  // Rows 0 ... dim - 1 of table with `columns` direction numbers each, as
  // numerators over 2^columns: cell (r, j) = m_(j+1) * 2^(columns - 1 - j).
  // No column is expanded yet (see cover); the running point goes back to
  // index 0, unscrambled.
  void prepare(const sobol_source &table, int dim, int columns) {
    table_ = table;
    dim_ = dim;
    columns_ = columns;
    expanded_ = 0;
    directions_.clear();
    walk_columns_ = 0;
    scrambled_ = false;
    origin_.clear();
    reset();
  }

  // prepare, with every column expanded.
  void expand(const sobol_source &table, int dim, int columns) {
    prepare(table, dim, columns);
    expand_columns(columns);
  }

  // Expands the columns a walk up to index last reads (last < 2^columns()).
  void cover(std::uint64_t last) { expand_columns(sobol_bit_length(last)); }

  // From now on the directions are scrambled from seed (see
  // sobol_scramble_matrix), and index 0 is the digital shift. The expanded
  // columns are dropped and rebuilt as draws reach them.
  void scramble(std::uint64_t seed) {
    expanded_ = 0;
    directions_.clear();
    walk_columns_ = 0;
    scrambled_ = true;
    seed_ = seed;
    origin_.resize(static_cast<std::size_t>(dim_));
    for (int i = 0; i < dim_; i++) origin_[i] = sobol_scramble_shift<Word>(seed, i, columns_);
    reset();
  }

  // Replaces the table of the current rows by the unscaled initial values m_k
  // alone (column k - 1; zeros after them), keeping the running point and its
  // index: the table a refused start of a module leaves behind.
  void load_unexpanded(const sobol_source &table) {
    expanded_ = columns_;
    walk_columns_ = 0;
    directions_.assign(static_cast<std::size_t>(dim_) * static_cast<std::size_t>(columns_), 0);
    for (int r = 0; r < dim_; r++) {
      const int count = sobol_initial_count(table, r);
      for (int k = 0; k < count && k < columns_; k++)
        directions_[cell(r, k)] = static_cast<Word>(sobol_initial(table, r, k));
    }
  }

  // The running point goes to index 0.
  void reset() {
    if (origin_.empty()) {
      point_.assign(static_cast<std::size_t>(dim_), 0);
    } else {
      point_ = origin_;
    }
    position_ = 0;
  }

  // Brings the running point to index n: from the current index when n is
  // not below it, else from index 0. Every column the two Gray codes differ
  // in must be expanded (cover).
  void move_to(std::uint64_t n) {
    if (n == position_) return;
    if (n < position_) reset();
    const std::uint64_t changed = gray(position_) ^ gray(n);
    for (int col = 0; col < columns_; col++) {
      if ((changed >> col) & 1u) xor_column(col);
    }
    position_ = n;
  }

  // Coordinate i of the running point, as a numerator.
  Word running(int i) const { return point_[i]; }
  // The running point becomes point[0 ... dim() - 1], of index n: for a
  // caller that stepped a copy of it from here by emit_and_step's rule.
  void place(std::uint64_t n, const Word *point) {
    std::copy(point, point + dim_, point_.begin());
    position_ = n;
  }

  // Writes the running point through put(i, numerator) and moves it to the
  // next index.
  template <typename Put>
  void emit_and_step(Put put) {
    const Word *__restrict direction = column(sobol_trailing_zeros(position_ + 1));
    Word *__restrict point = point_.data();
    for (int i = 0; i < dim_; i++) {
      put(i, point[i]);
      point[i] ^= direction[i];
    }
    position_++;
  }

  // emit_single_and_step in one dimension (dim() == 1), where column c is
  // cell c, with nothing to set up for vectors.
  void emit_single_of_one_and_step(float *out, float scale) {
    Word *__restrict point = point_.data();
    const Word x = point[0];
    out[0] = sobol_single_clamped(static_cast<std::uint32_t>(x), scale);
    point[0] = x ^ directions_[static_cast<std::size_t>(sobol_trailing_zeros(position_ + 1))];
    position_++;
  }

  // emit_and_step with the single-precision coordinates of scale (see
  // sobol_single) written to out[0 ... dim - 1], four at a time, then two.
  void emit_single_and_step(float *out, float scale) {
    if (dim_ == 1) return emit_single_of_one_and_step(out, scale);
    emit_single_of_many_and_step(out, scale);
  }

  // emit_single_and_step in any dimension, without the case of one.
  void emit_single_of_many_and_step(float *out, float scale) {
    const int dim = dim_;
    Word *__restrict point = point_.data();
    const Word *__restrict direction = column(sobol_trailing_zeros(position_ + 1));
    int i = 0;
#ifdef PTSEQ_SOBOL_VECTORS
    if constexpr (sizeof(Word) == 4) {
      const __m128 factor = _mm_set1_ps(scale);
      for (; i + 4 <= dim; i += 4) {
        __m128i *p = reinterpret_cast<__m128i *>(point + i);
        const __m128i x = _mm_loadu_si128(p);
        _mm_storeu_ps(out + i, sobol_float_30::single(x, factor));
        _mm_storeu_si128(p,
                         _mm_xor_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i *>(direction + i))));
      }
      // Two more in the low half of a vector; every load of the point reads
      // what exactly one store of the previous call wrote.
      if (i + 2 <= dim) {
        __m128i *p = reinterpret_cast<__m128i *>(point + i);
        const __m128i x = _mm_loadl_epi64(p);
        _mm_storel_pi(reinterpret_cast<__m64 *>(out + i), sobol_float_30::single(x, factor));
        _mm_storel_epi64(p,
                         _mm_xor_si128(x, _mm_loadl_epi64(reinterpret_cast<const __m128i *>(direction + i))));
        i += 2;
      }
      for (; i < dim; i++) {
        const __m128i x = _mm_cvtsi32_si128(static_cast<int>(point[i]));
        _mm_store_ss(out + i, sobol_float_30::single(x, factor));
        point[i] ^= direction[i];
      }
    }
#endif
    for (; i < dim; i++) {
      out[i] = sobol_single(point[i], scale);
      point[i] ^= direction[i];
    }
    position_++;
  }

  // The count points of indices position(), position() + 1, ..., written
  // dimension after dimension: coordinate i of point k into
  // out[k * row_stride + i * col_stride], converted by convert. With
  // step_after the running point ends one past the last point, else on it
  // (count >= 1). Four dimensions at a time, so that four independent chains
  // of exclusive ORs overlap.
  template <typename Value, typename Convert>
  void run_by_dimension(std::uint64_t count, bool step_after, Value *out, std::uint64_t row_stride,
                        std::uint64_t col_stride, Convert convert);

  // The points of run_by_dimension with unit row stride (each dimension's
  // coordinates contiguous), with the same bytes, a tile of COLUMN_TILE
  // consecutive points of one dimension at a time, as vectors of walked
  // words, the first of index a multiple of the tile. From the tile at index
  // a to the tile at a + COLUMN_TILE every word of one dimension changes by
  // the same direction, columns log2(COLUMN_TILE) - 1 and c =
  // ctz(a + COLUMN_TILE) exclusive-ORed (see run_rows_tiled), so each step is
  // one exclusive OR of a vector holding that direction in every lane. The
  // first and last tiles may hold points outside the draw, which are not
  // written.
  template <typename Convert>
  void run_columns_tiled(std::uint64_t count, bool step_after, typename Convert::value *out,
                         std::uint64_t col_stride);

  // The short columns of run_columns_tiled: the walk of run_rows_fused,
  // COLUMN_ACROSS dimensions at a time in vectors, each value stored into
  // its own column (the dimensions left over one by one).
  template <typename Convert>
  void run_columns_across(std::uint64_t count, bool step_after, typename Convert::value *out,
                          std::uint64_t col_stride);

  // The count points that follow the running point (with step_first) or
  // start at it, point after point into out (row-major), converted by
  // Convert (a conversion of sobol_engine_walk_internal.h, whole vectors of
  // words at a time); the running point ends on the last. Each pass steps
  // the running point to the next index and writes it: the plain walk, and
  // the fastest for a few points.
  template <typename Value, typename Convert>
  void run_rows_fused(std::uint64_t count, bool step_first, Value *out, Convert convert) {
#ifdef PTSEQ_SOBOL_AVX512
    if constexpr (SOBOL_DOUBLE_62<Convert>) {
      if (sobol_avx512()) return run_rows_fused_avx512(count, step_first, out);
    }
#endif
    const std::size_t dim = static_cast<std::size_t>(dim_);
    Word *__restrict point = point_.data();
    std::uint64_t k = 0;
    if (!step_first) {
      for (std::size_t i = 0; i < dim; i++) out[i] = convert(point[i]);
      k = 1;
    }
    for (; k < count; k++) {
      const Word *__restrict direction = column(sobol_trailing_zeros(position_ + 1));
      Value *__restrict o = out + k * dim;
      std::size_t i = 0;
#ifdef PTSEQ_SOBOL_VECTORS
      {
        constexpr std::size_t lanes = Convert::LANES;
        for (; i + lanes <= dim; i += lanes) {
          __m128i *p = reinterpret_cast<__m128i *>(point + i);
          const __m128i x = _mm_xor_si128(_mm_loadu_si128(p),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(direction + i)));
          _mm_storeu_si128(p, x);
          Convert::put_numerators(o + i, x);
        }
      }
#endif
      for (; i < dim; i++) {
        const Word x = point[i] ^ direction[i];
        point[i] = x;
        o[i] = convert(x);
      }
      position_++;
    }
  }

#ifdef PTSEQ_SOBOL_AVX512
  // run_rows_fused of 62-bit doubles, eight coordinates a vector.
  void run_rows_fused_avx512(std::uint64_t count, bool step_first, double *out) {
    const std::size_t dim = static_cast<std::size_t>(dim_);
    std::uint64_t k = 0;
    if (!step_first) {
      sobol_convert_62_avx512(point_.data(), out, dim);
      k = 1;
    }
    for (; k < count; k++) {
      sobol_step_62_avx512(point_.data(), column(sobol_trailing_zeros(position_ + 1)), out + k * dim, dim);
      position_++;
    }
  }
#endif

  // The points of run_rows_fused, with the same bytes, by the walks of
  // sobol_engine_walk_internal.h. The state walked is a tile: tile_points()
  // consecutive points side by side (tile * dim words, a whole number of
  // vectors), the first of index a multiple of the tile. From the tile at
  // index a to the tile at a + tile every word changes by the same column
  // (the Gray codes of a + j and a + tile + j differ in bits log2(tile) - 1
  // and c = ctz(a + tile) alone), so each step is one exclusive OR per word
  // of the walk table, whose column c holds columns log2(tile) - 1 and c of
  // every dimension, repeated. A one-point tile of numerators walked as
  // they are walks the running point and the direction columns themselves.
  // The points before the first whole tile and after the last one go one by
  // one (run_rows_fused). Outputs of STREAM_BYTES or more are written a
  // block at a time past the caches.
  template <typename Convert>
  void run_rows_tiled(std::uint64_t count, bool step_first, typename Convert::value *out) {
#ifdef PTSEQ_SOBOL_AVX512
    if constexpr (std::is_same_v<Convert, sobol_double_62>) {
      if (sobol_avx512()) return run_rows_tiled<sobol_double_62_direct>(count, step_first, out);
    }
#endif
    using Value = typename Convert::value;
    const std::size_t dim = static_cast<std::size_t>(dim_);
    const std::uint64_t tile = tile_points<Convert>();
    const std::uint64_t head = std::min(count, (tile - (position_ + (step_first ? 1 : 0)) % tile) % tile);
    if (count - head < 2 * tile) return run_rows_fused(count, step_first, out, Convert());
    // A walk of walked words pays for its setup (the walked tile, the running
    // point moved afterwards) over enough points only.
    if (tile == 1 && !Convert::WALKED_AS_IS && count < WALKED_POINTS_MIN)
      return run_rows_fused(count, step_first, out, Convert());
    if (head > 0) {
      run_rows_fused(head, step_first, out, Convert());
      out += head * dim;
      count -= head;
      step_first = true;
    }
    if (step_first) step();
    const std::uint64_t base = position_;
    const std::size_t width = static_cast<std::size_t>(tile) * dim;
    const std::uint64_t tiles = count / tile;
    const bool direct = tile == 1 && Convert::WALKED_AS_IS;
    Word *state = point_.data();
    const Word *table = directions_.data();
    if (!direct) {
      fill_walk_table<Convert>(tile, sobol_bit_length(base + (tiles - 1) * tile));
      fill_tile<Convert>(tile);
      state = tile_state_.data();
      table = walk_table_.data();
    }
    convert_state<Convert>(state, out, width);
    const std::uint64_t block =
        std::clamp<std::uint64_t>(BLOCK_BYTES / (width * sizeof(Value)), MIN_BLOCK_STEPS, BLOCK_STEPS);
    const bool stream = count * dim * sizeof(Value) >= STREAM_BYTES;
    std::vector<Value> staging(stream ? block * width : 0);
    std::size_t offsets[BLOCK_STEPS];
    for (std::uint64_t k = 1; k < tiles;) {
      const std::uint64_t steps = std::min(block, tiles - k);
      for (std::uint64_t s = 0; s < steps; s++)
        offsets[s] = static_cast<std::size_t>(sobol_trailing_zeros(base + (k + s) * tile)) * width;
      Value *o = out + k * width;
      sobol_walk<Convert>(state, table, offsets, steps, stream ? staging.data() : o, width);
      if (stream) sobol_stream_copy(o, staging.data(), steps * width * sizeof(Value));
      k += steps;
    }
    if (stream) sobol_stream_end();
    if (!direct) move_to(base + tiles * tile - 1);
    position_ = base + tiles * tile - 1;
    if (count > tiles * tile) run_rows_fused(count - tiles * tile, true, out + tiles * width, Convert());
  }

  // The points of a tile of run_rows_tiled: 1 where the dimension fills
  // whole vectors, eight or more, else the fewest (a power of two) that do,
  // up to TILE_DIM_MAX dimensions; 1 past them, where the words left over
  // one by one are few beside the vectors. The vectors are those of the
  // walk: of SSE2, or of eight words in AVX-512.
  template <typename Convert>
  std::uint64_t tile_points() const {
    const std::size_t dim = static_cast<std::size_t>(dim_);
#ifdef PTSEQ_SOBOL_VECTORS
    std::size_t lanes = 16 / sizeof(Word);
#ifdef PTSEQ_SOBOL_AVX512
    if constexpr (std::is_same_v<Convert, sobol_double_62_direct>) {
      if (sobol_avx512()) lanes = TILE_LANES_AVX512;
    }
#endif
    if (dim >= TILE_DIM_MAX) return 1;
    std::uint64_t tile = 1;
    while ((tile * dim) % lanes != 0 || tile * dim < TILE_VECTORS_MIN * lanes) tile *= 2;
    return tile;
#else
    (void)dim;
    return 1;
#endif
  }

  // The count points of indices position(), position() + stride, ..., point
  // after point: coordinate i of point k through put(k, i, numerator). The
  // running point ends on the last point (count >= 1).
  template <typename Put>
  void run_by_point(std::uint64_t count, std::uint64_t stride, Put put) {
    for (std::uint64_t k = 0; k < count; k++) {
      if (k > 0) {
        if (stride == 1) {
          step();
        } else {
          move_to(position_ + stride);
        }
      }
      const Word *__restrict point = point_.data();
      for (int i = 0; i < dim_; i++) put(k, i, point[i]);
    }
  }

 private:
  static std::uint64_t gray(std::uint64_t n) { return n ^ (n >> 1); }

  std::size_t cell(int row, int col) const {
    return static_cast<std::size_t>(col) * static_cast<std::size_t>(dim_) + static_cast<std::size_t>(row);
  }

  void xor_column(int col) {
    const Word *__restrict direction = column(col);
    Word *__restrict point = point_.data();
    for (int i = 0; i < dim_; i++) point[i] ^= direction[i];
  }

  void step() {
    xor_column(sobol_trailing_zeros(position_ + 1));
    position_++;
  }

#ifdef PTSEQ_SOBOL_VECTORS
  // Dimension i + 1 of run_columns_tiled: the count points from the
  // running point's index base + lead (base a multiple of COLUMN_TILE, lead
  // below it) into out[0 ... count - 1], reading the columns of the set bits
  // of used (from bit log2(COLUMN_TILE) on).
  template <typename Convert>
  void walk_column(std::size_t i, std::uint64_t base, std::uint64_t lead, std::uint64_t count,
                   std::uint64_t used, typename Convert::value *out);
#endif

  // out[w] = the value of walked word state[w], w < width.
  template <typename Convert>
  static void convert_state(const Word *state, typename Convert::value *out, std::size_t width) {
#ifdef PTSEQ_SOBOL_AVX512
    if constexpr (std::is_same_v<Convert, sobol_double_62_direct>) {
      if (sobol_avx512()) return sobol_convert_62_avx512(state, out, width);
    }
#endif
    for (std::size_t w = 0; w < width; w++) out[w] = Convert::value_of(state[w]);
  }

  // The first tile of run_rows_tiled, walked, from the running point at
  // index a multiple of tile.
  template <typename Convert>
  void fill_tile(std::uint64_t tile) {
    const std::size_t dim = static_cast<std::size_t>(dim_);
    tile_state_.resize(static_cast<std::size_t>(tile) * dim);
    for (std::size_t i = 0; i < dim; i++) tile_state_[i] = Convert::walked(point_[i]);
    for (std::size_t j = 1; j < tile; j++) {
      const Word *direction = column(sobol_trailing_zeros(j));
      for (std::size_t i = 0; i < dim; i++)
        tile_state_[j * dim + i] = tile_state_[(j - 1) * dim + i] ^ Convert::walked(direction[i]);
    }
  }

  // The walk table of run_rows_tiled up to column top - 1, kept until the
  // columns change: column c (from log2(tile) on) holds columns
  // log2(tile) - 1 (none for one point) and c of every dimension, walked,
  // tile times over.
  template <typename Convert>
  void fill_walk_table(std::uint64_t tile, int top) {
    if (Convert::WALKED_AS_IS != walk_as_is_ || tile != walk_tile_) walk_columns_ = 0;
    walk_as_is_ = Convert::WALKED_AS_IS;
    walk_tile_ = tile;
    if (top <= walk_columns_) return;
    const std::size_t dim = static_cast<std::size_t>(dim_);
    const std::size_t width = static_cast<std::size_t>(tile) * dim;
    const int low = sobol_trailing_zeros(tile);
    walk_table_.resize(static_cast<std::size_t>(top) * width);
    for (int c = std::max(low, walk_columns_); c < top; c++) {
      const Word *direction = column(c);
      Word *row = walk_table_.data() + static_cast<std::size_t>(c) * width;
      for (std::size_t i = 0; i < dim; i++) {
        const Word change = low == 0 ? direction[i] : direction[i] ^ column(low - 1)[i];
        for (std::size_t j = 0; j < tile; j++) row[j * dim + i] = Convert::walked(change);
      }
    }
    walk_columns_ = top;
  }

  // Expands columns expanded_ ... up to at least count, growing at least
  // twofold so that a run of ever longer draws recomputes each row's
  // recurrence a few times only.
  void expand_columns(int count) {
    if (count <= expanded_) return;
    const int target = std::min(columns_, std::max({count, 2 * expanded_, MIN_COLUMNS}));
    directions_.resize(static_cast<std::size_t>(target) * static_cast<std::size_t>(dim_));
    std::vector<Word> m(static_cast<std::size_t>(target));
    std::vector<Word> rows;
    for (int r = 0; r < dim_; r++) {
      sobol_row_values(table_, r, m);
      if (scrambled_) sobol_scramble_matrix(seed_, r, columns_, rows);
      for (int j = expanded_; j < target; j++) {
        const Word v = m[j] << (columns_ - 1 - j);
        directions_[cell(r, j)] = scrambled_ ? sobol_scrambled(rows, v) : v;
      }
    }
    expanded_ = target;
  }

  // The fewest columns expanded at once.
  static constexpr int MIN_COLUMNS = 8;
  // Dimensions drawn together by run_by_dimension.
  static constexpr std::size_t GROUP = 4;
  // Consecutive points of one dimension walked together by
  // run_columns_tiled, and the fewest points for which it walks.
  static constexpr int COLUMN_TILE_LOG = 3;
  static constexpr std::uint64_t COLUMN_TILE = std::uint64_t{1} << COLUMN_TILE_LOG;
  static constexpr std::uint64_t COLUMN_POINTS_MIN = 64;
  // Dimensions walked together by run_columns_across.
  static constexpr std::size_t COLUMN_ACROSS = 8;
  // Tiles up to which run_columns_tiled prepares only the columns found.
  static constexpr std::uint64_t FEW_COLUMN_TILES = 64;
  // Bytes of output a walk of run_rows_tiled writes per block of steps, so
  // that the block stays in the first-level cache while each group of words
  // walks through it, and the most and fewest steps per block (long points
  // take a block of the second level, so that the groups load and store
  // their words seldom).
  static constexpr std::uint64_t BLOCK_BYTES = 16 * 1024;
  static constexpr std::uint64_t BLOCK_STEPS = 256;
  static constexpr std::uint64_t MIN_BLOCK_STEPS = 16;
  // The fewest vectors in a tile, and the words of an AVX-512 vector.
  static constexpr std::size_t TILE_VECTORS_MIN = 8;
  static constexpr std::size_t TILE_LANES_AVX512 = 8;
  // Dimensions from which a tile holds one point.
  static constexpr std::size_t TILE_DIM_MAX = 64;
  // Points from which a one-point tile of walked words pays for itself.
  static constexpr std::uint64_t WALKED_POINTS_MIN = 16;
  // Bytes of output from which run_rows_tiled writes past the caches.
  static constexpr std::uint64_t STREAM_BYTES = 16 << 20;

  sobol_source table_;
  int dim_ = 0;
  int columns_ = 0;
  // Columns 0 ... expanded_ - 1, column j of dimension i + 1 at
  // directions_[j * dim_ + i]: a step reads one contiguous column for all
  // dimensions.
  int expanded_ = 0;
  std::vector<Word> directions_;
  // The scrambling of the columns, and its seed.
  bool scrambled_ = false;
  std::uint64_t seed_ = 0;
  // Numerators of the point of index position_.
  std::vector<Word> point_;
  std::uint64_t position_ = 0;
  // Numerators of the point of index 0; empty for zero.
  std::vector<Word> origin_;
  // Of run_rows_tiled: the tile walked, and the walk table (column c at
  // walk_table_[c * width], width the tile's words) of the columns below
  // walk_columns_, 0 when the columns change, for tiles of walk_tile_
  // points of words walked as they are or not (walk_as_is_): 32-bit words
  // are walked as they are, 64-bit ones by sobol_double_62, or as they are
  // in tiles of whole AVX-512 vectors where the walks run in AVX-512.
  std::vector<Word> tile_state_;
  std::vector<Word> walk_table_;
  int walk_columns_ = 0;
  bool walk_as_is_ = true;
  std::uint64_t walk_tile_ = 0;
};

}  // namespace ptseq

// The column-major draws, defined apart.
#include "sobol/sobol_engine_column_draws_internal.h"

#endif
