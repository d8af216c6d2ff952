// The arithmetic of the Faure sequence, shared by the objects and the
// process-wide module; nothing here checks its arguments or reports.
//
// Construction: H. Faure, "Discrépance de suites associées à un système de
// numération (en dimension s)", Acta Arithmetica 41 (1982) 337-351. In a
// base q, digit j of coordinate 0 of point k is digit j of k in base q; the
// digits of coordinate i are those of coordinate i - 1 times the upper
// triangular Pascal matrix modulo q, so coordinate i holds P^i a for the
// index digits a. For a prime q at least the dimension this is a
// (0, s)-sequence; the engine itself draws in any base q >= 2, as the module
// needs.
//
// Scrambling: a random linear matrix scrambling with a digital shift,
// J. Matoušek, "On the L2-discrepancy for anchored boxes", J. Complexity 14
// (1998) 527-556, and A. B. Owen, "Variance with alternative scramblings of
// digital nets", ACM TOMACS 13 (2003) 363-378: the first K digits of each
// coordinate, q^-K <= 2^-53, become z = L y + e modulo q.
//
// Index range: every 64-bit index 0 ... 2^64 - 1, with as many base-q digits
// as the index needs. Precision: a coordinate is a double formed from its
// digits in a fixed order (coordinate 0 by Horner's rule from the top
// digit, the others by adding digit j times q^-(j + 1) for j = 0 up; a
// scrambled one from its K digits), so within a rounding or two of the
// exact digit expansion and the same on every platform; a sum that rounds
// to 1 or above is the largest double below 1.
#ifndef PTSEQ_FAURE_FAURE_ENGINE_INTERNAL_H
#define PTSEQ_FAURE_FAURE_ENGINE_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/object.hpp"

namespace ptseq {
namespace detail {

// Scrambled digits reach this far: q^-K <= 2^-53.
constexpr std::uint64_t FAURE_SCRAMBLE_RESOLUTION = std::uint64_t{1} << 53;

// The most a draw needs beyond its output: the scrambling tables and the
// state of a run of consecutive points. A run that would need more is drawn
// point by point, which keeps no state per coordinate; a scrambling whose
// tables alone would need more is refused by the objects.
constexpr std::uint64_t FAURE_DRAW_BYTES_MAX = std::uint64_t{64} << 20;

// The random linear matrix scrambling of every coordinate in dimension dim
// and base q from one seed, immutable once made. Coordinate i's entries
// start at i * stride(): row j of its lower-triangular K x K matrix L,
// columns 0 .. j, from j (j + 1) / 2, then its shift digits e_0 .. e_{K-1}.
// Every entry is below q, held in the narrowest of the three vectors that
// holds q - 1 (1, 2 or 4 bytes); the other two are empty.
struct faure_scramble_tables {
  int digits = 0;
  std::vector<std::uint8_t> narrow;
  std::vector<std::uint16_t> middle;
  std::vector<std::uint32_t> wide;
  std::size_t stride() const {
    const std::size_t k = static_cast<std::size_t>(digits);
    return k * (k + 1) / 2 + k;
  }
};

// The whole state of a Faure generator in dimension dim and base q.
struct faure_work {
  int dim = 0;
  int base = 0;
  // The number of base-q digits of the largest 64-bit index.
  int digit_max = 0;
  // For q = 2^shift, 1 / q (exact) and shift; else 0 and -1.
  double inverse = 0.0;
  int shift = -1;

  // Point by point: C(i, j) mod q at i + j * (top_digit + 1) for the top
  // digit of the last point so drawn (-1 when none), and the digits of its
  // last coordinate; rebuilt only when the top digit changes.
  int top_digit = -1;
  std::vector<int> binomial;
  std::vector<int> digits;

