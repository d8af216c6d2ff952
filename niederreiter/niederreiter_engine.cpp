// The Niederreiter engine's state: seek, the single step and its column
// updates, and scrambling.
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/counter_random_internal.h"
#include "niederreiter/niederreiter_engine_internal.h"

namespace ptseq {

nied_engine::nied_engine(std::shared_ptr<const gf_field> f, std::shared_ptr<const nied_matrices> m, int dim)
    : field_(std::move(f)),
      matrices_(std::move(m)),
      original_(matrices_),
      dim_(dim),
      digits_(matrices_->digits) {
  const std::uint64_t q = static_cast<std::uint64_t>(field_->Q);
  weight_.assign(digits_, 1);
  for (int j = digits_ - 2; j >= 0; --j) weight_[j] = weight_[j + 1] * q;
  index_end_ = weight_[0] * q;
  scale_ = 1.0 / static_cast<double>(index_end_);
  counter_.assign(digits_, 0);
  if (q != 2) digit_.assign(static_cast<std::size_t>(dim_) * digits_, 0);
  value_.assign(dim_, 0);
  choose_lanes();
  seek(0);
}

// The block tables pay while most dimensions have one (the others draw from
// their digits beside them). Lanes pay where column 0 is dense (as
// scrambling makes it): more than two nonzero entries per dimension for
// each lane word; the sparse columns are faster otherwise.
// Base 2: the block of binary_block_ in about 16 KB, from 8 points up.
void nied_engine::fill_binary_block() {
  binary_block_.clear();
  binary_block_points_ = 0;
  if (packed_carry_ == nullptr) return;
  constexpr std::uint64_t BLOCK_WORDS = 2048;
  std::uint64_t points = 8;
  while (2 * points * static_cast<std::uint64_t>(dim_) <= BLOCK_WORDS) points *= 2;
  const std::size_t dim = static_cast<std::size_t>(dim_);
  binary_block_.assign(static_cast<std::size_t>(points) * dim, 0);
  // Point j of the block is point j - 1 stepped by the carry of j.
  for (std::size_t j = 1; j < points; ++j) {
    const std::uint64_t *carry = packed_carry_ + static_cast<std::size_t>(__builtin_ctzll(j)) * carry_stride_;
    for (std::size_t i = 0; i < dim; ++i)
      binary_block_[j * dim + i] = binary_block_[(j - 1) * dim + i] ^ carry[i];
  }
  binary_block_points_ = points;
}

namespace {

// The bases whose slot draw is faster than their block tables' (measured
// with niederreiter_bench).
bool slots_beat_tables(int q) { return q == 3 || q == 5 || q == 7; }

}  // namespace

void nied_engine::choose_lanes() {
  const nied_matrices &m = *matrices_;
  xor_ = !m.xor_block.empty();
  int untabled = 0;
  for (int i = 0; i < dim_ && !m.block_groups.empty(); ++i)
    untabled += m.block_groups[i].count == nied_matrices::BLOCK_NONE ? 1 : 0;
  table_ = !m.block_groups.empty() && 2 * untabled <= dim_;
  const std::size_t column0_entries = m.column_start[dim_] - m.column_start[0];
  lanes_ = !table_ && m.lane_words > 0 && column0_entries > 2 * static_cast<std::size_t>(dim_) * m.lane_words;
  slots_ = slot_runs_ = false;
#ifdef PTSEQ_NIED_AVX2
  // The slots replace the lanes where the matrices have them, and serve the
  // block tables' long draws in the bases where they draw faster.
  slots_ = lanes_ && !m.slot_block.empty() && nied_avx2();
  if (slots_) lanes_ = false;
  slot_runs_ = table_ && slots_beat_tables(field_->Q) && !m.slot_block.empty() && nied_avx2();
#endif
  const bool slots = slots_ || slot_runs_;
  slot_.assign(slots ? static_cast<std::size_t>(dim_) * nied_matrices::SLOT_BYTES : 0, 0);
  slot_top_.assign(slots ? std::max<std::size_t>(dim_, nied_matrices::SLOT_TOP_PAD) : 0, 0);
  lane_words_ = lanes_ ? m.lane_words : 0;
  packed_carry_ = field_->Q == 2 ? m.packed_carry.data() : nullptr;
  carry_stride_ = static_cast<std::size_t>(m.dim);
  fill_binary_block();
  set_hold(hold_);
  lane_modulus_ = m.lane_modulus;
  lane_.assign(static_cast<std::size_t>(dim_) * lane_words_, 0);
  lane_bias_.assign(lane_words_, 0);
  lane_carry_.assign(static_cast<std::size_t>(lane_words_) * 256, 0);
  if (!lanes_) return;
  const int lanes = m.lane_split * digits_;
  const std::uint64_t p = static_cast<std::uint64_t>(m.lane_modulus);
  std::vector<std::uint64_t> lane_weight(lanes, 1);
  for (int s = lanes - 2; s >= 0; --s) lane_weight[s] = lane_weight[s + 1] * p;
  for (int s = 0; s < lanes; ++s) lane_bias_[s / 8] |= (128 - p) << (8 * (s % 8));
  for (int w = 0; w < lane_words_; ++w) {
    for (int b = 0; b < 256; ++b) {
      std::uint64_t sum = 0;
      for (int l = 0; l < 8 && 8 * w + l < lanes; ++l) {
        if ((b >> l) & 1) sum += lane_weight[8 * w + l];
      }
      lane_carry_[static_cast<std::size_t>(w) * 256 + b] = sum;
    }
  }
}

void nied_engine::set_hold(bool hold) {
  hold_ = hold;
  pass_end_ = packed_carry_ != nullptr && !hold && digits_ <= 52 ? index_end_ : 0;
}

void nied_engine::seek(std::uint64_t index) {
  if (index >= index_end_) {
    // The end: there is no point to compute.
    index_ = index_end_;
    set_hold(false);
    return;
  }
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const std::uint64_t q = static_cast<std::uint64_t>(f.Q);
  std::uint64_t rest = index;
  for (int r = 0; r < digits_; ++r, rest /= q) counter_[r] = static_cast<std::uint8_t>(rest % q);
  index_ = index;
  set_hold(false);
  if (q == 2) {
    for (int i = 0; i < dim_; ++i) {
      std::uint64_t word = 0;
      if (!shift_.empty()) {
        for (int j = 0; j < digits_; ++j) word |= std::uint64_t{shift_[i * digits_ + j]} << (digits_ - 1 - j);
      }
      for (int r = 0; r < digits_; ++r) {
        if (counter_[r] != 0) word ^= m.packed_column[static_cast<std::size_t>(r) * m.dim + i];
      }
      value_[i] = word;
    }
    return;
  }
  for (int i = 0; i < dim_; ++i) {
    std::uint8_t *y = &digit_[static_cast<std::size_t>(i) * digits_];
    if (shift_.empty()) {
      std::memset(y, 0, digits_);
    } else {
      std::memcpy(y, &shift_[static_cast<std::size_t>(i) * digits_], digits_);
    }
    for (int r = 0; r < digits_; ++r) {
      const int a = counter_[r];
      if (a == 0) continue;
      const std::size_t c = static_cast<std::size_t>(r) * m.dim + i;
      for (std::uint32_t k = m.column_start[c]; k < m.column_start[c + 1]; ++k) {
        std::uint8_t &digit = y[m.column_digit[k]];
        digit = static_cast<std::uint8_t>(f.gf_add[digit][f.gf_mul[m.column_code[k]][a]]);
      }
    }
    std::uint64_t v = 0;
    for (int j = 0; j < digits_; ++j) v += y[j] * weight_[j];
    value_[i] = v;
    if (lanes_) put_lanes(y, m, &lane_[static_cast<std::size_t>(i) * lane_words_]);
    if (slots_) put_slot(y, m, &slot_[static_cast<std::size_t>(i) * nied_matrices::SLOT_BYTES], slot_top_[i]);
  }
}

// Lane sums stay below 2 p - 1 < 128 - p + 128; a lane plus the bias
// reaches bit 7 exactly when it is p or more, and then p is taken off it.
void nied_engine::add_lanes(int i, const std::uint64_t *column, std::uint64_t sum) {
  std::uint64_t *y = &lane_[static_cast<std::size_t>(i) * lane_words_];
  const std::uint64_t q = static_cast<std::uint64_t>(lane_modulus_);
  std::uint64_t carry = 0;
  for (int w = 0; w < lane_words_; ++w) {
    const std::uint64_t s = y[w] + column[w];
    const std::uint64_t h = ((s + lane_bias_[w]) >> 7) & LANE_LOW_BITS;
    y[w] = s - h * q;
    carry += lane_carry_[static_cast<std::size_t>(w) * 256 + ((h * LANE_GATHER) >> 56)];
  }
  // Unsigned arithmetic wraps; the value it keeps is exact.
  value_[i] += sum - q * carry;
}

void nied_engine::advance(std::uint64_t count) {
  const std::uint64_t target = index_ + count;
  if (target >= index_end_) {
    index_ = target;
    return;
  }
  if (count > 4) {
    seek(target);
    return;
  }
  for (std::uint64_t k = 0; k < count; ++k) step();
}

// Adds d times column r of every dimension to the point's digits. The
// column's entries of dimensions 0 ... dim - 1 are one run of the sparse
// layout; every member is read into a local first, as the byte stores into
// the digits could otherwise alias them.
void nied_engine::step_digit(int r, int d) {
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const int(*add)[Q_MAX] = f.gf_add;
  // Multiplication is commutative: row d of the table is g -> g * d.
  const int *times_d = f.gf_mul[d];
  const std::size_t first = static_cast<std::size_t>(r) * m.dim;
  const std::uint32_t begin = m.column_start[first];
  const std::uint32_t end = m.column_start[first + dim_];
  const std::uint8_t *column_dim = m.column_dim.data();
  const std::uint8_t *column_digit = m.column_digit.data();
  const std::uint8_t *column_code = m.column_code.data();
  const std::uint64_t *weight = weight_.data();
  std::uint8_t *digit = digit_.data();
  std::uint64_t *value = value_.data();
  const std::size_t digits = static_cast<std::size_t>(digits_);
  for (std::uint32_t k = begin; k < end; ++k) {
    const std::size_t i = column_dim[k];
    const int j = column_digit[k];
    std::uint8_t &y = digit[i * digits + j];
    const int old_digit = y;
    const int new_digit = add[old_digit][times_d[column_code[k]]];
    y = static_cast<std::uint8_t>(new_digit);
    // Unsigned arithmetic wraps; the sum it keeps is exact.
    value[i] += (static_cast<std::uint64_t>(new_digit) - static_cast<std::uint64_t>(old_digit)) * weight[j];
  }
}

// In base 2 the counter digits that change are the trailing zeros of the
// new index and the packed carries add them at once; otherwise the counter
// moves by one through the layout in use.
void nied_engine::step_within() {
  ++index_;
  if (field_->Q == 2) {
    // Counter digits 0 ... r change, r the trailing zeros of the new index.
    const int r = __builtin_ctzll(index_);
    const std::uint64_t *carry = &matrices_->packed_carry[static_cast<std::size_t>(r) * matrices_->dim];
    for (int i = 0; i < dim_; ++i) value_[i] ^= carry[i];
    return;
  }
#ifdef PTSEQ_NIED_AVX2
  if (slots_) {
    move_counter(counter_[0], 1, [this](int r, int d) { step_slots(r, d); });
    values_from_slots();
    return;
  }
#endif
  move_counter(counter_[0], 1, [this](int r, int d) {
    if (xor_) {
      step_xor(r, d);
    } else if (lanes_) {
      step_lanes(r, d);
    } else {
      step_digit(r, d);
    }
  });
}

namespace {

// Adds to the lanes and values of dimensions 0 ... dim - 1 the columns at
// column + i * column_stride (values sum[i * sum_stride]), lane by lane
// modulo p as add_lanes does; WORDS lane words (0: words of them). With a
// fixed count the word loop unrolls.
template <int WORDS>
void add_lanes_all(std::uint64_t *lanes, std::uint64_t *values, int dim, std::size_t words,
                   const std::uint64_t *column, std::size_t column_stride, const std::uint64_t *sum,
                   std::size_t sum_stride, const std::uint64_t *bias, const std::uint64_t *carry_weight,
                   std::uint64_t p) {
  if (WORDS > 0) words = static_cast<std::size_t>(WORDS);
#if defined(__SSE2__)
  if constexpr (WORDS > 0) {
    // Two words at a time: a byte of the sum greater than p - 1 (no sum
    // passes 127) loses p, and its mask bit is the lane's carry.
    const __m128i below = _mm_set1_epi8(static_cast<char>(p - 1));
    const __m128i modulus = _mm_set1_epi8(static_cast<char>(p));
    for (int i = 0; i < dim; ++i, lanes += WORDS, column += column_stride, sum += sum_stride) {
      std::uint64_t carry = 0;
#pragma GCC unroll 4
      for (int w = 0; w < WORDS; w += 2) {
        const bool pair = w + 1 < WORDS;
        __m128i *at = reinterpret_cast<__m128i *>(lanes + w);
        const __m128i *from = reinterpret_cast<const __m128i *>(column + w);
        const __m128i s = pair ? _mm_add_epi8(_mm_loadu_si128(at), _mm_loadu_si128(from))
                               : _mm_add_epi8(_mm_loadl_epi64(at), _mm_loadl_epi64(from));
        const __m128i over = _mm_cmpgt_epi8(s, below);
        const __m128i reduced = _mm_sub_epi8(s, _mm_and_si128(over, modulus));
        if (pair) {
          _mm_storeu_si128(at, reduced);
        } else {
          _mm_storel_epi64(at, reduced);
        }
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(over));
        carry += carry_weight[w * 256 + (mask & 255u)];
        if (pair) carry += carry_weight[(w + 1) * 256 + (mask >> 8)];
      }
      // Unsigned arithmetic wraps; the value it keeps is exact.
      values[i] += *sum - p * carry;
    }
    return;
  }
#endif
  for (int i = 0; i < dim; ++i, lanes += words, column += column_stride, sum += sum_stride) {
    std::uint64_t carry = 0;
#pragma GCC unroll 8
    for (std::size_t w = 0; w < words; ++w) {
      const std::uint64_t s = lanes[w] + column[w];
      const std::uint64_t h = ((s + bias[w]) >> 7) & 0x0101010101010101ull;
      lanes[w] = s - h * p;
      carry += carry_weight[w * 256 + ((h * 0x0102040810204080ull) >> 56)];
    }
    // Unsigned arithmetic wraps; the value it keeps is exact.
    values[i] += *sum - p * carry;
  }
}

}  // namespace

