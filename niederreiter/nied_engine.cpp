// The Niederreiter engine, its start, and the generator objects on it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "core/counter_random_internal.h"
#include "core/intutil.h"
#include "core/object_internal.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.hpp"
#include "niederreiter/niederreiter_internal.h"

namespace ptseq {

namespace {

// p * b over f, coefficients constant term first, both nonzero.
std::vector<int> times(const gf_field &f, const std::vector<int> &p, const std::vector<int> &b) {
  std::vector<int> c(p.size() + b.size() - 1, 0);
  for (std::size_t k = 0; k < b.size(); ++k) {
    for (std::size_t a = 0; a < p.size(); ++a) c[a + k] = f.gf_add[c[a + k]][f.gf_mul[p[a]][b[k]]];
  }
  return c;
}

// Column j of the generator matrix of one dimension from its polynomial p
// of degree e >= 1: output digits 0 ... e-1 come from p, e ... 2e-1 from
// p^2, and so on, each through the sequence s whose characteristic
// polynomial is that power, the window into s moving by one position per
// digit within a group. s is filled as far as the window reaches (e +
// digits entries); its leading entries do not depend on that length.
void fill_dimension(const gf_field &f, const gf_poly &poly, int i, nied_matrices &m) {
  const int e = poly.deg;
  const int digits = m.digits;
  const std::vector<int> p(poly.coef, poly.coef + e + 1);
  std::vector<int> b{1};
  std::vector<int> s(static_cast<std::size_t>(e + digits), 0);
  const int length = static_cast<int>(s.size());
  int u = 0;
  for (int j = 0; j < digits; ++j) {
    if (u == 0) {
      const int k = static_cast<int>(b.size()) - 1;
      b = times(f, p, b);
      const int deg = static_cast<int>(b.size()) - 1;
      for (int r = 0; r < k; ++r) s[r] = 0;
      for (int r = k; r < deg; ++r) s[r] = 1;
      // sum over h = 0 ... deg of b_h s[r + h] = 0, with b monic.
      for (int r = 0; r <= length - 1 - deg; ++r) {
        int t = 0;
        for (int h = 0; h < deg; ++h) t = f.gf_sub[t][f.gf_mul[b[h]][s[r + h]]];
        s[deg + r] = t;
      }
    }
    for (int r = 0; r < digits; ++r) {
      m.gen[(static_cast<std::size_t>(r) * m.dim + i) * digits + j] = static_cast<std::uint8_t>(s[u + r]);
    }
    if (++u == e) u = 0;
  }
}

// Digits in byte lanes, odd q = p^k whose addition is digit-wise modulo p
// on the base-p digits of the codes: output digit j spreads over lanes k j
// ... k j + k - 1 (its most significant base-p digit first), lane s in byte
// s % 8 of word s / 8; the lanes read as a base-p number are the value.
int lane_words_of(int lanes) { return (lanes + 7) / 8; }

void put_lanes(const std::uint8_t *codes, const nied_matrices &m, std::uint64_t *words) {
  const int p = m.lane_modulus, k = m.lane_split;
  for (int w = 0; w < m.lane_words; ++w) words[w] = 0;
  for (int j = 0; j < m.digits; ++j) {
    int code = codes[j];
    for (int l = 0; l < k; ++l, code /= p) {
      const int lane = k * j + (k - 1 - l);
      words[lane / 8] |= static_cast<std::uint64_t>(code % p) << (8 * (lane % 8));
    }
  }
}

std::uint64_t base_q_value(const std::uint8_t *codes, int digits, int q) {
  std::uint64_t v = 0;
  for (int j = 0; j < digits; ++j) v = v * static_cast<std::uint64_t>(q) + codes[j];
  return v;
}

// Whether f adds codes digit-wise modulo p (fields computed here do; a
// table file may number the elements otherwise).
bool adds_digitwise(const gf_field &f) {
  for (int a = 0; a < f.Q; ++a) {
    for (int b = 0; b < f.Q; ++b) {
      int sum = 0;
      for (int x = a, y = b, weight = 1; weight < f.Q; x /= f.P, y /= f.P, weight *= f.P) {
        sum += (x % f.P + y % f.P) % f.P * weight;
      }
      if (f.gf_add[a][b] != sum) return false;
    }
  }
  return true;
}

// Column (r, i) times d in lanes, and its value.
void lane_column(const gf_field &f, const nied_matrices &m, int r, int i, int d, std::uint64_t *words,
                 std::uint64_t &sum) {
  std::uint8_t multiple[NIED_OBJECT_DIGIT_MAX] = {};
  const std::uint8_t *column = &m.gen[(static_cast<std::size_t>(r) * m.dim + i) * m.digits];
  for (int j = 0; j < m.digits; ++j) multiple[j] = static_cast<std::uint8_t>(f.gf_mul[column[j]][d]);
  put_lanes(multiple, m, words);
  sum = base_q_value(multiple, m.digits, f.Q);
}

void fill_lanes(const gf_field &f, nied_matrices &m) {
  const int q = f.Q;
  m.lane_modulus = f.P;
  m.lane_split = 1;
  for (int power = f.P; power < q; power *= f.P) ++m.lane_split;
  const std::size_t words = static_cast<std::size_t>(lane_words_of(m.lane_split * m.digits));
  m.lane_words = static_cast<int>(words);
  // Every step of a counter digit modulo a prime adds its column once; in
  // other fields the multiple varies and is made when needed.
  const std::size_t columns = static_cast<std::size_t>(m.digits) * m.dim;
  m.lane_step.clear();
  m.lane_step_sum.clear();
  if (f.P == q) {
    m.lane_step.assign(columns * words, 0);
    m.lane_step_sum.assign(columns, 0);
    for (int r = 0; r < m.digits; ++r) {
      for (int i = 0; i < m.dim; ++i) {
        const std::size_t c = static_cast<std::size_t>(r) * m.dim + i;
        lane_column(f, m, r, i, 1, &m.lane_step[c * words], m.lane_step_sum[c]);
      }
    }
  }
  m.lane_block.assign(static_cast<std::size_t>(m.dim) * q * words, 0);
  m.lane_block_sum.assign(static_cast<std::size_t>(m.dim) * q, 0);
  for (int i = 0; i < m.dim; ++i) {
    for (int d = 0; d < q; ++d) {
      const std::size_t b = static_cast<std::size_t>(i) * q + d;
      lane_column(f, m, 0, i, d, &m.lane_block[b * words], m.lane_block_sum[b]);
    }
  }
}

// The sparse and packed layouts of m.gen.
// q = 2^k: column (r, i) times d with the codes side by side, k bits each,
// the most significant digit highest: its value as a base-q number.
std::uint64_t xor_column(const gf_field &f, const nied_matrices &m, int r, int i, int d) {
  const std::uint8_t *column = &m.gen[(static_cast<std::size_t>(r) * m.dim + i) * m.digits];
  std::uint64_t word = 0;
  for (int j = 0; j < m.digits; ++j) {
    word = word * static_cast<std::uint64_t>(f.Q) + static_cast<std::uint64_t>(f.gf_mul[column[j]][d]);
  }
  return word;
}

// The block draw's tables of column 0 (see nied_matrices): a table holds
// at most BLOCK_TABLE_ENTRIES, all of them together BLOCK_TABLES_ENTRIES.
constexpr std::size_t BLOCK_TABLE_ENTRIES = 4096;
constexpr std::size_t BLOCK_TABLES_ENTRIES = std::size_t{1} << 18;

void fill_block_tables(const gf_field &f, nied_matrices &m) {
  const std::size_t q = static_cast<std::size_t>(f.Q);
  std::vector<std::uint64_t> weight(m.digits, 1);
  for (int j = m.digits - 2; j >= 0; --j) weight[j] = weight[j + 1] * q;
  int most = 0;
  for (std::size_t size = q * q; size <= BLOCK_TABLE_ENTRIES && most < nied_matrices::BLOCK_GROUP_DIGITS_MAX;
       size *= q) {
    ++most;
  }
  m.block_groups.assign(m.dim, {});
  m.block_key_digits = most;
  std::size_t all_keys = 1;
  for (int c = 0; c < most; ++c) all_keys *= q;
  m.block_key_digit.assign(all_keys * static_cast<std::size_t>(most), 0);
  for (std::size_t key = 0; key < all_keys; ++key) {
    std::size_t rest = key;
    for (int c = most - 1; c >= 0; --c, rest /= q)
      m.block_key_digit[key * static_cast<std::size_t>(most) + static_cast<std::size_t>(c)] =
          static_cast<std::uint8_t>(rest % q);
  }
  m.block_next.clear();
  // The differences a step of counter digit 1 alone makes.
  std::vector<int> steps;
  m.block_step_slot.assign(q, -1);
  for (std::size_t c = 0; c + 1 < q; ++c) {
    const int d = f.gf_sub[c + 1][c];
    if (m.block_step_slot[d] >= 0) continue;
    m.block_step_slot[d] = static_cast<int>(steps.size());
    steps.push_back(d);
  }
  m.block_step_count = static_cast<int>(steps.size());
  m.block_outside_digit.clear();
  m.block_outside_code.clear();
  // A table's entries are fixed by its digits and codes.
  std::map<std::vector<int>, std::uint32_t> made, made_next;
  for (int i = 0; i < m.dim; ++i) {
    nied_matrices::block_group &group = m.block_groups[i];
    const std::uint32_t first = m.column_start[i];
    group.count = static_cast<int>(m.column_start[i + 1] - first);
    if (group.count > most || m.digits < 2) {
      group.count = nied_matrices::BLOCK_NONE;
      continue;
    }
    std::size_t keys = 1;
    for (int c = 0; c < group.count; ++c) keys *= q;
    // Column 1: its codes on the group's digits, and its other entries.
    const std::uint8_t *column1 = &m.gen[(static_cast<std::size_t>(m.dim) + i) * m.digits];
    std::vector<int> content, content_next;
    for (int c = 0; c < group.count; ++c) {
      group.digit[c] = m.column_digit[first + c];
      content.push_back(m.column_digit[first + c]);
      content.push_back(m.column_code[first + c]);
      content_next.push_back(m.column_digit[first + c]);
      content_next.push_back(column1[group.digit[c]]);
    }
    group.outside = static_cast<std::uint32_t>(m.block_outside_digit.size());
    for (int j = 0; j < m.digits; ++j) {
      if (column1[j] == 0 ||
          std::find(group.digit, group.digit + group.count, j) != group.digit + group.count)
        continue;
      m.block_outside_digit.push_back(static_cast<std::uint8_t>(j));
      m.block_outside_code.push_back(column1[j]);
    }
    group.outside_end = static_cast<std::uint32_t>(m.block_outside_digit.size());
    const auto found_next = made_next.find(content_next);
    if (found_next != made_next.end()) {
      group.next = found_next->second;
    } else {
      group.next = static_cast<std::uint32_t>(m.block_next.size());
      made_next.emplace(content_next, group.next);
      for (std::size_t key = 0; key < keys; ++key) {
        for (const int d : steps) {
          std::size_t moved = 0, rest = key, power = 1;
          for (int c = group.count - 1; c >= 0; --c, rest /= q, power *= q) {
            const std::size_t y = rest % q;
            moved += static_cast<std::size_t>(f.gf_add[y][f.gf_mul[d][column1[group.digit[c]]]]) * power;
          }
          m.block_next.push_back(static_cast<std::uint16_t>(moved));
        }
      }
    }
    const auto found = made.find(content);
    if (found != made.end()) {
      group.table = found->second;
      continue;
    }
    if (m.block_table.size() + keys * q > BLOCK_TABLES_ENTRIES) {
      m.block_groups.clear();
      m.block_table.clear();
      m.block_next.clear();
      return;
    }
    group.table = static_cast<std::uint32_t>(m.block_table.size());
    made.emplace(content, group.table);
    for (std::size_t key = 0; key < keys; ++key) {
      for (std::size_t d = 0; d < q; ++d) {
        // The key's digits, the group's first one most significant.
        std::uint64_t sum = 0;
        std::size_t rest = key;
        for (int c = group.count - 1; c >= 0; --c, rest /= q) {
          const std::size_t y = rest % q;
          const int code = m.column_code[first + c];
          sum += static_cast<std::uint64_t>(f.gf_add[y][f.gf_mul[d][code]]) * weight[group.digit[c]];
        }
        m.block_table.push_back(static_cast<double>(sum));
      }
    }
  }
}

void fill_layouts(const gf_field &f, nied_matrices &m) {
  const int q = f.Q;
  const int digits = m.digits;
  const std::size_t columns = static_cast<std::size_t>(digits) * m.dim;
  m.column_start.assign(columns + 1, 0);
  m.column_dim.clear();
  m.column_digit.clear();
  m.column_code.clear();
  for (std::size_t c = 0; c < columns; ++c) {
    m.column_start[c] = static_cast<std::uint32_t>(m.column_digit.size());
    for (int j = 0; j < digits; ++j) {
      const std::uint8_t code = m.gen[c * digits + j];
      if (code == 0) continue;
      m.column_dim.push_back(static_cast<std::uint8_t>(c % m.dim));
      m.column_digit.push_back(static_cast<std::uint8_t>(j));
      m.column_code.push_back(code);
    }
  }
  m.column_start[columns] = static_cast<std::uint32_t>(m.column_digit.size());
  m.packed_column.clear();
  m.packed_carry.clear();
  m.lane_words = 0;
  m.xor_block.clear();
  if (q % 2 == 1 && adds_digitwise(f)) fill_lanes(f, m);
  if (q % 2 == 0 && q > 2 && adds_digitwise(f)) {
    m.xor_block.assign(static_cast<std::size_t>(m.dim) * q, 0);
    for (int i = 0; i < m.dim; ++i) {
      for (int d = 0; d < q; ++d)
        m.xor_block[static_cast<std::size_t>(i) * q + d] = xor_column(f, m, 0, i, d);
    }
  }
  m.block_groups.clear();
  m.block_table.clear();
  m.block_next.clear();
  m.block_key_digit.clear();
  if (q != 2 && m.xor_block.empty()) fill_block_tables(f, m);
  if (q != 2) return;
  m.packed_column.assign(columns, 0);
  m.packed_carry.assign(columns, 0);
  for (std::size_t c = 0; c < columns; ++c) {
    std::uint64_t word = 0;
    for (int j = 0; j < digits; ++j)
      word |= static_cast<std::uint64_t>(m.gen[c * digits + j]) << (digits - 1 - j);
    m.packed_column[c] = word;
  }
  for (int r = 0; r < digits; ++r) {
    for (int i = 0; i < m.dim; ++i) {
      const std::size_t c = static_cast<std::size_t>(r) * m.dim + i;
      m.packed_carry[c] = m.packed_column[c] ^ (r > 0 ? m.packed_carry[c - m.dim] : 0);
    }
  }
}

// Base-q digits an object keeps: the most with q^digits <= 2^53, so that a
// 64-bit index addresses every point and every coordinate is exact.
int object_digits(int q) {
  int digits = 0;
  for (std::uint64_t power = q; power <= (std::uint64_t{1} << 53); power *= static_cast<std::uint64_t>(q)) {
    ++digits;
  }
  return digits;
}

// The module's digit count: Q^digits - 1 fits a 32-bit signed integer.
int module_digits(int q) {
  int fitting = static_cast<int>(std::log(std::pow(2.0, 31.0) - 1.0) / std::log(static_cast<double>(q)));
  return i4_min(NIED_DIGIT_MAX, fitting);
}

// The matrices of every dimension for each order, computed in memory once
// and shared.
std::shared_ptr<const nied_matrices> matrices_in_memory(int q) {
  static std::once_flag once[Q_MAX + 1];
  static std::shared_ptr<const nied_matrices> made[Q_MAX + 1];
  std::call_once(once[q], [q] {
    const computed_tables &t = tables_in_memory(q);
    made[q] = build_matrices(t.field, t.polynomials, NIED_DIM_MAX, object_digits(q));
  });
  return made[q];
}

std::shared_ptr<const gf_field> field_in_memory(int q) {
  static std::once_flag once[Q_MAX + 1];
  static std::shared_ptr<const gf_field> made[Q_MAX + 1];
  std::call_once(once[q], [q] { made[q] = std::make_shared<const gf_field>(tables_in_memory(q).field); });
  return made[q];
}

}  // namespace

std::shared_ptr<const nied_matrices> build_matrices(const gf_field &f, const std::vector<gf_poly> &polys,
                                                    int dim, int digits) {
  auto m = std::make_shared<nied_matrices>();
  m->dim = dim;
  m->digits = digits;
  m->gen.assign(static_cast<std::size_t>(digits) * dim * digits, 0);
  for (int i = 0; i < dim; ++i) fill_dimension(f, polys[i], i, *m);
  fill_layouts(f, *m);
  return m;
}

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

// Lanes pay where column 0 is dense (as scrambling makes it): more than two
// nonzero entries per dimension for each lane word; the sparse columns are
// faster otherwise.
void nied_engine::choose_lanes() {
  const nied_matrices &m = *matrices_;
  xor_ = !m.xor_block.empty();
  table_ = !m.block_groups.empty();
  for (int i = 0; table_ && i < dim_; ++i) table_ = m.block_groups[i].count != nied_matrices::BLOCK_NONE;
  const std::size_t column0_entries = m.column_start[dim_] - m.column_start[0];
  lanes_ = !table_ && m.lane_words > 0 && column0_entries > 2 * static_cast<std::size_t>(dim_) * m.lane_words;
  lane_words_ = lanes_ ? m.lane_words : 0;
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

void nied_engine::seek(std::uint64_t index) {
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const std::uint64_t q = static_cast<std::uint64_t>(f.Q);
  std::uint64_t rest = index;
  for (int r = 0; r < digits_; ++r, rest /= q) counter_[r] = static_cast<std::uint8_t>(rest % q);
  index_ = index;
  hold_ = false;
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
  }
}

namespace {

constexpr std::uint64_t LANE_LOW_BITS = 0x0101010101010101ull;
// Gathers bit 0 of each lane (bit 8 l) into bit l of the top byte.
constexpr std::uint64_t LANE_GATHER = 0x0102040810204080ull;

}  // namespace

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

std::uint64_t nied_engine::carried(const std::uint64_t *y, const std::uint64_t *column) const {
  std::uint64_t carry = 0;
  for (int w = 0; w < lane_words_; ++w) {
    const std::uint64_t h = ((y[w] + column[w] + lane_bias_[w]) >> 7) & LANE_LOW_BITS;
    carry += lane_carry_[static_cast<std::size_t>(w) * 256 + ((h * LANE_GATHER) >> 56)];
  }
  return carry;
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

// Moves the counter past a block of run points from digit 0 = a0 (run <=
// q - a0): digit 0 becomes a0 + run, or 0 with a carry into the digits above;
// step(r, d) adds d times column r to the point's state.
template <typename Step>
void nied_engine::move_counter(int a0, int run, Step step) {
  const gf_field &f = *field_;
  const int q = f.Q;
  const int next = a0 + run < q ? a0 + run : 0;
  counter_[0] = static_cast<std::uint8_t>(next);
  const int d0 = f.gf_sub[next][a0];
  if (d0 != 0) step(0, d0);
  for (int r = 1; next == 0 && r < digits_; ++r) {
    const int old_digit = counter_[r];
    const int new_digit = old_digit < q - 1 ? old_digit + 1 : 0;
    counter_[r] = static_cast<std::uint8_t>(new_digit);
    step(r, f.gf_sub[new_digit][old_digit]);
    if (new_digit != 0) break;
  }
}

// Digits in lanes, by blocks of counter digit 0: point a0 + t is the point
// of a0 plus (a0 + t - a0) times column 0, its value the current one plus
// that multiple's value less p times the weights of the lanes that carry.
void nied_engine::step_within() {
  ++index_;
  if (field_->Q == 2) {
    // Counter digits 0 ... r change, r the trailing zeros of the new index.
    const int r = __builtin_ctzll(index_);
    const std::uint64_t *carry = &matrices_->packed_carry[static_cast<std::size_t>(r) * matrices_->dim];
    for (int i = 0; i < dim_; ++i) value_[i] ^= carry[i];
    return;
  }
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

// Adds d times column r of every dimension to the digits in lanes.
void nied_engine::step_lanes(int r, int d) {
  const nied_matrices &m = *matrices_;
  const std::size_t words = static_cast<std::size_t>(lane_words_);
  std::uint64_t column[lane_words_of(2 * NIED_OBJECT_DIGIT_MAX)];
  for (int i = 0; i < dim_; ++i) {
    if (r == 0) {
      const std::size_t b = static_cast<std::size_t>(i) * field_->Q + d;
      add_lanes(i, &m.lane_block[b * words], m.lane_block_sum[b]);
    } else if (!m.lane_step.empty()) {
      const std::size_t c = static_cast<std::size_t>(r) * m.dim + i;
      add_lanes(i, &m.lane_step[c * words], m.lane_step_sum[c]);
    } else {
      std::uint64_t sum = 0;
      lane_column(*field_, m, r, i, d, column, sum);
      add_lanes(i, column, sum);
    }
  }
}

void nied_engine::draw_lanes(std::uint64_t n, double *out, std::size_t point_stride,
                             std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const int q = f.Q;
  const std::uint64_t p = static_cast<std::uint64_t>(lane_modulus_);
  const std::size_t words = static_cast<std::size_t>(lane_words_);
  const double scale = scale_;
  std::uint64_t k = 0;
  while (k < n) {
    const int a0 = counter_[0];
    const int run = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(q - a0), n - k));
    int difference[Q_MAX];
    for (int t = 0; t < run; ++t) difference[t] = f.gf_sub[a0 + t][a0];
    for (int i = 0; i < dim_; ++i) {
      const std::uint64_t *y = &lane_[static_cast<std::size_t>(i) * words];
      const std::uint64_t v = value_[i];
      const std::size_t block = static_cast<std::size_t>(i) * q;
      double *o = out + k * point_stride + i * coordinate_stride;
      for (int t = 0; t < run; ++t, o += point_stride) {
        const std::size_t b = block + difference[t];
        const std::uint64_t carry = carried(y, &m.lane_block[b * words]);
        *o = as_double(v + m.lane_block_sum[b] - p * carry) * scale;
      }
    }
    k += static_cast<std::uint64_t>(run);
    index_ += static_cast<std::uint64_t>(run);
    if (index_ >= index_end_) break;
    move_counter(a0, run, [this](int r, int d) { step_lanes(r, d); });
  }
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
  std::uint64_t k = 0;
  while (k < n) {
    const int a0 = counter_[0];
    const int run = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(q - a0), n - k));
    int difference[Q_MAX];
    for (int t = 0; t < run; ++t) difference[t] = f.gf_sub[a0 + t][a0];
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
        for (int t = 0; t < run; ++t, o += point_stride) *o = (base[i] + row[i][difference[t]]) * scale;
      }
    }
    k += static_cast<std::uint64_t>(run);
    index_ += static_cast<std::uint64_t>(run);
    if (index_ >= index_end_) break;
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
        const std::size_t moved = block_next[group.next + keys[i] * step_count + step_slot];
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
      continue;
    }
    write_state();
    move_counter(a0, run, [this](int r, int d) { step_digit(r, d); });
    read_state();
    read_rows();
  }
  write_state();
}

