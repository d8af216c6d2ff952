// The Niederreiter engine: the whole state of one generator over GF(q), the
// process-wide module's and every object's, and the module's state as the
// tests see it.
//
// The construction is Niederreiter's (t, s)-sequence in base q, q a prime
// power (H. Niederreiter, "Low-discrepancy and low-dispersion sequences",
// J. Number Theory 30, 1988), with the generator matrices of Bratley, Fox
// and Niederreiter ("Implementation and tests of low-discrepancy
// sequences", ACM TOMACS 2, 1992): dimension i's matrix comes from the i-th
// monic irreducible polynomial over GF(q) and the linear recurrences of its
// powers. Scrambled points apply a random nonsingular lower-triangular
// matrix to each dimension's digits (J. Matoušek, "On the L2-discrepancy
// for anchored boxes", J. Complexity 14, 1998) and add a random digital
// shift (A. B. Owen, "Variance with alternative scramblings of digital
// nets", ACM TOMACS 13, 2003).
//
// Index range and precision: an engine keeps digits base-q digits per
// coordinate and for the index, so the indices are 0 ... q^digits - 1 and
// every coordinate is an integer below q^digits times q^-digits. Objects
// keep the most digits with q^digits <= 2^53 (index_max = 2^53 - 1 in base
// 2), so each coordinate is exact in a double; the module keeps the most
// with Q^digits - 1 in a 32-bit int, at most NIED_DIGIT_MAX.
#ifndef PTSEQ_NIEDERREITER_NIEDERREITER_ENGINE_INTERNAL_H
#define PTSEQ_NIEDERREITER_NIEDERREITER_ENGINE_INTERNAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "niederreiter/gfpoly_internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <atomic>
#define PTSEQ_NIED_AVX2 1
#endif

namespace ptseq {

#ifdef PTSEQ_NIED_AVX2
// The slot draw (niederreiter_slots.cpp) is in AVX2, chosen where the
// processor has it and nied_avx2_allowed is set when an engine picks its
// layout; otherwise the lanes draw the same points (the tests compare the two).
inline std::atomic<bool> nied_avx2_allowed{true};

inline bool nied_avx2_present() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present;
}

inline bool nied_avx2() { return nied_avx2_present() && nied_avx2_allowed.load(std::memory_order_relaxed); }

// The base-2 block draw also has an AVX-512 form (its conversion of 64-bit
// integers is one instruction), chosen beside AVX2 the same way.
inline std::atomic<bool> nied_avx512_allowed{true};

inline bool nied_avx512() {
  static const bool present = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  return present && nied_avx512_allowed.load(std::memory_order_relaxed) && nied_avx2();
}
#endif

constexpr int NIED_DIM_MAX = 50;           // largest spatial dimension of the generator
constexpr int NIED_DIGIT_MAX = 20;         // most base-Q digits the process-wide module keeps
constexpr int NIED_OBJECT_DIGIT_MAX = 53;  // most base-q digits an object keeps (q = 2: a double's mantissa)

