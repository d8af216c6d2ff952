// The generator matrices of Niederreiter sequences and the layouts the draws
// read, built once per field and shared; and the engine's start over them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "core/intutil.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter_engine_internal.h"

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

}  // namespace

// Digits in byte lanes, odd q = p^k whose addition is digit-wise modulo p
// on the base-p digits of the codes: output digit j spreads over lanes k j
// ... k j + k - 1 (its most significant base-p digit first), lane s in byte
// s % 8 of word s / 8; the lanes read as a base-p number are the value.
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

namespace {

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

}  // namespace

void lane_column(const gf_field &f, const nied_matrices &m, int r, int i, int d, std::uint64_t *words,
                 std::uint64_t &sum) {
  std::uint8_t multiple[NIED_OBJECT_DIGIT_MAX] = {};
  const std::uint8_t *column = &m.gen[(static_cast<std::size_t>(r) * m.dim + i) * m.digits];
  for (int j = 0; j < m.digits; ++j) multiple[j] = static_cast<std::uint8_t>(f.gf_mul[column[j]][d]);
  put_lanes(multiple, m, words);
  sum = base_q_value(multiple, m.digits, f.Q);
}

void put_slot(const std::uint8_t *codes, const nied_matrices &m, std::uint8_t *slot, std::uint8_t &top) {
  const int p = m.lane_modulus, k = m.lane_split;
  const int first = nied_matrices::SLOT_BYTES - k * m.digits;
  std::memset(slot, 0, nied_matrices::SLOT_BYTES);
  top = 0;
  for (int j = 0; j < m.digits; ++j) {
    int code = codes[j];
    for (int l = 0; l < k; ++l, code /= p) {
      const int b = first + k * j + (k - 1 - l);
      (b < 0 ? top : slot[b]) = static_cast<std::uint8_t>(code % p);
    }
  }
}

void slot_column(const gf_field &f, const nied_matrices &m, int r, int i, int d, std::uint8_t *slot,
                 std::uint8_t &top) {
  std::uint8_t multiple[NIED_OBJECT_DIGIT_MAX] = {};
  const std::uint8_t *column = &m.gen[(static_cast<std::size_t>(r) * m.dim + i) * m.digits];
  for (int j = 0; j < m.digits; ++j) multiple[j] = static_cast<std::uint8_t>(f.gf_mul[column[j]][d]);
  put_slot(multiple, m, slot, top);
}

