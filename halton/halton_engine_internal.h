// The arithmetic of the Halton family.
//
// Halton points (J. H. Halton, "On the efficiency of certain quasi-random
// sequences of points in evaluating multi-dimensional integrals",
// Numerische Mathematik 2, 1960): coordinate d of the number n is the
// radical inverse of n in base b = bases[d], the digits a_k of n (least
// significant first) weighted by b^-(k + 1). The reverse (mirrored-digit)
// variant replaces every nonzero digit a by b - a. Scrambling applies one
// random permutation of the digits per dimension and digit position
// (J. Matousek, "On the L2-discrepancy for anchored boxes", J. Complexity
// 14, 1998; A. B. Owen, "Variance with alternative scramblings of digital
// nets", ACM TOMACS 13, 2003).
//
// Range and precision: the objects take every 64-bit number n (0 ... 2^64 - 1)
// with all its digits, the modules 32-bit magnitudes; coordinates are
// doubles formed digit by digit in a fixed order, so every path (single,
// bulk, kept digits, tables) gives the same bits.
//
// What makes the loops cheap without changing a bit of their results:
// - Integer division by the base: one 64-bit reciprocal replaces the
//   hardware division. With m = ceil(2^64 / d), the high 64 bits of m * n are
//   n / d for every 32-bit n and every d >= 2 (Lemire, Kaser and Kurz,
//   "Faster remainder by direct computation", 2019).
// - The weight of each digit: x = 1.0 / b, then x = x / b after each digit.
//   The same divisions in the same order give the same doubles, so a table
//   of them serves every draw.
// - Consecutive indices in bulk draws: each dimension keeps the digits of its
//   current number and adds the step's digits with carry, instead of
//   dividing again; the coordinate is then summed over the kept digits in the
//   same order as the digit loop sums them, so it is the same double. The
//   sum over the lowest digits of a small base is read from a table of those
//   sums (formed by the same operations), and the high digits' terms stay
//   formed while the low part runs up to its next carry.
// - Far numbers, many high digits: while a sum stays in the binade of its
//   low value, each high term rounds to the same multiple of that binade's
//   ulp whatever the low value is, so per binade the chain of additions is
//   one exact addition of their sum (checked against ties and the binade's
//   end; the others take the chain).
// - Row-major draws whose row stride crowds a column into few cache sets
//   fill a tile of points column by column and copy it out row by row.
// - Nothing is built per dimension that depends on the base alone: the
//   digit weights are one run per distinct base of a generator, and the
//   low-digit sums are one table per base (up to 64) and digit map for the
//   whole process, made on the first bulk draw that reads it (at most 32 KB
//   each, 126 in all) and shared by every dimension and object. A start or
//   construction thus costs a few words per dimension.
#ifndef PTSEQ_HALTON_HALTON_ENGINE_INTERNAL_H
#define PTSEQ_HALTON_HALTON_ENGINE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/object.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <atomic>
#define PTSEQ_HALTON_AVX2 1
#endif

namespace ptseq {

struct fixed_divisor {
  uint64_t reciprocal = 0;  // ceil(2^64 / divisor)
  uint32_t divisor = 0;     // at least 2

  fixed_divisor() = default;
  explicit fixed_divisor(uint32_t d) : reciprocal(UINT64_MAX / d + 1), divisor(d) {}

  uint32_t quotient(uint32_t n) const {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(reciprocal) * n) >> 64);
  }
};

// Digits are below 2^31, so they convert to double as 32-bit signed integers.
inline double digit_value(uint32_t a) { return static_cast<double>(static_cast<int32_t>(a)); }

// The mirrored digit of reverse Halton: (b - a) mod b.
inline uint32_t mirrored_digit(uint32_t a, uint32_t b) { return a == 0 ? 0u : b - a; }

// The largest magnitude of a 32-bit signed integer.
constexpr uint32_t MAGNITUDE_MAX = 2147483648u;

// Appends to table the weights of the base-b digits of any number up to
// largest: 1.0 / b first, each next one the previous divided by b.
inline void append_digit_weights(int b, std::vector<double> &table, uint64_t largest = MAGNITUDE_MAX) {
  const double base = static_cast<double>(b);
  double x = 1.0 / base;
  for (uint64_t rest = largest; rest != 0; rest /= static_cast<uint64_t>(b)) {
    table.push_back(x);
    x = x / base;
  }
}