void nied_engine::step_xor(int r, int d) {
  const nied_matrices &m = *matrices_;
  for (int i = 0; i < dim_; ++i) {
    value_[i] ^=
        r == 0 ? m.xor_block[static_cast<std::size_t>(i) * field_->Q + d] : xor_column(*field_, m, r, i, d);
  }
}

// q = 2^k > 2, by blocks of counter digit 0: point a0 + t is the point of
// a0 plus (a0 + t - a0) times column 0, one exclusive or per coordinate.
void nied_engine::draw_xor(std::uint64_t n, double *out, std::size_t point_stride,
                           std::size_t coordinate_stride) {
  const nied_matrices &m = *matrices_;
  const gf_field &f = *field_;
  const int q = f.Q;
  const double scale = scale_;
  std::uint64_t k = 0;
  while (k < n) {
    const int a0 = counter_[0];
    const int run = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(q - a0), n - k));
    int difference[Q_MAX];
    for (int t = 0; t < run; ++t) difference[t] = f.gf_sub[a0 + t][a0];
    for (int i = 0; i < dim_; ++i) {
      const std::uint64_t v = value_[i];
      const std::uint64_t *block = &m.xor_block[static_cast<std::size_t>(i) * q];
      double *o = out + k * point_stride + i * coordinate_stride;
      for (int t = 0; t < run; ++t, o += point_stride) *o = as_double(v ^ block[difference[t]]) * scale;
    }
    k += static_cast<std::uint64_t>(run);
    index_ += static_cast<std::uint64_t>(run);
    if (index_ >= index_end_) break;
    move_counter(a0, run, [this](int r, int d) { step_xor(r, d); });
  }
}

