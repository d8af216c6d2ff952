// The Niederreiter engine's bulk draws in bases above 2: one per layout of
// the matrices, each walking the points in blocks of the lowest counter
// digit (base 2: niederreiter_draw_binary.cpp).
#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "niederreiter/niederreiter_engine_internal.h"

namespace ptseq {

namespace {

// What a block of the lane draw reads (see nied_engine::draw_lanes).
struct lane_block_args {
  int dim, q;
  std::uint64_t p;
  std::size_t words;
  double scale;
  const std::uint64_t *lanes, *values, *bias, *carry_weight, *lane_block, *lane_block_sum;
  double *out;
  std::size_t point_stride, coordinate_stride;
};

// The carries of adding a column's lanes to the biased lanes, weighted:
// bit 7 of a lane of the sum is set exactly when that lane carries. No sum
// of two lanes passes 255, so adding word by word or byte by byte is the
// same; with SSE2 one byte mask gives the carries of two words.
template <int WORDS>
struct lane_carries {
  static constexpr int PAIRS = WORDS / 2;
#if defined(__SSE2__)
  __m128i pair[PAIRS > 0 ? PAIRS : 1];
  __m128i last;
  lane_carries() = default;
  lane_carries(const std::uint64_t *y, const std::uint64_t *bias) {
    for (int j = 0; j < PAIRS; ++j) pair[j] = _mm_add_epi8(load_pair(y + 2 * j), load_pair(bias + 2 * j));
    last = WORDS % 2 == 1 ? _mm_add_epi8(load_word(y + WORDS - 1), load_word(bias + WORDS - 1))
                          : _mm_setzero_si128();
  }
  static __m128i load_pair(const std::uint64_t *w) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(w));
  }
  static __m128i load_word(const std::uint64_t *w) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(w));
  }
  std::uint64_t operator()(const std::uint64_t *column, const std::uint64_t *carry_weight) const {
    std::uint64_t carry = 0;
#pragma GCC unroll 4
    for (int j = 0; j < PAIRS; ++j) {
      const __m128i sum =
          _mm_add_epi8(pair[j], _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + 2 * j)));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(sum));
      carry += carry_weight[2 * j * 256 + (mask & 255u)] + carry_weight[(2 * j + 1) * 256 + (mask >> 8)];
    }
    if (WORDS % 2 == 1) {
      const __m128i sum = _mm_add_epi8(last, load_word(column + WORDS - 1));
      carry += carry_weight[(WORDS - 1) * 256 + static_cast<unsigned>(_mm_movemask_epi8(sum))];
    }
    return carry;
  }
#else
  std::uint64_t word[WORDS];
  lane_carries() = default;
  lane_carries(const std::uint64_t *y, const std::uint64_t *bias) {
    for (int w = 0; w < WORDS; ++w) word[w] = y[w] + bias[w];
  }
  std::uint64_t operator()(const std::uint64_t *column, const std::uint64_t *carry_weight) const {
    std::uint64_t carry = 0;
#pragma GCC unroll 8
    for (int w = 0; w < WORDS; ++w) {
      const std::uint64_t h = ((word[w] + column[w]) >> 7) & 0x0101010101010101ull;
      carry += carry_weight[w * 256 + ((h * 0x0102040810204080ull) >> 56)];
    }
    return carry;
  }
#endif
};

// Any word count up to the most an object keeps, word by word.
template <>
struct lane_carries<0> {
  std::uint64_t biased[lane_words_of(2 * NIED_OBJECT_DIGIT_MAX)];
  std::size_t words;
  lane_carries(const std::uint64_t *y, const std::uint64_t *bias, std::size_t count) : words(count) {
    for (std::size_t w = 0; w < words; ++w) biased[w] = y[w] + bias[w];
  }
  std::uint64_t operator()(const std::uint64_t *column, const std::uint64_t *carry_weight) const {
    std::uint64_t carry = 0;
    for (std::size_t w = 0; w < words; ++w) {
      const std::uint64_t h = ((biased[w] + column[w]) >> 7) & 0x0101010101010101ull;
      carry += carry_weight[w * 256 + ((h * 0x0102040810204080ull) >> 56)];
    }
    return carry;
  }
};

// Points k ... k + run - 1 of a lane draw, WORDS lane words per dimension
// (0: a.words of them). With a fixed word count a dimension's biased lanes
// stay in registers for the whole block; the value is the same integer
// either way.
template <int WORDS>
lane_carries<WORDS> make_carries(const std::uint64_t *y, const std::uint64_t *bias, std::size_t) {
  return lane_carries<WORDS>(y, bias);
}
template <>
lane_carries<0> make_carries<0>(const std::uint64_t *y, const std::uint64_t *bias, std::size_t words) {
  return lane_carries<0>(y, bias, words);
}