// The most base-b digits a 64-bit number has (64 in base 2).
int digit_positions(int b);

// Scrambling keeps one permutation of 0 ... b - 1 per digit position in a
// table of 16-bit entries, so it takes bases up to this.
constexpr int SCRAMBLE_BASE_MAX = 65536;

// How a digit a of base b enters a coordinate: as it is (Halton) or
// mirrored to (b - a) mod b (reverse Halton).
enum class digit_map { plain, mirrored };

// The tables of one Halton-family generator, built once and then only read
// (objects that are copies of each other share them).
struct digit_tables {
  std::vector<int> bases;
  std::vector<fixed_divisor> divide;
  // Dimension d's digit weights (one per digit position of a 64-bit number)
  // begin at weights[runs[d]]; dimensions of the same base share one run.
  std::vector<std::size_t> runs;
  std::vector<int> positions;  // digit_positions(bases[d])
  std::vector<double> weights;
  digit_map map = digit_map::plain;

  // Filled by scramble only. The permuted digit of digit a at position k of
  // dimension d is permutations[permutation_runs[d] + k * b + a] (the mirror
  // of reverse Halton already applied); tails[tail_runs[d] + m] is the sum
  // of the permuted zeros of the positions m ... positions[d] - 1, weighted,
  // the smallest first.
  bool scrambled = false;
  std::uint64_t seed = 0;
  std::vector<std::uint16_t> permutations;
  std::vector<std::size_t> permutation_runs;
  std::vector<double> tails;
  std::vector<std::size_t> tail_runs;
  // The terms double(pi_k(a_k)) * w_k of positions k < scrambled_low_digits[d]
  // for every number below b^scrambled_low_digits[d], side by side from
  // scrambled_low_values[scrambled_low_runs[d] + number * scrambled_low_digits[d]]
  // (small bases only; 1 and no entries for the others).
  std::vector<int> scrambled_low_digits;
  std::vector<std::size_t> scrambled_low_runs;
  std::vector<double> scrambled_low_values;
};

// The unscrambled sums over the first digits of every number below b^digits
// in base b under a digit map: sums[x] is formed as the digit loop forms it.
// digits is 1 (and sums empty) for a base without such a table.
struct low_sums {
  int digits = 1;
  std::vector<double> sums;
};

// The process-wide table of base b, made on the first call for (b, map) and
// never changed after; safe to call from any thread.
const low_sums &low_sums_of(int b, digit_map map);

// Per-dimension constants for these bases (each at least 2).
void build_digit_tables(digit_tables &t, std::vector<int> bases, digit_map map);

// The most a scrambling may hold: its permutations, the sums read with them
// and the digits a bulk draw keeps, for all dimensions together.
constexpr std::size_t SCRAMBLE_BYTES_MAX = std::size_t{64} << 20;

// The bytes a scrambling of these tables holds (see SCRAMBLE_BYTES_MAX).
// Per dimension of base b with P digit positions: the permutations, P * b
// 16-bit entries (dominant from base 16 on); the tails, P + 1 doubles; the
// low terms of a base up to 64, at most 64 * 6 doubles; the kept digits.
std::size_t scrambled_bytes(const digit_tables &t);

// The workspace of a bulk draw for a dimension of that many digit positions.
std::size_t cursor_bytes(int positions);

// Random digit permutations from seed: the one of dimension d (from 0) at
// digit position k (from 0, weight b^-(k + 1)) is a Fisher-Yates shuffle of
// the identity driven by counter_random(seed, 64 * d + k): for i = b - 1
// down to 1, swap entries i and below(i + 1). Throws ptseq::error (no_memory,
// "bases"), having built nothing, for a base above SCRAMBLE_BASE_MAX or when
// scrambled_bytes passes SCRAMBLE_BYTES_MAX.
void scramble_digit_tables(digit_tables &t, std::uint64_t seed);

// The first count primes 2, 3, 5, ... (count up to PRIMES_MAX), from a sieve
// that grows as needed and is shared by the whole process.
std::vector<int> first_primes(std::size_t count);
// The number of primes below 2^31, the most default bases an int holds.
constexpr std::size_t PRIMES_MAX = 105097565;

// Radical inverse of a 32-bit magnitude in dimension d, unscrambled: digits
// least significant first, each added as digit * weight + running value
// (plain), or as running value + mirrored digit * weight (mirrored).
double radical_inverse(const digit_tables &t, int d, uint32_t n);
double mirrored_inverse(const digit_tables &t, int d, uint32_t n);