bool nied_engine::step() {
  hold_ = false;
  if (index_ + 1 == index_end_) {
    held_ = value_;
    seek(0);
    hold_ = true;
    return false;
  }
  step_within();
  return true;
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
  const double scale = scale_;
  std::uint64_t *value = value_.data();
  const int dim = dim_;
  if (field_->Q == 2) {
    // One exclusive or per coordinate and step.
    const std::uint64_t *carry = matrices_->packed_carry.data();
    const std::size_t carry_stride = static_cast<std::size_t>(matrices_->dim);
    std::uint64_t index = index_;
    for (std::uint64_t k = 0; k < n; ++k, out += point_stride) {
      if (k == steps) {
        for (int i = 0; i < dim; ++i) out[i * coordinate_stride] = as_double(value[i]) * scale;
        break;
      }
      ++index;
      const std::uint64_t *c = carry + static_cast<std::size_t>(__builtin_ctzll(index)) * carry_stride;
      for (int i = 0; i < dim; ++i) {
        out[i * coordinate_stride] = as_double(value[i]) * scale;
        value[i] ^= c[i];
      }
    }
    index_ += n;
    return;
  }
  if (xor_) {
    draw_xor(n, out, point_stride, coordinate_stride);
    return;
  }
  if (table_) {
    draw_table(n, out, point_stride, coordinate_stride);
    return;
  }
  if (lanes_) {
    draw_lanes(n, out, point_stride, coordinate_stride);
    return;
  }
  // Other bases, by blocks of consecutive indices that differ in counter
  // digit 0 alone: within a block, point a0 + t has the digits of point a0
  // plus (a0 + t - a0) times column 0, which touches only that column's
  // nonzero entries; the state moves once per block.
  (void)steps;
  const gf_field &f = *field_;
  const int q = f.Q;
  const bool prime = f.P == q;
  const int(*add)[Q_MAX] = f.gf_add;
  const nied_matrices &m = *matrices_;
  const std::uint32_t *start = m.column_start.data();
  const std::size_t digits = static_cast<std::size_t>(digits_);
  std::uint64_t k = 0;
  while (k < n) {
    const int a0 = counter_[0];
    const int run = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(q - a0), n - k));
    // Differences of the block's counter digits from a0, as field codes.
    int difference[Q_MAX];
    for (int t = 0; t < run; ++t) difference[t] = f.gf_sub[a0 + t][a0];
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
    // The state at the point after the block: counter digit 0 moves from a0
    // to a0 + run, or wraps to 0 and carries (after the last index only the
    // index moves).
    k += static_cast<std::uint64_t>(run);
    if (index_ + static_cast<std::uint64_t>(run) >= index_end_) {
      index_ += static_cast<std::uint64_t>(run);
      break;
    }
    index_ += static_cast<std::uint64_t>(run);
    move_counter(a0, run, [this](int r, int d) { step_digit(r, d); });
  }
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