// Adds d times column r of every dimension to the digits in lanes.
void nied_engine::step_lanes(int r, int d) {
  const nied_matrices &m = *matrices_;
  const std::size_t words = static_cast<std::size_t>(lane_words_);
  const bool next = r == 1 && !m.lane_next.empty();
  if (r == 0 || next || !m.lane_step.empty()) {
    // Column (0, i) or (1, i) times d, or column (r, i) of a prime field:
    // from the tables.
    const std::size_t q = static_cast<std::size_t>(field_->Q);
    const bool multiple = r == 0 || next;
    const std::size_t first = multiple ? static_cast<std::size_t>(d) : static_cast<std::size_t>(r) * m.dim;
    const std::size_t stride = multiple ? q : 1;
    const std::uint64_t *column = (r == 0 ? m.lane_block.data()
                                   : next ? m.lane_next.data()
                                          : m.lane_step.data()) +
                                  first * words;
    const std::uint64_t *sum = (r == 0 ? m.lane_block_sum.data()
                                : next ? m.lane_next_sum.data()
                                       : m.lane_step_sum.data()) +
                               first;
    auto add = add_lanes_all<0>;
    switch (lane_words_) {
      case 1:
        add = add_lanes_all<1>;
        break;
      case 2:
        add = add_lanes_all<2>;
        break;
      case 3:
        add = add_lanes_all<3>;
        break;
      case 4:
        add = add_lanes_all<4>;
        break;
      case 5:
        add = add_lanes_all<5>;
        break;
      default:
        break;
    }
    add(lane_.data(), value_.data(), dim_, words, column, stride * words, sum, stride, lane_bias_.data(),
        lane_carry_.data(), static_cast<std::uint64_t>(lane_modulus_));
    return;
  }
  std::uint64_t column[lane_words_of(2 * NIED_OBJECT_DIGIT_MAX)];
  for (int i = 0; i < dim_; ++i) {
    std::uint64_t sum = 0;
    lane_column(*field_, m, r, i, d, column, sum);
    add_lanes(i, column, sum);
  }
}