// Fills, for every dimension d, coordinate d of the points whose numbers
// are first[d] + j * step[d], j = 0 ... n - 1, into out in the given layout
// (n * dims values). The caller has checked that the last number of every
// dimension is a 64-bit number.
void fill_points(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step,
                 std::uint64_t n, double *out, layout order);

// The same for one dimension d, its n values written at out[j * stride].
void fill_dimension(const digit_tables &t, int d, std::uint64_t first, std::uint64_t step, std::uint64_t n,
                    double *out, std::size_t stride);

// What high terms add to a low value of one binade (see set_binades).
struct binade {
  double limit, shift;
};

// The most binade slots a dimension has: its nonzero low values are at
// least 2^-31 (one low digit of a base below 2^31, or a table's smallest sum).
constexpr int SLOTS_MAX = 32;

// For binade slots i = 0 ... slots - 1 (at most SLOTS_MAX), slot i the
// binade [2^-(i+1), 2^-i): what the terms terms[0 ... count - 1] (each
// >= 0) add to a low value v of that binade, as the limit below which
// v + shift is the sum v, then + terms[0], + terms[1], ..., bit for bit.
void set_binades(const double *terms, int count, int slots, binade *binades);

#ifdef PTSEQ_HALTON_AVX2
// The unscrambled sums of three or more high terms (halton_engine_avx2.cpp)
// go four points to a vector where the processor has AVX2 and
// halton_avx2_allowed is set; otherwise the scalar loops give the same
// bytes (the tests compare the two).
inline std::atomic<bool> halton_avx2_allowed{true};

inline bool halton_avx2() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present && halton_avx2_allowed.load(std::memory_order_relaxed);
}

// What the vector sums of one segment read: the low value of point j is
// table[low + j * step] (table) or the digit low + j * step, mirrored under
// the mirrored map, times w0; the high terms terms[0 ... count - 1] follow.
// With shifts, the sum of a low value v in binade slot i < slots is
// v + shifts[2 * i] where that stays in v's binade (see set_shortcut).
struct segment_sums {
  const double *table;
  double w0;
  std::uint32_t b;
  bool mirrored;
  std::uint64_t low, step;
  const double *terms;
  int count;
  const double *shifts;
  int slots;
};

// For slots i = 0 ... slots - 1 (at most 32): units[i], the sum over k of
// the integers nearest terms[k] * 2^(53 + i) (while below 2^52), and
// tie[i], whether one of those products lies halfway between two.
void shortcut_units_avx2(const double *terms, int count, int slots, double *units, bool *tie);

// The first length - length % 4 values of the segment at out[j * stride];
// gives their count (0 for a shortcut of more than 12 slots).
std::uint64_t add_terms_avx2(const segment_sums &s, std::uint64_t length, double *out, std::size_t stride);
#endif

// Setting up the kept digits costs about what a few points cost one by one:
// the modules' column fills keep digits for runs of at least this.
constexpr int KEPT_DIGITS_MIN = 16;

// The digits of every dimension's number during bulk draws, kept so that a
// draw that goes on where the last one ended starts from them instead of
// dividing again. Built for the numbers first[d] and the steps step[d].
class digit_cursors {
 public:
  digit_cursors(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step);
  ~digit_cursors();
  digit_cursors(const digit_cursors &) = delete;
  digit_cursors &operator=(const digit_cursors &) = delete;

  // Fills n points as fill_points does from the current numbers; then, when
  // keep_going, moves every number on to the point after the last (the
  // caller has checked that it is a 64-bit number), else leaves the cursors
  // unusable.
  void fill(std::uint64_t n, double *out, layout order, bool keep_going);

 private:
  struct space;
  const digit_tables &t_;
  std::unique_ptr<space> space_;
};