nied_engine make_engine(int dim, int base, std::int64_t skip, const char *arithmetic_file,
                        const char *polynomial_file, nied_digits rule, gf_field *current) {
  if (dim <= 0 || dim > NIED_DIM_MAX) fail("niederreiter - INLO - Error!\n", "  Bad spatial dimension.\n");
  if (base < 1) {
    // Callers match this text exactly, with its lower-case step name.
    fail("niederreiter - inlo - Error!\n", "  Base must be greater than 1.\n", "  base = ", base, "\n");
  }
  if (prime_power_base(base) == 0) {
    fail("niederreiter - INLO - Error!\n", "  Base not prime power or out of range.\n");
  }
  const bool in_memory = arithmetic_file == nullptr && polynomial_file == nullptr;
  std::shared_ptr<const gf_field> f;
  std::shared_ptr<const nied_matrices> m;
  if (in_memory) {
    if (base > Q_MAX) fail("niederreiter - SETFLD - Error!\n", "  Bad value of Q = ", base, "\n");
  } else {
    auto read = std::make_shared<gf_field>();
    gf_field &target = current != nullptr ? *current : *read;
    load_field(base, arithmetic_file != nullptr ? arithmetic_file : "", target);
    if (current != nullptr) *read = *current;
    f = read;
  }
  const int digits = rule == nied_digits::module ? module_digits(base) : object_digits(base);
  if (in_memory) {
    f = field_in_memory(base);
    m = rule == nied_digits::object ? matrices_in_memory(base)
                                    : build_matrices(*f, tables_in_memory(base).polynomials, dim, digits);
  } else {
    const std::vector<gf_poly> polys =
        read_polynomials(polynomial_file != nullptr ? polynomial_file : "", base, dim);
    m = build_matrices(*f, polys, dim, digits);
  }
  if (skip < 0) {
    // Callers match this text exactly, although skips 0 and 1 are accepted.
    fail("niederreiter - inlo - Error!\n", "  Skip must be greater than 1.\n", "  skip = ", skip, "\n");
  }
  nied_engine engine(f, m, dim);
  if (static_cast<std::uint64_t>(skip) >= engine.index_end()) {
    fail("niederreiter - INLO - Error!\n", "  SKIP is too long!\n");
  }
  engine.seek(static_cast<std::uint64_t>(skip));
  return engine;
}