// The generator matrices of the first dim polynomials of one field, for
// digits output and counter digits, in the layouts the draws read. Never
// changed once built, so engines share them.
struct nied_matrices {
  int dim = 0;
  int digits = 0;
  // gen[(r * dim + i) * digits + j]: the field code mapping counter digit r
  // to output digit j of dimension i (digit j + 1 after the radix point).
  std::vector<std::uint8_t> gen;
  // The nonzero entries of each column (r, i), for the draw's update:
  // entries column_start[r * dim + i] ... column_start[r * dim + i + 1] - 1
  // of column_dim (i), column_digit (j) and column_code (the code); those of
  // counter digit r and dimensions 0 ... d - 1 are one run.
  std::vector<std::uint32_t> column_start;
  std::vector<std::uint8_t> column_dim;
  std::vector<std::uint8_t> column_digit;
  std::vector<std::uint8_t> column_code;
  // Base 2 only: column (r, i) packed into one word, output digit j at bit
  // digits - 1 - j, and packed_carry[r * dim + i] = the exclusive or of the
  // packed columns 0 ... r: what a step that carries through counter digit
  // r adds to coordinate i.
  std::vector<std::uint64_t> packed_column;
  std::vector<std::uint64_t> packed_carry;
  // Odd q = p^k whose addition is digit-wise modulo p on the codes' base-p
  // digits: the digits of a dimension in byte lanes, lane_split lanes (base-p
  // digits, most significant first) per output digit, lane s in byte s % 8
  // of word s / 8, lane_words words. lane_block[(i * q + d) * lane_words +
  // w]: d times column (0, i) in lanes, lane_block_sum[i * q + d] its value;
  // for prime q also lane_step[(r * dim + i) * lane_words + w] and
  // lane_step_sum[r * dim + i]: column (r, i); for other q lane_next[(i * q
  // + d) * lane_words + w] and lane_next_sum[i * q + d]: d times column
  // (1, i), what every block's step of counter digit 1 adds.
  int lane_modulus = 0;
  int lane_split = 0;
  // q = 2^k > 2 whose addition is the exclusive or of the codes: a value,
  // its digits' codes side by side in k bits each, is added to by exclusive
  // or. xor_block[i * q + d]: d times column (0, i) so packed, and
  // xor_step[(r * dim + i) * q + d]: d times column (r, i).
  std::vector<std::uint64_t> xor_block;
  std::vector<std::uint64_t> xor_step;
  // Where column 0 is sparse (the computed matrices' are: the first e
  // digits alone, e the degree of the dimension's polynomial), the block
  // draw's tables. block_groups[i] holds the output digits of dimension i's
  // nonzero entries of column 0 (count of them, at most as many as keep a
  // table within the block draw's size; BLOCK_NONE where there are more or
  // where the tables together would pass their bound: that dimension draws
  // from its digits, and all of column 1 is outside entries).
  // The group's key is its digits of a point read as a base-q number, and
  // entry table + key * q + d of block_table is the sum over the group of
  // q^(digits - 1 - j) (y_j + d code_j), y_j the key's digits: the group's
  // part of the coordinate's value once counter digit 0 moves on by d.
  // Groups with the same entries share one table. A step of counter digit
  // 1 from c to c + 1 adds d = c + 1 - c times column 1 (d is one of
  // block_step_count values, block_step_slot[d] the one it is): it moves
  // the key to entry next + key * block_step_count + block_step_slot[d] of
  // block_next, and adds d times entries outside ... outside_end - 1 of
  // block_outside_digit and block_outside_code (column 1's entries off the
  // group's digits) to the other digits.
  static constexpr int BLOCK_GROUP_DIGITS_MAX = 8;
  static constexpr int BLOCK_NONE = -1;
  struct block_group {
    std::uint32_t table = 0;
    std::uint32_t next = 0;
    std::uint32_t outside = 0, outside_end = 0;
    int count = 0;
    std::uint8_t digit[BLOCK_GROUP_DIGITS_MAX] = {};
  };
  std::vector<block_group> block_groups;
  std::vector<double> block_table;
  std::vector<std::uint16_t> block_next;
  int block_step_count = 0;
  std::vector<int> block_step_slot;
  // The base-q digits of every key, block_key_digits of them per key (the
  // most a group holds), the most significant first.
  int block_key_digits = 0;
  std::vector<std::uint8_t> block_key_digit;
  std::vector<std::uint8_t> block_outside_digit;
  std::vector<std::uint8_t> block_outside_code;
  int lane_words = 0;
  std::vector<std::uint64_t> lane_step;
  std::vector<std::uint64_t> lane_step_sum;
  std::vector<std::uint64_t> lane_block;
  std::vector<std::uint64_t> lane_block_sum;
  std::vector<std::uint64_t> lane_next;
  std::vector<std::uint64_t> lane_next_sum;
  // The same lanes in slots of SLOT_BYTES bytes, right-aligned: lane s of
  // lanes = lane_split * digits in byte SLOT_BYTES - lanes + s, the bytes
  // before it zero, so byte b weighs p^(SLOT_BYTES - 1 - b). Made where the
  // processor has the slot draw, p <= SLOT_MODULUS_MAX, q^digits <= 2^53
  // (every sum of the slot draw stays exact) and the lanes fit in a slot
  // and one top lane: with SLOT_BYTES + 1 lanes (bases 3 and 27) lane 0,
  // of weight p^SLOT_BYTES, goes apart, in the top arrays (slot_top).
  // slot_block[(i * q + d) * SLOT_BYTES + b]: d times column (0, i), its
  // top lane slot_block_top[d * dim + i];
  // slot_step[((r * dim + i) * lane_split + u) * SLOT_BYTES + b], r >= 1:
  // 1 + p + ... + p^u times column (r, i), what a step of counter digit r
  // adds (the codes add digit-wise, so c + 1 - c has u + 1 base-p digits 1,
  // u the trailing p - 1 digits of c), its top lane slot_step_top[(r *
  // lane_split + u) * dim + i]. The top arrays have SLOT_TOP_PAD zero bytes
  // more, so that every dimension's top lanes from one of their rows load
  // as two vectors.
  static constexpr int SLOT_BYTES = 32;
  static constexpr int SLOT_MODULUS_MAX = 7;
  static constexpr int SLOT_TOP_PAD = 64;
  std::vector<std::uint8_t> slot_block;
  std::vector<std::uint8_t> slot_step;
  bool slot_top = false;
  std::vector<std::uint8_t> slot_block_top;
  std::vector<std::uint8_t> slot_step_top;
  // For q <= SLOT_PAIR_MAX, blocks over counter digits 0 and 1 (q^2 points
  // from one whose two digits are 0): slot_pair[(i * q^2 + a) * SLOT_BYTES
  // + b] is (a / q) times column (1, i) plus (a % q) times column (0, i),
  // its top lane slot_pair_top[a * dim + i].
  static constexpr int SLOT_PAIR_MAX = 7;
  std::vector<std::uint8_t> slot_pair;
  std::vector<std::uint8_t> slot_pair_top;
};