// Consecutive one-point draws of an unscrambled generator whose numbers
// stay in 0 ... 2^31 - 1, in any number of dimensions. Each dimension keeps
// its low part (a number below its low-digit table's size, or below b) and
// its high digits with their terms, as the bulk cursors do; its coordinate
// is the low value, then its high terms added in order, the additions of
// the digit loop. A dimension's low part at the run's point k is
// low + (k - origin) * low_step up to the point of its next wrap, which a
// queue of the dimensions by that point brings up; only then are its low
// part and high digits moved on. The dimensions are drawn in groups of the same
// count of high terms and the same kind of low value, so that the loops'
// branches do not depend on each dimension's base and digits.
class point_run {
 public:
  // At the numbers first[d], moving by step[d] (all below 2^31).
  point_run(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step);
  // The point the run stands at, into out (one value per dimension).
  void draw(double *out);
  // The n points from the one the run stands at, in rows of one value per
  // dimension, and moves on past them; the caller keeps every number
  // below 2^31.
  void draw(std::uint64_t n, double *out);
  // Moves to the next point; the caller keeps every number below 2^31.
  void advance() {
    if (++k_ == next_.front().first) move_on();
  }
  // What a run over these tables holds.
  static std::size_t bytes(const digit_tables &t);

 private:
  struct dimension {
    std::uint32_t low = 0, low_step = 0, size = 1, b = 2;
    std::uint32_t origin = 0;  // the point of the run at which the low part was low
    double w0 = 0.0;
    const double *sums = nullptr;  // the low-digit table, if the base has one
    std::uint32_t at = 0;          // its digits, step digits and terms begin there
    int low_digits = 1, room = 0, count = 0, step_count = 0;
    bool moving = false;  // drawn on its own by draw(n, out)
  };
  // The dimensions order_[begin ... end - 1] have `count` high terms and
  // a low table (tables) or none.
  struct group {
    std::size_t begin, end;
    int count;
    bool tables;
  };

  void set_terms(std::uint32_t d);
  void carry_into_high(std::uint32_t d, std::uint32_t carry);
  void move_on();
  bool move(std::uint32_t d, std::uint32_t at);
  std::uint32_t next_move(std::uint32_t d) const;
  void schedule(std::uint32_t d);
  void draw_dimension(std::uint32_t d, std::uint32_t at, std::uint32_t m, double *out) const;
  void regroup();
  template <int Count, bool Tables, bool Mirrored>
  static void values(const dimension &s, const double *term, std::uint32_t k, int count, double *o,
                     std::uint32_t m, std::size_t stride);
  template <bool Tables, bool Mirrored>
  static void values_of(const dimension &s, const double *term, std::uint32_t k, double *o, std::uint32_t m,
                        std::size_t stride);
  void draw_dimensions(double *out, std::uint32_t m) const;
  void draw_block(double *out, std::uint32_t m, std::size_t stride) const;
  template <bool Tables, bool Mirrored>
  void draw_groups(const group &g, double *out, std::uint32_t m, std::size_t stride) const;
  template <int Count, bool Tables, bool Mirrored>
  void draw_group(const group &g, double *out, std::uint32_t m, std::size_t stride) const;

  const digit_tables &t_;
  std::size_t dims_;
  std::vector<dimension> state_;
  std::vector<std::uint32_t> digits_, step_digits_;
  std::vector<double> terms_;
  std::vector<std::uint32_t> order_;
  std::vector<group> groups_;
  bool stale_ = false;  // the groups wait for a regroup: a count changed
  // The run's point, and a min-heap of (the point at which a dimension's
  // low part wraps or its step's high digits come in, the dimension), with
  // an entry past every point at its end.
  std::uint32_t k_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> next_;
  std::vector<std::uint32_t> moving_;
};

// The most a module's point run may hold (past it, each point is formed
// digit by digit).
constexpr std::size_t POINT_RUN_BYTES_MAX = std::size_t{64} << 20;

// The run a process-wide module keeps while its caller draws one point
// after another: started at a run of consecutive indices, over numbers
// first[d] with steps step[d], when the run can go on for at least 2
// points.
class consecutive_points {
 public:
  // Drops the run (before the tables it reads go).
  void reset() {
    run_.reset();
    calls_ = 0;
  }
  // Whether the point of index i comes from the run: it stands at it.
  bool at(std::uint32_t i) const { return run_ != nullptr && i == next_; }
  // The point the run stands at into out (dims values), then the next.
  void draw(double *out) {
    run_->draw(out);
    next_++;
    if (--left_ == 0) {
      run_.reset();
    } else {
      run_->advance();
    }
  }
  // Counts a point drawn at index i by other means; true when it ends a run
  // of consecutive indices long enough to repay a kept run from i + 1 on.
  bool note(std::uint32_t i) {
    calls_ = calls_ != 0 && i == last_ + 1 ? calls_ + 1 : 1;
    last_ = i;
    return calls_ >= KEPT_DIGITS_MIN;
  }
  // A run at index i for the numbers first[d], steps step[d], good for
  // `left` points (at least 1); refused (false) past POINT_RUN_BYTES_MAX.
  bool start(const digit_tables &t, std::uint32_t i, const std::uint64_t *first, const std::uint64_t *step,
             std::uint32_t left);