// The objects.

namespace {

std::int64_t signed_skip(std::uint64_t skip) {
  // Every skip above the largest signed one is too long for any base.
  return skip > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? std::numeric_limits<std::int64_t>::max()
             : static_cast<std::int64_t>(skip);
}

}  // namespace

niederreiter::niederreiter(int dim, int base, std::uint64_t skip)
    : engine_(std::make_unique<nied_engine>(
          make_engine(dim, base, signed_skip(skip), nullptr, nullptr, nied_digits::object, nullptr))),
      skip_(skip) {}

niederreiter::niederreiter(int dim, int base, std::uint64_t skip, const std::string &arithmetic_file,
                           const std::string &polynomial_file)
    : engine_(
          std::make_unique<nied_engine>(make_engine(dim, base, signed_skip(skip), arithmetic_file.c_str(),
                                                    polynomial_file.c_str(), nied_digits::object, nullptr))),
      skip_(skip) {}

niederreiter::niederreiter(const niederreiter &other)
    : engine_(std::make_unique<nied_engine>(*other.engine_)), skip_(other.skip_) {}

niederreiter &niederreiter::operator=(const niederreiter &other) {
  if (this != &other) {
    *engine_ = *other.engine_;
    skip_ = other.skip_;
  }
  return *this;
}

