// The column-major draws of the Sobol engine (sobol_engine_internal.h),
// each dimension's coordinates contiguous: dimension after dimension, or
// in tiles of consecutive points of one dimension walked in vectors.
#ifndef PTSEQ_SOBOL_SOBOL_ENGINE_COLUMN_DRAWS_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_ENGINE_COLUMN_DRAWS_INTERNAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "sobol/sobol_engine_internal.h"

namespace ptseq {

// Writes a run of consecutive Sobol points so that each dimension is finished, or advanced with a
// few neighbours, before the next begins. Without vectors, run_columns_tiled hands the whole draw
// to run_by_dimension; with them, it sends short draws to run_columns_across and longer ones, a
// dimension at a time, to walk_column. All paths start from point_ at index position_ and read
// directions_, whose columns must already be expanded because nothing here expands them. Each draw
// leaves point_ and position_ describing the same index.
template <typename Word>
template <typename Value, typename Convert>
void sobol_engine<Word>::run_by_dimension(std::uint64_t count, bool step_after, Value *out,
                                          std::uint64_t row_stride, std::uint64_t col_stride,
                                          Convert convert) {
  const std::uint64_t first = position_;
  // The number of XOR steps: with step_after the loops below never meet k == steps and step past
  // the last point; otherwise they break right after writing it.
  const std::uint64_t steps = step_after ? count : count - 1;
  const std::size_t dim = static_cast<std::size_t>(dim_);
  const Word *base = directions_.data();
  std::size_t i = 0;
  for (; i + GROUP <= dim; i += GROUP) {
    Word x[GROUP];
    Value *o[GROUP];
    for (std::size_t g = 0; g < GROUP; g++) {
      x[g] = point_[i + g];
      o[g] = out + (i + g) * col_stride;
    }
    for (std::uint64_t k = 0; k < count; k++) {
      for (std::size_t g = 0; g < GROUP; g++) o[g][k * row_stride] = convert(x[g]);
      if (k == steps) break;
      // Moving to index n takes column ctz(n): from first = 3 at k = 0, n = 4 selects column 2, at
      // base + 2 * dim + i.
      const Word *direction = base + static_cast<std::size_t>(sobol_trailing_zeros(first + k + 1)) * dim + i;
      for (std::size_t g = 0; g < GROUP; g++) x[g] ^= direction[g];
    }
    for (std::size_t g = 0; g < GROUP; g++) point_[i + g] = x[g];
  }
  for (; i < dim; i++) {
    Word x = point_[i];
    Value *o = out + i * col_stride;
    for (std::uint64_t k = 0; k < count; k++) {
      o[k * row_stride] = convert(x);
      if (k == steps) break;
      x ^= base[static_cast<std::size_t>(sobol_trailing_zeros(first + k + 1)) * dim + i];
    }
    point_[i] = x;
  }
  // Set only after the last dimension, since every dimension replays the same indices from first.
  position_ = first + steps;
}

template <typename Word>
template <typename Convert>
void sobol_engine<Word>::run_columns_tiled(std::uint64_t count, bool step_after, typename Convert::value *out,
                                           std::uint64_t col_stride) {
#ifdef PTSEQ_SOBOL_VECTORS
  if (count < COLUMN_POINTS_MIN) return run_columns_across<Convert>(count, step_after, out, col_stride);
  // With position_ = 13 and count = 100, lead is 5, base is 8 and tiles is (5 + 100 + 7) / 8 = 14.
  const std::uint64_t lead = position_ % COLUMN_TILE;
  const std::uint64_t base = position_ - lead;
  const std::uint64_t tiles = (lead + count + COLUMN_TILE - 1) / COLUMN_TILE;
  // The columns the steps read: below the bit length of the last tile's
  // index, or, for a few tiles, those found (each tile's columns are then
  // few beside the dimension's cost to prepare every one).
  std::uint64_t used = ~std::uint64_t{0} >> (64 - sobol_bit_length(base + (tiles - 1) * COLUMN_TILE));
  // For base 8 and 14 tiles the later tiles start at 16, 24, ..., 112, whose trailing zeros set
  // bits 3 to 6 of used.
  if (tiles <= FEW_COLUMN_TILES) {
    used = 0;
    for (std::uint64_t k = 1; k < tiles; k++)
      used |= std::uint64_t{1} << sobol_trailing_zeros(base + k * COLUMN_TILE);
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(dim_); i++)
    walk_column<Convert>(i, base, lead, count, used, out + i * col_stride);
  // walk_column leaves point_ and position_ alone, so each dimension starts from the same point;
  // the engine state moves once, after all of them.
  move_to(position_ + count - 1);
  if (step_after) step();
#else
  run_by_dimension(count, step_after, out, 1, col_stride, Convert());
#endif
}

#ifdef PTSEQ_SOBOL_VECTORS
template <typename Word>
template <typename Convert>
void sobol_engine<Word>::run_columns_across(std::uint64_t count, bool step_after,
                                            typename Convert::value *out, std::uint64_t col_stride) {
  using Value = typename Convert::value;
  const std::uint64_t first = position_;
  const std::uint64_t steps = step_after ? count : count - 1;
  const std::size_t dim = static_cast<std::size_t>(dim_);
  constexpr std::size_t lanes = Convert::LANES;
  constexpr std::size_t vectors = COLUMN_ACROSS / lanes;
  // Large enough because run_columns_tiled sends only counts below COLUMN_POINTS_MIN here, and
  // steps never exceeds count.
  std::size_t offsets[COLUMN_POINTS_MIN];
  for (std::uint64_t k = 0; k < steps; k++)
    offsets[k] = static_cast<std::size_t>(sobol_trailing_zeros(first + k + 1)) * dim;
  std::size_t i = 0;
  for (; i + COLUMN_ACROSS <= dim; i += COLUMN_ACROSS) {
    __m128i x[vectors];
    for (std::size_t v = 0; v < vectors; v++)
      x[v] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(point_.data() + i + v * lanes));
    Value *o = out + i * col_stride;
    for (std::uint64_t k = 0; k < count; k++) {
      // Neighbouring lanes belong to different output columns, so values are converted into this
      // buffer and then scattered col_stride apart.
      Value values[COLUMN_ACROSS];
      for (std::size_t v = 0; v < vectors; v++) Convert::put_numerators(values + v * lanes, x[v]);
      for (std::size_t g = 0; g < COLUMN_ACROSS; g++) o[g * col_stride + k] = values[g];
      if (k == steps) break;
      const Word *direction = directions_.data() + offsets[k] + i;
      for (std::size_t v = 0; v < vectors; v++)
        x[v] = _mm_xor_si128(x[v], _mm_loadu_si128(reinterpret_cast<const __m128i *>(direction + v * lanes)));
    }
    for (std::size_t v = 0; v < vectors; v++)
      _mm_storeu_si128(reinterpret_cast<__m128i *>(point_.data() + i + v * lanes), x[v]);
  }
  for (; i < dim; i++) {
    Word x = point_[i];
    Value *o = out + i * col_stride;
    for (std::uint64_t k = 0; k < count; k++) {
      o[k] = Convert::plain(x);
      if (k == steps) break;
      x ^= directions_[offsets[k] + i];
    }
    point_[i] = x;
  }
  position_ = first + steps;
}