template <int WORDS>
__attribute__((noinline)) void lane_points(const lane_block_args &a, std::uint64_t k, int run,
                                           const int *difference) {
  const std::size_t words = WORDS > 0 ? static_cast<std::size_t>(WORDS) : a.words;
  const std::uint64_t p = a.p;
  const double scale = a.scale;
  const std::uint64_t *carry_weight = a.carry_weight;
  const std::uint64_t *lane_block_sum = a.lane_block_sum;
  const std::size_t point_stride = a.point_stride;
  const std::size_t qs = static_cast<std::size_t>(a.q);
  if constexpr (WORDS > 0) {
    if (a.coordinate_stride == 1) {
      // Rows: point after point, each one's coordinates side by side, from
      // every dimension's biased lanes made once for the block.
      lane_carries<WORDS> held[NIED_DIM_MAX];
      for (int i = 0; i < a.dim; ++i)
        held[i] = make_carries<WORDS>(a.lanes + static_cast<std::size_t>(i) * words, a.bias, words);
      double *o = a.out + k * point_stride;
      for (int t = 0; t < run; ++t, o += point_stride) {
        const std::size_t d = static_cast<std::size_t>(difference[t]);
        const std::uint64_t *column = a.lane_block + d * words;
        const std::uint64_t *sum = lane_block_sum + d;
        for (int i = 0; i < a.dim; ++i, column += qs * words, sum += qs) {
          const std::uint64_t carry = held[i](column, carry_weight);
          // Unsigned arithmetic wraps; the value it keeps is exact.
          const std::uint64_t value = a.values[i] + *sum - p * carry;
          o[i] = static_cast<double>(static_cast<std::int64_t>(value)) * scale;
        }
      }
      return;
    }
  }
  for (int i = 0; i < a.dim; ++i) {
    // The lanes plus the bias: a lane of the sum with a column's lane
    // reaches bit 7 exactly when it carries.
    const lane_carries<WORDS> carries =
        make_carries<WORDS>(a.lanes + static_cast<std::size_t>(i) * words, a.bias, words);
    const std::uint64_t v = a.values[i];
    const std::size_t first = static_cast<std::size_t>(i) * qs;
    const std::uint64_t *block = a.lane_block + first * words;
    double *o = a.out + k * point_stride + i * a.coordinate_stride;
    for (int t = 0; t < run; ++t, o += point_stride) {
      const std::size_t d = static_cast<std::size_t>(difference[t]);
      const std::uint64_t carry = carries(block + d * words, carry_weight);
      // Unsigned arithmetic wraps; the value it keeps is exact.
      const std::uint64_t value = v + lane_block_sum[first + d] - p * carry;
      *o = static_cast<double>(static_cast<std::int64_t>(value)) * scale;
    }
  }
}

}  // namespace

// Digits in lanes, by blocks of counter digit 0: point a0 + t is the point
// of a0 plus (a0 + t - a0) times column 0, its value the current one plus
// that multiple's value less p times the weights of the lanes that carry.
void nied_engine::draw_lanes(std::uint64_t n, double *out, std::size_t point_stride,
                             std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const lane_block_args args{dim_,
                             field_->Q,
                             static_cast<std::uint64_t>(lane_modulus_),
                             static_cast<std::size_t>(lane_words_),
                             scale_,
                             lane_.data(),
                             value_.data(),
                             lane_bias_.data(),
                             lane_carry_.data(),
                             m.lane_block.data(),
                             m.lane_block_sum.data(),
                             out,
                             point_stride,
                             coordinate_stride};
  void (*points)(const lane_block_args &, std::uint64_t, int, const int *) = lane_points<0>;
  switch (lane_words_) {
    case 1:
      points = lane_points<1>;
      break;
    case 2:
      points = lane_points<2>;
      break;
    case 3:
      points = lane_points<3>;
      break;
    case 4:
      points = lane_points<4>;
      break;
    case 5:
      points = lane_points<5>;
      break;
    default:
      break;
  }
  const auto block = [points, &args](std::uint64_t k, int run, const int *difference) {
    points(args, k, run, difference);
  };
  walk_blocks(n, block,
              [this](int a0, int run) { move_counter(a0, run, [this](int r, int d) { step_lanes(r, d); }); });
}