niederreiter::~niederreiter() = default;

int niederreiter::dim() const { return engine_->dim(); }
int niederreiter::base() const { return engine_->q(); }
std::uint64_t niederreiter::skip() const { return skip_; }
int niederreiter::digit_count() const { return engine_->digits(); }
std::uint64_t niederreiter::index() const { return engine_->index(); }
std::uint64_t niederreiter::index_max() const { return engine_->index_end() - 1; }

void niederreiter::seek(std::uint64_t index) {
  if (index > index_max()) {
    fail("niederreiter - seek - Error!\n", "  Index ", index, " is past the last index ", index_max(), ".\n");
  }
  engine_->seek(index);
}

void niederreiter::reset() { engine_->seek(skip_); }

void niederreiter::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  if (n == 0) return;
  // Every point drawn must exist, and the index after the draw must be a
  // 64-bit number.
  std::uint64_t step = 0, span = 0, last = 0, end = 0;
  const bool overflow =
      __builtin_add_overflow(leap, 1, &step) || __builtin_mul_overflow(n - 1, step, &span) ||
      __builtin_add_overflow(engine_->index(), span, &last) || __builtin_add_overflow(last, step, &end);
  if (overflow || last > index_max()) {
    fail("niederreiter - draw - Error!\n", "  Too many calls! The last index is ", index_max(), ".\n");
  }
  const std::size_t dim = static_cast<std::size_t>(engine_->dim());
  const bool rows = order == layout::rows;
  const std::size_t stride = rows ? 1 : static_cast<std::size_t>(n);
  if (leap == 0) {
    engine_->draw_run(n, out, rows ? dim : 1, stride);
    return;
  }
  for (std::uint64_t k = 0; k < n; ++k) {
    engine_->point(rows ? out + k * dim : out + k, stride);
    engine_->advance(step);
  }
}

std::uint64_t niederreiter::numerator(int i) const {
  if (i < 0 || i >= engine_->dim()) {
    fail("niederreiter - numerator - Error!\n", "  Bad coordinate ", i, " for dimension ", engine_->dim(),
         ".\n");
  }
  if (engine_->index() > index_max()) {
    fail("niederreiter - numerator - Error!\n", "  No point at index ", engine_->index(), ".\n");
  }
  return engine_->value(i);
}

void niederreiter::scramble(std::uint64_t seed) { engine_->scramble(seed); }
bool niederreiter::scrambled() const { return engine_->scrambled(); }

}  // namespace ptseq