// The sparse, packed, lane and block layouts of m.gen (which scrambling
// replaces).
void fill_layouts(const gf_field &f, nied_matrices &m);

// The matrices of polynomials polys[0 .. dim - 1] over f (each monic, of
// degree 1 ... DEG_MAX), digits 1 ... NIED_OBJECT_DIGIT_MAX.
std::shared_ptr<const nied_matrices> build_matrices(const gf_field &f, const std::vector<gf_poly> &polys,
                                                    int dim, int digits);

// Points of one Niederreiter sequence: coordinate i of point n is
// sum over j of y_ij q^-(j + 1), y_ij = the field sum over r of
// gen(r, i, j) a_r (plus shift_ij once scrambled), a_r the base-q digits of
// n. The engine keeps the digits of the current point and updates only the
// ones a step changes.
class nied_engine {
 public:
  // dim <= the matrices' dim; f is GF(q) and q^digits <= 2^53.
  nied_engine(std::shared_ptr<const gf_field> f, std::shared_ptr<const nied_matrices> m, int dim);

  int dim() const { return dim_; }
  int q() const { return field_->Q; }
  int digits() const { return digits_; }
  std::uint64_t index() const { return index_; }
  // q^digits: one past the last index.
  std::uint64_t index_end() const { return index_end_; }
  int gen(int r, int i, int j) const {
    return matrices_->gen[(static_cast<std::size_t>(r) * matrices_->dim + i) * digits_ + j];
  }
  // gen(r, i, j) before any scrambling.
  int unscrambled_gen(int r, int i, int j) const {
    return original_->gen[(static_cast<std::size_t>(r) * original_->dim + i) * digits_ + j];
  }
  const gf_field &field() const { return *field_; }
  // Whether point() gives the point kept after a wrap.
  bool held() const { return hold_; }
  bool scrambled() const { return !shift_.empty(); }