  // Runs of consecutive points. weights[j] = q^-(j + 1), formed by repeated
  // division as the point-by-point draw forms it; pascal holds C(i, j) mod q
  // at i + j * digit_max for every digit. run_digits[j * dim + i] is digit j
  // of coordinate i of the current point (coordinate 0: the index's own);
  // run_horner[j] the Horner partial of coordinate 0 from
  // its top digit run_top down to j. steps holds, for each carry c (the
  // index's trailing digits q - 1 that roll over) up to steps_top, the
  // digits modulo q that adding one to the index adds to each coordinate:
  // rows j = 0 .. c of dim entries.
  std::vector<double> weights;
  std::vector<int> pascal;
  std::vector<std::int32_t> run_digits;
  std::vector<double> run_horner;
  int run_top = 0;
  std::vector<std::int32_t> steps;
  int steps_top = -1;
  // Whether the unscrambled run stands at the last point a draw gave, the
  // one of index run_next - 1, so that a draw from run_next goes on from
  // it with one step instead of starting again from the index's digits.
  bool run_kept = false;
  std::uint64_t run_next = 0;
  // The sums of coordinates i >= 1 in a run. The first tail_low digits,
  // summed per point, give the low sum r; the digits above them, the
  // tail, change only when a carry reaches digit tail_low. While r and the
  // sum stay in r's binade [2^-(s+1), 2^-s), s < tail_slots, adding the
  // tail's terms one by one adds to r each term rounded to a multiple of
  // that binade's unit 2^-(s+53): tail_units[i * tail_slots + s] is the
  // sum of those multiples, tail_ties the count of terms halfway between
  // two (whose rounding depends on r), and tail_delta the units as a
  // double (NaN where a tie, infinite where too large), so the coordinate
  // is r + tail_delta when that is below 2^-s = tail_upper[s], and the sum
  // term by term otherwise. tail_unit[s] = 2^-(s+53).
  // A run sums with the tail from run_top = tail_top on.
  int tail_low = 0;
  int tail_slots = 0;
  int tail_top = 0;
  bool tail_ready = false;  // whether the tail holds the current point's
  std::vector<std::int64_t> tail_units;
  std::vector<std::int32_t> tail_ties;
  std::vector<double> tail_delta;
  std::vector<double> tail_upper;
  std::vector<double> tail_unit;

  // Scrambling, when scramble_digits (K) > 0: digits 0 .. K - 1 of every
  // coordinate become z = L y + e modulo q for coordinate i's
  // lower-triangular matrix L and shift e in tables, shared with the
  // copies and with every object scrambled alike. point_scrambled holds
  // the K digits of one coordinate drawn point by point. In a run,
  // scrambled[j * scrambled_stride + i] is digit j of coordinate i of the
  // current point, the rows padded with digits 0 to a multiple of the lanes
  // summed side by side, and scrambled_steps holds from
  // c * K * scrambled_stride, for each carry c up to scrambled_steps_top,
  // the K rows of digits L v that the carry adds. Where q <= 128 the digits
  // are bytes, in scrambled_narrow and scrambled_narrow_steps instead, and
  // scrambled_narrow_next holds those of the point after the current one
  // while two are summed together.
  int scramble_digits = 0;
  std::shared_ptr<const faure_scramble_tables> tables;
  std::vector<std::int32_t> point_scrambled;
  std::size_t scrambled_stride = 0;
  std::vector<std::int32_t> scrambled;
  std::vector<std::int32_t> scrambled_steps;
  std::vector<std::uint8_t> scrambled_narrow;
  std::vector<std::uint8_t> scrambled_narrow_steps;
  std::vector<std::uint8_t> scrambled_narrow_next;
  int scrambled_steps_top = -1;
  // In base 2 a run packs the K = 53 scrambled digits of coordinate i into
  // bits[i], digit j at bit 52 - j, so that the point is bits[i] * 2^-53
  // exactly and adding digits modulo 2 is an exclusive or with the dim
  // words bit_steps[c * dim ...] of carry c, up to bit_steps_top. An
  // unscrambled run whose indices are all below 2^53 packs its own digits
  // (at most 53) alike.
  std::vector<std::uint64_t> bits;
  std::vector<std::uint64_t> bit_steps;
  int bit_steps_top = -1;
};

// The state of a generator in dimension dim >= 1 and base q >= 2, holding
// no table yet: construction costs the same in every dimension.
faure_work faure_work_for(int dim, int base);

// The number of base-q digits of the 64-bit index k (1 for k = 0).
int faure_digit_count(std::uint64_t k, int q);

// The K of a scrambling in base q: the fewest digits with q^-K <= 2^-53.
int faure_scramble_digits(int base);

// The n points of index index, index + 1 + leap, ... into out (n * dim
// values in the given layout). The caller has checked that every index
// drawn is a 64-bit value.
void faure_draw(faure_work &w, std::uint64_t index, std::uint64_t n, double *out, layout order,
                std::uint64_t leap);

// The bytes of the scrambling tables in dimension dim and base q.
std::uint64_t faure_table_bytes(int dim, int base);

// The tables of the scrambling from seed (as ptseq::faure::scramble
// documents it): those of a live object scrambled alike, else new ones.
// The caller has checked that faure_table_bytes fits.
std::shared_ptr<const faure_scramble_tables> faure_tables_for(int dim, int base, std::uint64_t seed);

// From now on, draws give the points under the scrambling made from seed.
void faure_scramble(faure_work &w, std::uint64_t seed);

}  // namespace detail
}  // namespace ptseq

#endif