 private:
  std::unique_ptr<point_run> run_;
  std::uint32_t next_ = 0, left_ = 0;
  std::uint32_t last_ = 0, calls_ = 0;
};

// Row-major unscrambled draws of at most SHORT_DRAW_POINTS points in at
// least SHORT_DRAW_DIMS dimensions, and at most SHORT_DRAW_VALUES values,
// go over a kept point_run, one dimension after another: its compact state
// per dimension costs a short draw less than the bulk cursors do (while
// every number stays below 2^31). Fewer dimensions, or more points, repay
// the cursors' set-up per segment; an output past the first-level cache
// wants their tiles.
constexpr std::uint64_t SHORT_DRAW_POINTS = 16;
constexpr std::size_t SHORT_DRAW_DIMS = 64;
constexpr std::uint64_t SHORT_DRAW_VALUES = 8192;

// What an object keeps between bulk draws: at the point of index `index`
// of draws with leap `leap` over the tables `on`, either the cursors of
// bulk draws or the run of short row-major ones, which may move on by
// points_left more points.
struct kept_cursors {
  std::shared_ptr<const digit_tables> on;
  std::uint64_t index, leap;
  std::unique_ptr<digit_cursors> cursors;
  std::unique_ptr<point_run> points;
  std::uint64_t points_left = 0;

  kept_cursors(std::shared_ptr<const digit_tables> t, std::uint64_t i, std::uint64_t l)
      : on(std::move(t)), index(i), leap(l) {}
};

// A point run at the numbers first[d] with steps step[d] into kept, when
// the numbers allow one that goes on for at least n points (and within
// POINT_RUN_BYTES_MAX); else false, kept left as it was.
bool keep_point_run(kept_cursors &kept, const std::uint64_t *first, const std::uint64_t *step,
                    std::uint64_t n);

// The n points of a kept point run into out (rows of dims values), which
// moves on past the last of them.
void draw_point_run(kept_cursors &kept, std::uint64_t n, double *out);

// The bulk draw of n >= 1 points from index with leap over the tables t,
// into out: goes on from kept when it stands at index over t and no copy
// shares it, else starts from the numbers and steps that numbers(first,
// steps) writes for every dimension. When keep_going (the index after the
// draw is still a point's), the cursors or the point run are kept for the
// next draw at after; else dropped. A short row-major draw goes on with
// kept cursors, or starts a point run where the numbers allow one.
template <typename Numbers>
void draw_kept(std::shared_ptr<kept_cursors> &kept, const std::shared_ptr<const digit_tables> &t,
               std::uint64_t index, std::uint64_t leap, std::uint64_t n, std::uint64_t after, bool keep_going,
               double *out, layout order, Numbers numbers) {
  const bool short_rows = keep_going && order == layout::rows && n <= SHORT_DRAW_POINTS &&
                          t->bases.size() >= SHORT_DRAW_DIMS && n * t->bases.size() <= SHORT_DRAW_VALUES &&
                          !t->scrambled;
  bool goes_on =
      kept != nullptr && kept.use_count() == 1 && kept->on == t && kept->index == index && kept->leap == leap;
  if (goes_on && kept->points != nullptr) goes_on = short_rows && n <= kept->points_left;
  if (!goes_on) {
    const std::size_t dims = t->bases.size();
    std::vector<std::uint64_t> first(dims), steps(dims);
    numbers(first.data(), steps.data());
    if (!keep_going) {
      kept.reset();
      fill_points(*t, first.data(), steps.data(), n, out, order);
      return;
    }
    kept = std::make_shared<kept_cursors>(t, index, leap);
    if (!short_rows || !keep_point_run(*kept, first.data(), steps.data(), n))
      kept->cursors = std::make_unique<digit_cursors>(*t, first.data(), steps.data());
  }
  if (kept->points != nullptr) {
    draw_point_run(*kept, n, out);
  } else {
    kept->cursors->fill(n, out, order, keep_going);
  }
  if (keep_going) {
    kept->index = after;
  } else {
    kept.reset();
  }
}

}  // namespace ptseq

#endif