// Sparse column 0, by blocks of counter digit 0: point a0 + t has the
// digits of point a0 plus (a0 + t - a0) times column 0, so its value is the
// rest of the value (the digits off column 0's group) plus one entry of the
// group's table (see nied_matrices). Both are integers below q^digits <=
// 2^53: the doubles are exact and their sum is the value itself. Between
// blocks, a step of counter digit 1 alone moves each dimension's key by its
// table and the other digits by column 1's remaining entries; every other
// step goes through the digits.
void nied_engine::draw_table(std::uint64_t n, double *out, std::size_t point_stride,
                             std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const int q = f.Q;
  const std::size_t qs = static_cast<std::size_t>(q);
  const double scale = scale_;
  const std::size_t digits = static_cast<std::size_t>(digits_);
  const std::uint64_t *weight = weight_.data();
  static const double zeros[Q_MAX] = {};  // the row of a group without entries
  std::vector<std::size_t> key(dim_);
  std::vector<std::uint64_t> rest(dim_);
  std::vector<double> base(dim_);
  std::vector<const double *> row(dim_);
  // The keys and rests from the digits and values, and back.
  const auto read_state = [&] {
    for (int i = 0; i < dim_; ++i) {
      const std::uint8_t *y = &digit_[static_cast<std::size_t>(i) * digits];
      const nied_matrices::block_group &group = m.block_groups[i];
      std::uint64_t r = value_[i];
      std::size_t k = 0;
      for (int c = 0; c < group.count; ++c) {
        const int j = group.digit[c];
        k = k * qs + y[j];
        r -= y[j] * weight[j];
      }
      key[i] = k;
      rest[i] = r;
    }
  };
  const std::size_t key_digits = static_cast<std::size_t>(m.block_key_digits);
  const auto write_state = [&] {
    for (int i = 0; i < dim_; ++i) {
      std::uint8_t *y = &digit_[static_cast<std::size_t>(i) * digits];
      const nied_matrices::block_group &group = m.block_groups[i];
      // The key's digits: the last group.count of its row.
      const std::uint8_t *decoded = &m.block_key_digit[(key[i] + 1) * key_digits - group.count];
      std::uint64_t v = rest[i];
      for (int c = 0; c < group.count; ++c) {
        const int j = group.digit[c];
        y[j] = decoded[c];
        v += y[j] * weight[j];
      }
      value_[i] = v;
    }
  };
  // What a block reads: each dimension's rest as a double and its row of
  // the group's table.
  const auto read_rows = [&] {
    for (int i = 0; i < dim_; ++i) {
      const nied_matrices::block_group &group = m.block_groups[i];
      base[i] = as_double(rest[i]);
      row[i] = group.count > 0 ? &m.block_table[group.table + key[i] * qs] : zeros;
    }
  };
  read_state();
  read_rows();
  // The dimensions without a table, drawn from their digits.
  const bool prime = f.P == q;
  std::vector<int> loose;
  for (int i = 0; i < dim_; ++i) {
    if (m.block_groups[i].count == nied_matrices::BLOCK_NONE) loose.push_back(i);
  }
  // Plain pointers for the steps of counter digit 1, which the byte stores
  // into the digits could otherwise alias.
  const nied_matrices::block_group *groups = m.block_groups.data();
  const std::uint16_t *block_next = m.block_next.data();
  const std::size_t step_count = static_cast<std::size_t>(m.block_step_count);
  const double *block_table = m.block_table.data();
  const std::uint8_t *outside_digit = m.block_outside_digit.data();
  const std::uint8_t *outside_code = m.block_outside_code.data();
  std::size_t *keys = key.data();
  std::uint64_t *rests = rest.data();
  double *bases = base.data();
  const double **rows = row.data();
  std::uint8_t *digit = digit_.data();
  const auto block = [&, out, point_stride, coordinate_stride, scale, bases, rows](std::uint64_t k, int run,
                                                                                   const int *difference) {
    double *block_out = out + k * point_stride;
    if (coordinate_stride == 1) {
      // Rows: each point's coordinates side by side, two points at a time
      // from each dimension's base and row.
      int t = 0;
      for (; t + 1 < run; t += 2, block_out += 2 * point_stride) {
        const int d = difference[t], e = difference[t + 1];
        double *second = block_out + point_stride;
        for (int i = 0; i < dim_; ++i) {
          const double b = bases[i];
          const double *r = rows[i];
          block_out[i] = (b + r[d]) * scale;
          second[i] = (b + r[e]) * scale;
        }
      }
      if (t < run) {
        const int d = difference[t];
        for (int i = 0; i < dim_; ++i) block_out[i] = (bases[i] + rows[i][d]) * scale;
      }
    } else {
      for (int i = 0; i < dim_; ++i) {
        double *o = block_out + i * coordinate_stride;
        for (int t = 0; t < run; ++t, o += point_stride) *o = (bases[i] + rows[i][difference[t]]) * scale;
      }
    }
    // Over the rows above: point t's value is the rest plus its digits on
    // column 0's entries, y_j + (a0 + t - a0) code_j.
    for (const int i : loose) {
      const std::uint8_t *y = digit + static_cast<std::size_t>(i) * digits;
      int count = 0;
      int held[NIED_OBJECT_DIGIT_MAX];
      int code[NIED_OBJECT_DIGIT_MAX];
      std::uint64_t weight_of[NIED_OBJECT_DIGIT_MAX];
      // Unsigned arithmetic wraps; the value it keeps is exact.
      std::uint64_t rest = rests[i];
      for (std::uint32_t e = m.column_start[i]; e < m.column_start[i + 1]; ++e, ++count) {
        const int j = m.column_digit[e];
        held[count] = y[j];
        code[count] = m.column_code[e];
        weight_of[count] = weight[j];
        rest -= static_cast<std::uint64_t>(held[count]) * weight_of[count];
      }
      // As draw_digits: every partial sum is an integer below q^digits <=
      // 2^53, so the sums are exact in doubles. In GF(q), q prime, the
      // difference is t and digit c is (y + code * t) mod q along one row
      // of the table.
      double sum[Q_MAX];
      for (int t = 0; t < run; ++t) sum[t] = as_double(rest);
      for (int c = 0; c < count; ++c) {
        const int *times = f.gf_mul[code[c]];
        const double w = as_double(weight_of[c]);
        if (prime) {
          for (int t = 0; t < run; ++t) {
            int u = held[c] + times[t];
            u -= u >= q ? q : 0;
            sum[t] += static_cast<double>(u) * w;
          }
        } else {
          const int *plus = f.gf_add[held[c]];
          for (int t = 0; t < run; ++t) sum[t] += static_cast<double>(plus[times[difference[t]]]) * w;
        }
      }
      double *o = out + k * point_stride + i * coordinate_stride;
      for (int t = 0; t < run; ++t, o += point_stride) *o = sum[t] * scale;
    }
  };
  const auto move = [&, q, qs, digits, weight, groups, block_next, step_count, block_table, outside_digit,
                     outside_code, keys, rests, bases, rows, digit](int a0, int run) {
    // Counter digit 0 moves to a0 + run, or wraps to 0 and carries.
    const int next = a0 + run < q ? a0 + run : 0;
    if (next == 0 && a0 == 0 && counter_[1] < q - 1) {
      // Counter digit 1 alone moves, by d.
      const int d = f.gf_sub[counter_[1] + 1][counter_[1]];
      ++counter_[1];
      const int *times_d = f.gf_mul[d];
      const std::size_t step_slot = static_cast<std::size_t>(m.block_step_slot[d]);
      const int dim = dim_;
      for (int i = 0; i < dim; ++i) {
        const nied_matrices::block_group &group = groups[i];
        const std::size_t moved =
            group.count > 0 ? block_next[group.next + keys[i] * step_count + step_slot] : 0;
        std::uint8_t *y = digit + static_cast<std::size_t>(i) * digits;
        std::uint64_t change = 0;
        for (std::uint32_t e = group.outside; e < group.outside_end; ++e) {
          const int j = outside_digit[e];
          const int old_digit = y[j];
          const int new_digit = f.gf_add[old_digit][times_d[outside_code[e]]];
          y[j] = static_cast<std::uint8_t>(new_digit);
          // Unsigned arithmetic wraps; the sum it keeps is exact.
          change +=
              (static_cast<std::uint64_t>(new_digit) - static_cast<std::uint64_t>(old_digit)) * weight[j];
        }
        const std::uint64_t r = rests[i] + change;
        keys[i] = moved;
        rests[i] = r;
        bases[i] = as_double(r);
        rows[i] = group.count > 0 ? block_table + group.table + moved * qs : zeros;
      }
      return;
    }
    write_state();
    move_counter(a0, run, [this](int r, int d) { step_digit(r, d); });
    read_state();
    read_rows();
  };
  walk_blocks(n, block, move);
  write_state();
}