  // Moves to index; at index_end() (the end) only the index is kept.
  void seek(std::uint64_t index);
  // Moves on by count; at or past index_end() the index is only recorded.
  void advance(std::uint64_t count);
  // Coordinate i of the current point at out[i * stride].
  void point(double *out, std::size_t stride) const {
    const std::uint64_t *v = hold_ ? held_.data() : value_.data();
    for (int i = 0; i < dim_; ++i) out[i * stride] = as_double(v[i]) * scale_;
  }
  // The n points from index() on, point k's coordinate i at
  // out[k * point_stride + i * coordinate_stride], and the index moved by n;
  // index() + n <= index_end().
  void draw_run(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  // Base 2 (niederreiter_draw_binary.cpp): n points, each of the first
  // `steps` followed by a step.
  void draw_binary(std::uint64_t n, std::uint64_t steps, double *out, std::size_t point_stride,
                   std::size_t coordinate_stride);
  // Base 2, rows: `blocks` whole blocks of binary_block_points_ points
  // from index_, a multiple of them, into out; moves value_ and index_ on.
  void draw_binary_blocks(std::uint64_t blocks, double *out);
  // Coordinate i of the current point times q^digits.
  std::uint64_t value(int i) const { return hold_ ? held_[i] : value_[i]; }
  // Moves on by one, as the module's draw does: from the last index the
  // counter wraps to 0 and false is returned; the point of the last index
  // is then kept for one more point() before the index moves to 1.
  bool step();
  // point(out, 1) then step(), in one pass where there is one.
  bool point_and_step(double *out) {
    if (!in_pass()) {
      point(out, 1);
      return step();
    }
    pass(out);
    return true;
  }
  // Whether pass serves the current index (see pass_end_).
  bool in_pass() const { return index_ + 1 < pass_end_; }
  // pass_end_, 1 / q^digits and what a step of pass that carries through
  // counter digit r adds to the value of coordinate i: for a caller that
  // steps a copy of the values as pass does.
  std::uint64_t pass_end() const { return pass_end_; }
  double scale() const { return scale_; }
  std::uint64_t pass_carry(int r, int i) const {
    return packed_carry_[static_cast<std::size_t>(r) * carry_stride_ + i];
  }
  // The current index becomes index and the values values[0 ... dim - 1],
  // as pass would have left them (in_pass() held at every step).
  void place(std::uint64_t index, const std::uint64_t *values) {
    index_ = index;
    for (int i = 0; i < dim_; ++i) value_[i] = values[i];
  }
  // point(out, 1) then step() when in_pass(): one pass over the
  // coordinates, an odd one first, then two at a time.
  void pass(double *out) {
    ++index_;
    const std::uint64_t *carry =
        packed_carry_ + static_cast<std::size_t>(__builtin_ctzll(index_)) * carry_stride_;
    std::uint64_t *value = value_.data();
    const double scale = scale_;
    const int dim = dim_;
    int i = 0;
    if (dim & 1) {
      const std::uint64_t v = value[0];
      out[0] = as_double(v) * scale;
      value[0] = v ^ carry[0];
      if (dim == 1) return;
      i = 1;
    }
#if defined(__SSE2__)
    // Below 2^52 the double with the bits of 2^52 and of v is 2^52 + v
    // exactly, so less 2^52 it is as_double(v).
    const __m128i two52_bits = _mm_set1_epi64x(TWO52_BITS);
    const __m128d two52 = _mm_castsi128_pd(two52_bits);
    const __m128d factor = _mm_set1_pd(scale);
    for (; i < dim; i += 2) {
      __m128i *p = reinterpret_cast<__m128i *>(value + i);
      const __m128i v = _mm_loadu_si128(p);
      const __m128d exact = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(v, two52_bits)), two52);
      _mm_storeu_pd(out + i, _mm_mul_pd(exact, factor));
      _mm_storeu_si128(p, _mm_xor_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(carry + i))));
    }
#else
    for (; i < dim; ++i) {
      const std::uint64_t v = value[i];
      out[i] = as_double(v) * scale;
      value[i] = v ^ carry[i];
    }