// Builds the first tile from the running point, then reaches each later tile with one XOR per
// vector. Only the first and last tiles go through a buffer, which keeps lanes outside the draw
// from being written.
template <typename Word>
template <typename Convert>
void sobol_engine<Word>::walk_column(std::size_t i, std::uint64_t base, std::uint64_t lead,
                                     std::uint64_t count, std::uint64_t used, typename Convert::value *out) {
  using W = typename Convert::word;
  using Value = typename Convert::value;
  constexpr int lanes = Convert::LANES;
  constexpr int vectors = static_cast<int>(COLUMN_TILE) / lanes;
  constexpr int low = COLUMN_TILE_LOG;
  // The first tile, forward and backward from the running point: points
  // base + j and base + j + 1 differ by column ctz(j + 1).
  alignas(16) W first[COLUMN_TILE];
  first[lead] = Convert::walked(point_[i]);
  // base is a multiple of 8, so ctz(base + j) equals ctz(j) for j from 1 to 7. With lead = 5,
  // lanes 6 and 7 apply columns 1 and 0, and the backward loop fills lanes 4 to 0 with columns 0,
  // 2, 0, 1, 0.
  for (std::size_t j = lead + 1; j < COLUMN_TILE; j++)
    first[j] = first[j - 1] ^ Convert::walked(column(sobol_trailing_zeros(j))[i]);
  for (std::size_t j = lead; j-- > 0;)
    first[j] = first[j + 1] ^ Convert::walked(column(sobol_trailing_zeros(j + 1))[i]);
  __m128i change[64];
  // Tile starts are multiples of 8, so bits of used below 3 are never looked up and are cleared.
  // Entries of change for unset bits stay uninitialized, so used must cover every tile step.
  for (std::uint64_t rest = used >> low << low; rest != 0; rest &= rest - 1) {
    const int c = sobol_trailing_zeros(rest);
    // From index 8 to 16 the Gray codes 12 and 24 differ by 20, bits 4 and 2: column c = ctz(16) =
    // 4 and column low - 1 = 2.
    const W d = Convert::walked(column(c)[i] ^ column(low - 1)[i]);
    if constexpr (sizeof(W) == 4) {
      change[c] = _mm_set1_epi32(static_cast<int>(d));
    } else {
      change[c] = _mm_set1_epi64x(static_cast<long long>(d));
    }
  }
  __m128i x[vectors];
  for (int v = 0; v < vectors; v++)
    x[v] = _mm_load_si128(reinterpret_cast<const __m128i *>(first + v * lanes));
  // Lane j of tile k holds point base + k * COLUMN_TILE + j, written to
  // out[k * COLUMN_TILE + j - lead]; put_part writes lanes from ... to - 1
  // to o[0 ...].
  const std::uint64_t end = lead + count;
  const std::uint64_t tiles = (end + COLUMN_TILE - 1) / COLUMN_TILE;
  // Of the tile's vectors as they are (a copy, so that x stays in registers).
  struct tile_vectors {
    __m128i v[vectors];
  };
  auto put_part = [](tile_vectors t, Value *o, std::uint64_t from, std::uint64_t to) {
    Value values[COLUMN_TILE];
    for (int v = 0; v < vectors; v++) Convert::put(values + v * lanes, t.v[v]);
    for (std::uint64_t j = from; j < to; j++) o[j - from] = values[j];
  };
  auto vectors_of = [&x]() {
    tile_vectors t;
    for (int v = 0; v < vectors; v++) t.v[v] = x[v];
    return t;
  };
  put_part(vectors_of(), out, lead, std::min<std::uint64_t>(end, COLUMN_TILE));
  if (tiles < 2) return;
  std::uint64_t index = base;
  // With lead = 5 the first tile wrote lanes 5 to 7 to out[0 ... 2], so the next one starts at out
  // + 3.
  Value *o = out + (COLUMN_TILE - lead);
  // Stops before the last tile, as storing whole vectors there could run past the end of out.
  for (std::uint64_t k = 1; k + 1 < tiles; k++, o += COLUMN_TILE) {
    index += COLUMN_TILE;
    const __m128i d = change[sobol_trailing_zeros(index)];
    for (int v = 0; v < vectors; v++) {
      x[v] = _mm_xor_si128(x[v], d);
      Convert::put(o + v * lanes, x[v]);
    }
  }
  const __m128i d = change[sobol_trailing_zeros(index + COLUMN_TILE)];
  for (int v = 0; v < vectors; v++) x[v] = _mm_xor_si128(x[v], d);
  // Between 1 and 8 lanes remain: lead = 5 and count = 100 give 105 - 13 * 8 = 1, written to
  // out[99].
  put_part(vectors_of(), o, 0, end - (tiles - 1) * COLUMN_TILE);
}
#endif

}  // namespace ptseq

#endif