void nied_engine::draw_xor(std::uint64_t n, double *out, std::size_t point_stride,
                           std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const int q = f.Q;
  const double scale = scale_;
  const auto block = [&, out, point_stride, coordinate_stride, q,
                      scale ](std::uint64_t k, int run, const int *difference) __attribute__((noinline)) {
    for (int i = 0; i < dim_; ++i) {
      const std::uint64_t v = value_[i];
      const std::uint64_t *column = &m.xor_block[static_cast<std::size_t>(i) * q];
      double *o = out + k * point_stride + i * coordinate_stride;
      for (int t = 0; t < run; ++t, o += point_stride) *o = as_double(v ^ column[difference[t]]) * scale;
    }
  };
  walk_blocks(n, block,
              [this](int a0, int run) { move_counter(a0, run, [this](int r, int d) { step_xor(r, d); }); });
}

void nied_engine::draw_run(std::uint64_t n, double *out, std::size_t point_stride,
                           std::size_t coordinate_stride) {
  if (n == 0) return;
  if (hold_) {
    point(out, coordinate_stride);
    step();
    out += point_stride;
    --n;
  }
  const std::uint64_t steps = index_ + n < index_end_ ? n : n - 1;
  if (field_->Q == 2) {
    draw_binary(n, steps, out, point_stride, coordinate_stride);
    return;
  }
  if (xor_) {
    draw_xor(n, out, point_stride, coordinate_stride);
    return;
  }
  if (table_) {
#ifdef PTSEQ_NIED_AVX2
    if (slot_runs_ && n >= SLOT_RUN_MIN) {
      draw_slot_run(n, out, point_stride, coordinate_stride);
      return;
    }
#endif
    draw_table(n, out, point_stride, coordinate_stride);
    return;
  }
#ifdef PTSEQ_NIED_AVX2
  if (slots_) {
    draw_slots(n, out, point_stride, coordinate_stride);
    return;
  }
#endif
  if (lanes_) {
    draw_lanes(n, out, point_stride, coordinate_stride);
    return;
  }
  draw_digits(n, out, point_stride, coordinate_stride);
}