namespace {

// The slots beside the lanes, where they fit (see nied_matrices).
void fill_slots(const gf_field &f, nied_matrices &m) {
#ifdef PTSEQ_NIED_AVX2
  if (!nied_avx2_present()) return;
#else
  return;
#endif
  const int q = f.Q;
  double end = 1.0;
  for (int j = 0; j < m.digits; ++j) end *= q;
  const int lanes = m.lane_split * m.digits;
  if (lanes > nied_matrices::SLOT_BYTES + 1 || f.P > nied_matrices::SLOT_MODULUS_MAX ||
      end > 9007199254740992.0)
    return;
  constexpr std::size_t bytes = nied_matrices::SLOT_BYTES;
  const std::size_t split = static_cast<std::size_t>(m.lane_split);
  m.slot_top = lanes > nied_matrices::SLOT_BYTES;
  m.slot_step.assign(static_cast<std::size_t>(m.digits) * m.dim * split * bytes, 0);
  constexpr std::size_t pad = nied_matrices::SLOT_TOP_PAD;
  m.slot_step_top.assign(static_cast<std::size_t>(m.digits) * m.dim * split + pad, 0);
  for (int r = 1; r < m.digits; ++r) {
    for (int i = 0; i < m.dim; ++i) {
      for (std::size_t u = 0, d = 1, power = 1; u < split; ++u, power *= f.P, d += power) {
        const std::size_t c = (static_cast<std::size_t>(r) * m.dim + i) * split + u;
        slot_column(f, m, r, i, static_cast<int>(d), &m.slot_step[c * bytes],
                    m.slot_step_top[(static_cast<std::size_t>(r) * split + u) * m.dim + i]);
      }
    }
  }
  m.slot_block.assign(static_cast<std::size_t>(m.dim) * q * bytes, 0);
  m.slot_block_top.assign(static_cast<std::size_t>(m.dim) * q + pad, 0);
  for (int i = 0; i < m.dim; ++i) {
    for (int d = 0; d < q; ++d)
      slot_column(f, m, 0, i, d, &m.slot_block[(static_cast<std::size_t>(i) * q + d) * bytes],
                  m.slot_block_top[static_cast<std::size_t>(d) * m.dim + i]);
  }
  if (q > nied_matrices::SLOT_PAIR_MAX || m.digits < 2) return;
  const std::size_t pairs = static_cast<std::size_t>(q) * q;
  m.slot_pair.assign(static_cast<std::size_t>(m.dim) * pairs * bytes, 0);
  m.slot_pair_top.assign(static_cast<std::size_t>(m.dim) * pairs, 0);
  std::uint8_t multiple[NIED_OBJECT_DIGIT_MAX] = {};
  for (int i = 0; i < m.dim; ++i) {
    const std::uint8_t *column0 = &m.gen[static_cast<std::size_t>(i) * m.digits];
    const std::uint8_t *column1 = &m.gen[(static_cast<std::size_t>(m.dim) + i) * m.digits];
    for (std::size_t a = 0; a < pairs; ++a) {
      const int a0 = static_cast<int>(a % q), a1 = static_cast<int>(a / q);
      for (int j = 0; j < m.digits; ++j)
        multiple[j] = static_cast<std::uint8_t>(f.gf_add[f.gf_mul[column1[j]][a1]][f.gf_mul[column0[j]][a0]]);
      put_slot(multiple, m, &m.slot_pair[(static_cast<std::size_t>(i) * pairs + a) * bytes],
               m.slot_pair_top[a * m.dim + i]);
    }
  }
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
  // The multiples of columns 0 and, where the step of a counter digit
  // varies (q not prime) and there is a counter digit 1, of column 1.
  const bool next = f.P != q && m.digits > 1;
  m.lane_block.assign(static_cast<std::size_t>(m.dim) * q * words, 0);
  m.lane_block_sum.assign(static_cast<std::size_t>(m.dim) * q, 0);
  m.lane_next.assign(next ? static_cast<std::size_t>(m.dim) * q * words : 0, 0);
  m.lane_next_sum.assign(next ? static_cast<std::size_t>(m.dim) * q : 0, 0);
  for (int i = 0; i < m.dim; ++i) {
    for (int d = 0; d < q; ++d) {
      const std::size_t b = static_cast<std::size_t>(i) * q + d;
      lane_column(f, m, 0, i, d, &m.lane_block[b * words], m.lane_block_sum[b]);
      if (next) lane_column(f, m, 1, i, d, &m.lane_next[b * words], m.lane_next_sum[b]);
    }
  }
  fill_slots(f, m);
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
  if (m.digits < 2) {
    m.block_groups.clear();
    return;
  }
  for (int i = 0; i < m.dim; ++i) {
    nied_matrices::block_group &group = m.block_groups[i];
    const std::uint32_t first = m.column_start[i];
    group.count = static_cast<int>(m.column_start[i + 1] - first);
    // Column 1: its codes on the group's digits, and its other entries.
    const std::uint8_t *column1 = &m.gen[(static_cast<std::size_t>(m.dim) + i) * m.digits];
    std::vector<int> content, content_next;
    std::size_t keys = 1;
    if (group.count <= most) {
      for (int c = 0; c < group.count; ++c) {
        keys *= q;
        group.digit[c] = m.column_digit[first + c];
        content.push_back(m.column_digit[first + c]);
        content.push_back(m.column_code[first + c]);
        content_next.push_back(m.column_digit[first + c]);
        content_next.push_back(column1[group.digit[c]]);
      }
    }
    // A dimension without a table (too many entries, or past the tables'
    // bound) draws from its digits; column 1 is then outside entries alone.
    if (group.count > most ||
        (made.find(content) == made.end() && m.block_table.size() + keys * q > BLOCK_TABLES_ENTRIES)) {
      group.count = nied_matrices::BLOCK_NONE;
    }
    group.outside = static_cast<std::uint32_t>(m.block_outside_digit.size());
    const int held = group.count > 0 ? group.count : 0;
    for (int j = 0; j < m.digits; ++j) {
      if (column1[j] == 0 || std::find(group.digit, group.digit + held, j) != group.digit + held) continue;
      m.block_outside_digit.push_back(static_cast<std::uint8_t>(j));
      m.block_outside_code.push_back(column1[j]);
    }
    group.outside_end = static_cast<std::uint32_t>(m.block_outside_digit.size());
    if (group.count == nied_matrices::BLOCK_NONE) continue;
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
  m.slot_block.clear();
  m.slot_step.clear();
  m.slot_top = false;
  m.slot_block_top.clear();
  m.slot_step_top.clear();
  m.slot_pair.clear();
  m.slot_pair_top.clear();
  m.xor_block.clear();
  m.xor_step.clear();
  if (q % 2 == 1 && adds_digitwise(f)) fill_lanes(f, m);
  if (q % 2 == 0 && q > 2 && adds_digitwise(f)) {
    m.xor_block.assign(static_cast<std::size_t>(m.dim) * q, 0);
    m.xor_step.assign(columns * q, 0);
    for (std::size_t c = 0; c < columns; ++c) {
      const int r = static_cast<int>(c / m.dim), i = static_cast<int>(c % m.dim);
      for (int d = 0; d < q; ++d) m.xor_step[c * q + d] = xor_column(f, m, r, i, d);
    }
    for (int i = 0; i < m.dim; ++i) {
      for (int d = 0; d < q; ++d)
        m.xor_block[static_cast<std::size_t>(i) * q + d] = m.xor_step[static_cast<std::size_t>(i) * q + d];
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

int digit_count_of(int base, nied_digits rule) {
  return rule == nied_digits::module ? module_digits(base) : object_digits(base);
}

nied_engine open_engine(int dim, int base, const char *arithmetic_file, const char *polynomial_file,
                        nied_digits rule, gf_field *current) {
  const int digits = digit_count_of(base, rule);
  if (arithmetic_file == nullptr && polynomial_file == nullptr) {
    std::shared_ptr<const gf_field> f = field_in_memory(base);
    // Objects share the matrices of all dimensions; the module builds its own.
    std::shared_ptr<const nied_matrices> m =
        rule == nied_digits::object ? matrices_in_memory(base)
                                    : build_matrices(*f, tables_in_memory(base).polynomials, dim, digits);
    return nied_engine(f, m, dim);
  }
  auto read = std::make_shared<gf_field>();
  gf_field &target = current != nullptr ? *current : *read;
  load_field(base, arithmetic_file != nullptr ? arithmetic_file : "", target);
  if (current != nullptr) *read = *current;
  const std::vector<gf_poly> polys =
      read_polynomials(polynomial_file != nullptr ? polynomial_file : "", base, dim);
  return nied_engine(read, build_matrices(*read, polys, dim, digits), dim);
}

}  // namespace ptseq