void nied_engine::step_xor(int r, int d) {
  const nied_matrices &m = *matrices_;
  const std::size_t q = static_cast<std::size_t>(field_->Q);
  const std::uint64_t *column = &m.xor_step[static_cast<std::size_t>(r) * m.dim * q + d];
  std::uint64_t *value = value_.data();
  for (int i = 0; i < dim_; ++i) value[i] ^= column[static_cast<std::size_t>(i) * q];
}

// q = 2^k > 2, by blocks of counter digit 0: point a0 + t is the point of

bool nied_engine::step() {
  set_hold(false);
  if (index_ + 1 == index_end_) {
    held_ = value_;
    seek(0);
    set_hold(true);
    return false;
  }
  step_within();
  return true;
}

void nied_engine::scramble(std::uint64_t seed) {
  const gf_field &f = *field_;
  const std::uint64_t q = static_cast<std::uint64_t>(f.Q);
  const nied_matrices &c = *original_;
  const std::size_t digits = static_cast<std::size_t>(digits_);
  auto m = std::make_shared<nied_matrices>();
  m->dim = dim_;
  m->digits = digits_;
  m->gen.assign(digits * dim_ * digits, 0);
  std::vector<std::uint8_t> shift(static_cast<std::size_t>(dim_) * digits);
  std::vector<int> lower(digits * digits);
  for (int i = 0; i < dim_; ++i) {
    counter_random matrix(seed, 2 * static_cast<std::uint64_t>(i));
    for (std::size_t j = 0; j < digits; ++j) {
      for (std::size_t k = 0; k < j; ++k) lower[j * digits + k] = static_cast<int>(matrix.below(q));
      lower[j * digits + j] = 1 + static_cast<int>(matrix.below(q - 1));
    }
    counter_random digital_shift(seed, 2 * static_cast<std::uint64_t>(i) + 1);
    for (std::size_t j = 0; j < digits; ++j)
      shift[i * digits + j] = static_cast<std::uint8_t>(digital_shift.below(q));
    // Column r of the new matrix: L times column r of the old one; in GF(2)
    // digit j is the parity of row j of L and the packed column.
    if (q == 2) {
      std::vector<std::uint64_t> row(digits, 0);
      for (std::size_t j = 0; j < digits; ++j) {
        for (std::size_t k = 0; k <= j; ++k)
          row[j] |= std::uint64_t(lower[j * digits + k]) << (digits - 1 - k);
      }
      for (std::size_t r = 0; r < digits; ++r) {
        const std::uint64_t old_column = c.packed_column[r * c.dim + i];
        std::uint8_t *new_column = &m->gen[(r * m->dim + i) * digits];
        for (std::size_t j = 0; j < digits; ++j) {
          new_column[j] = static_cast<std::uint8_t>(__builtin_parityll(row[j] & old_column));
        }
      }
      continue;
    }
    for (std::size_t r = 0; r < digits; ++r) {
      const std::uint8_t *old_column = &c.gen[(r * c.dim + i) * digits];
      std::uint8_t *new_column = &m->gen[(r * m->dim + i) * digits];
      for (std::size_t j = 0; j < digits; ++j) {
        int sum = 0;
        for (std::size_t k = 0; k <= j; ++k)
          sum = f.gf_add[sum][f.gf_mul[lower[j * digits + k]][old_column[k]]];
        new_column[j] = static_cast<std::uint8_t>(sum);
      }
    }
  }
  fill_layouts(f, *m);
  matrices_ = std::move(m);
  shift_ = std::move(shift);
  choose_lanes();
  if (index_ < index_end_) seek(index_);
}

}  // namespace ptseq