// Other bases, by blocks of counter digit 0: within a block, point a0 + t
// differs from point a0 only on column 0's nonzero entries; the state moves
// once per block.
void nied_engine::draw_digits(std::uint64_t n, double *out, std::size_t point_stride,
                              std::size_t coordinate_stride) {
  const double scale = scale_;
  std::uint64_t *value = value_.data();
  const int dim = dim_;
  const gf_field &f = *field_;
  const int q = f.Q;
  const bool prime = f.P == q;
  const int(*add)[Q_MAX] = f.gf_add;
  const nied_matrices &m = *matrices_;
  const std::uint32_t *start = m.column_start.data();
  const std::size_t digits = static_cast<std::size_t>(digits_);
  const auto block = [&, out, point_stride, coordinate_stride, scale, value, dim, q, prime, add, start,
                      digits](std::uint64_t k, int run, const int *difference) {
    for (int i = 0; i < dim; ++i) {
      const std::uint8_t *y = &digit_[static_cast<std::size_t>(i) * digits];
      // The column's entries in locals, which the stores below cannot alias.
      int count = 0;
      int digit[NIED_OBJECT_DIGIT_MAX];
      int code[NIED_OBJECT_DIGIT_MAX];
      std::uint64_t weight[NIED_OBJECT_DIGIT_MAX];
      std::uint64_t rest = value[i];
      for (std::uint32_t e = start[i]; e < start[i + 1]; ++e, ++count) {
        const int j = m.column_digit[e];
        digit[count] = y[j];
        code[count] = m.column_code[e];
        weight[count] = weight_[j];
        rest -= digit[count] * weight[count];
      }
      double *o = out + k * point_stride + i * coordinate_stride;
      if (prime) {
        // In GF(q), q prime, the difference is t and digit c of point a0 + t
        // is (digit + code * t) mod q, code * t read along one row of the
        // table. The sums are kept in doubles: every partial sum is an
        // integer below q^digits <= 2^53, so each is exact and the result is
        // the integer value itself.
        double sum[Q_MAX];
        for (int t = 0; t < run; ++t) sum[t] = as_double(rest);
        for (int c = 0; c < count; ++c) {
          const int *times = f.gf_mul[code[c]];
          const int y = digit[c];
          const double w = as_double(weight[c]);
          for (int t = 0; t < run; ++t) {
            int u = y + times[t];
            u -= u >= q ? q : 0;
            sum[t] += static_cast<double>(u) * w;
          }
        }
        for (int t = 0; t < run; ++t, o += point_stride) *o = sum[t] * scale;
        continue;
      }
      for (int t = 0; t < run; ++t, o += point_stride) {
        const int *times = f.gf_mul[difference[t]];
        std::uint64_t v = rest;
        for (int c = 0; c < count; ++c) v += add[digit[c]][times[code[c]]] * weight[c];
        *o = as_double(v) * scale;
      }
    }
  };
  walk_blocks(n, block,
              [this](int a0, int run) { move_counter(a0, run, [this](int r, int d) { step_digit(r, d); }); });
}

}  // namespace ptseq