#endif
  }
  // Random linear matrix scrambling and digital shift made from seed, for
  // the points from now on (replacing an earlier scrambling); the index is
  // kept. Dimension i's output digits become L_i y + e_i, with L_i a
  // nonsingular lower-triangular digits x digits matrix over GF(q) and e_i a
  // digit vector: L_i's rows are stream 2 i of counter_random(seed, .), its
  // entries L_i[j][0 .. j-1] each below(q) and L_i[j][j] 1 + below(q - 1),
  // row after row; e_i is stream 2 i + 1, digit j = below(q) in order.
  void scramble(std::uint64_t seed);

 private:
  void step_digit(int r, int d);
  // Adds the lanes in column[0 .. lane_words - 1] (value sum) to dimension
  // i's digits, each modulo p.
  void add_lanes(int i, const std::uint64_t *column, std::uint64_t sum);
  // The carries of adding the lanes of column to those of y, weighted.
  // Inline: the lane draw calls it for every coordinate.
  std::uint64_t carried(const std::uint64_t *y, const std::uint64_t *column) const {
    std::uint64_t carry = 0;
    for (int w = 0; w < lane_words_; ++w) {
      const std::uint64_t h = ((y[w] + column[w] + lane_bias_[w]) >> 7) & LANE_LOW_BITS;
      carry += lane_carry_[static_cast<std::size_t>(w) * 256 + ((h * LANE_GATHER) >> 56)];
    }
    return carry;
  }
  // Whether the digits are kept in lanes, for the matrices in use.
  void choose_lanes();
  void fill_binary_block();
  void step_lanes(int r, int d);
  // Digits in slots (niederreiter_slots.cpp): d times column r added to
  // every dimension's slot, the values from the slots, and the bulk draw.
  void step_slots(int r, int d);
  void values_from_slots();
  void draw_slots(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  // A draw of the block tables' engine by the slots: its digits into the
  // slots, draw_slots, and the digits back.
  void draw_slot_run(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  // The fewest points a draw of the block tables' engine takes the slots for.
  static constexpr std::uint64_t SLOT_RUN_MIN = 64;
  // q = 2^k > 2: d times column r added to every dimension's value.
  void step_xor(int r, int d);
  void draw_xor(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  void draw_table(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  void draw_lanes(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  void draw_digits(std::uint64_t n, double *out, std::size_t point_stride, std::size_t coordinate_stride);
  // The block walk of the draws above (niederreiter_draw.cpp).
  template <typename Block, typename Move>
  void walk_blocks(std::uint64_t n, Block block, Move move);
  // The next index's digits from the current ones, below index_end().
  void step_within();
  template <typename Step>
  void move_counter(int a0, int run, Step step);
  // The bits of the double 2^52.
  static constexpr long long TWO52_BITS = 0x4330000000000000ll;
  // Sets hold_, and pass_end_ from it.
  void set_hold(bool hold);
  // Values stay below 2^53: the signed conversion gives the same double.
  static constexpr std::uint64_t LANE_LOW_BITS = 0x0101010101010101ull;
  // Gathers bit 0 of each lane (bit 8 l) into bit l of the top byte.
  static constexpr std::uint64_t LANE_GATHER = 0x0102040810204080ull;
  static double as_double(std::uint64_t v) { return static_cast<double>(static_cast<std::int64_t>(v)); }

  std::shared_ptr<const gf_field> field_;
  std::shared_ptr<const nied_matrices> matrices_;
  std::shared_ptr<const nied_matrices> original_;  // the matrices before any scrambling
  // Base 2: matrices_->packed_carry and its stride (the matrices' dim), else null.
  const std::uint64_t *packed_carry_ = nullptr;
  std::size_t carry_stride_ = 0;
  // Base 2: binary_block_[j * dim_ + i] is the exclusive or that takes
  // coordinate i from a point whose index has its low bits zero to the
  // point j further on, j < binary_block_points_ (a power of two), so that
  // row-major draws go block after block (draw_binary_blocks); empty
  // otherwise.
  std::vector<std::uint64_t> binary_block_;
  std::uint64_t binary_block_points_ = 0;
  // point_and_step's one pass serves the indices below pass_end_ - 1:
  // index_end_ in base 2 with values below 2^52 (digits_ <= 52) while no
  // point is held, else 0.
  std::uint64_t pass_end_ = 0;
  int dim_ = 0;
  int digits_ = 0;
  std::uint64_t index_ = 0;
  std::uint64_t index_end_ = 0;
  double scale_ = 0.0;                 // 1 / q^digits
  std::vector<std::uint64_t> weight_;  // weight_[j] = q^(digits - 1 - j)
  std::vector<std::uint8_t> counter_;  // base-q digits of index_, least significant first
  std::vector<std::uint8_t> digit_;    // digit_[i * digits + j] = y_ij (not kept in base 2)
  // Where the columns are dense and the field allows: lane_[i * lane_words
  // + w] holds the digits of dimension i in lanes (digit_ then serves seek
  // only); lane_bias_[w] has 128 - p in every lane in use, so that a lane
  // sum s + bias reaches 128 exactly when s >= p; lane_carry_[w * 256 + b] =
  // the sum of the weights p^(lanes - 1 - s) of the lanes s of word w whose
  // bit is set in b.
  bool lanes_ = false;
  bool xor_ = false;    // steps by exclusive or of packed columns (q = 2^k > 2)
  bool table_ = false;  // draws blocks from the matrices' block tables
  int lane_words_ = 0;
  int lane_modulus_ = 0;
  std::vector<std::uint64_t> lane_;
  std::vector<std::uint64_t> lane_bias_;
  std::vector<std::uint64_t> lane_carry_;
  // Where the matrices have slots and nied_avx2(): slot_[i * SLOT_BYTES + b]
  // holds the digits of dimension i in a slot (instead of lane_), the values
  // made from them after every step and draw; slot_top_[i] its top lane
  // where the matrices have one (see nied_matrices), at least
  // SLOT_TOP_PAD bytes, those past dim_ digits below p too.
  bool slots_ = false;
  // Where the block tables draw (table_) but the matrices have slots that
  // draw faster: draws of SLOT_RUN_MIN points or more take the slots, every
  // other step keeps the digits.
  bool slot_runs_ = false;
  std::vector<std::uint8_t> slot_;
  std::vector<std::uint8_t> slot_top_;
  std::vector<std::uint64_t> value_;  // value_[i] = coordinate i times q^digits
  std::vector<std::uint8_t> shift_;   // shift_[i * digits + j] once scrambled, else empty
  bool hold_ = false;                 // point() gives held_ (after a wrap)
  std::vector<std::uint64_t> held_;
};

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

// The walk every draw but base 2's shares. Consecutive indices that differ
// in counter digit 0 alone, a0 ... a0 + run - 1 (run <= q - a0), form a
// block: point a0 + t has the digits of point a0 plus (a0 + t - a0) times
// column 0. block(k, run, difference) writes points k ... k + run - 1 of the
// draw, difference[t] = a0 + t - a0 as a field code; then, unless the index
// has reached the end (after the last index only the index moves),
// move(a0, run) brings the state to the first point of the next block.
// The draws' lambdas take their scalars and pointers by value: captured by
// reference, the stores into the output could alias them, and every block
// would read them from memory again. The lane and exclusive-or block work
// stays out of line (noinline): inlined into the walk, its inner loops ran
// out of registers (about 6% more instructions under callgrind).
template <typename Block, typename Move>
void nied_engine::walk_blocks(std::uint64_t n, Block block, Move move) {
  const gf_field &f = *field_;
  const int q = f.Q;
  std::uint64_t k = 0;
  while (k < n) {
    const int a0 = counter_[0];
    const int run = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(q - a0), n - k));
    int difference[Q_MAX];
    for (int t = 0; t < run; ++t) difference[t] = f.gf_sub[a0 + t][a0];
    block(k, run, static_cast<const int *>(difference));
    k += static_cast<std::uint64_t>(run);
    index_ += static_cast<std::uint64_t>(run);
    if (index_ >= index_end_) break;
    move(a0, run);
  }
}

// Which digit count a start gives: the module's (Q^digits - 1 fits a 32-bit
// int, at most NIED_DIGIT_MAX) or an object's (q^digits <= 2^53).
enum class nied_digits { module, object };
int digit_count_of(int base, nied_digits rule);

// The engine at index 0 over GF(base), dim and base already checked (base a
// prime power 2 ... Q_MAX for tables in memory). Table files are read when
// both names are given (a null name is a file that cannot be opened when
// the other one is given), the readers throwing table_file_error; with both
// null the tables are computed in memory, once per base. current, when
// given, receives GF(base) as soon as it is read (the module's current
// field).
nied_engine open_engine(int dim, int base, const char *arithmetic_file, const char *polynomial_file,
                        nied_digits rule, gf_field *current);

// Helpers the matrices and the engine share. Digits in byte lanes (see
// nied_matrices): the words lane_words_of(lanes) holds, the digits codes
// put into lanes, and d times column (r, i) in lanes with its value. q =
// 2^k: d times column (r, i) with the codes side by side, k bits each.
constexpr int lane_words_of(int lanes) { return (lanes + 7) / 8; }
void put_lanes(const std::uint8_t *codes, const nied_matrices &m, std::uint64_t *words);
void lane_column(const gf_field &f, const nied_matrices &m, int r, int i, int d, std::uint64_t *words,
                 std::uint64_t &sum);
// d times column (r, i) in a slot of nied_matrices::SLOT_BYTES bytes and
// its top lane (0 where the slot holds every lane).
void slot_column(const gf_field &f, const nied_matrices &m, int r, int i, int d, std::uint8_t *slot,
                 std::uint8_t &top);
// The digits codes put into a slot and its top lane.
void put_slot(const std::uint8_t *codes, const nied_matrices &m, std::uint8_t *slot, std::uint8_t &top);
// Inline, as the exclusive-or steps make it for every carry.
inline std::uint64_t xor_column(const gf_field &f, const nied_matrices &m, int r, int i, int d) {
  const std::uint8_t *column = &m.gen[(static_cast<std::size_t>(r) * m.dim + i) * m.digits];
  std::uint64_t word = 0;
  for (int j = 0; j < m.digits; ++j) {
    word = word * static_cast<std::uint64_t>(f.Q) + static_cast<std::uint64_t>(f.gf_mul[column[j]][d]);
  }
  return word;
}

// The module's state, for the tests: the digits its generator keeps (0
// before the first successful start) and the generator matrices' entries.
int nied_digit_count();
int nied_gen_matrix(int r, int i, int j);

}  // namespace ptseq

#endif
