// The engine's draws: radical inverses one at a time, and bulk draws over
// cursors that keep each dimension's digits.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <numeric>

#include "core/cache_sets_internal.h"
#include "halton/halton_engine_internal.h"

namespace ptseq {

namespace {

// The largest double below 1. A number whose digits are nearly all b - 1
// has a radical inverse within an ulp of 1, and its rounded sum can reach
// or pass 1 (base 5 at 5^27 - 1 gives 1 + 2^-52); every path gives this
// instead, so that every coordinate stays in [0, 1).
const double ONE_BELOW = std::nextafter(1.0, 0.0);

// A sum below 1 as it is, one that rounded to 1 or more as ONE_BELOW; a
// minimum, so that the loops carry no branch for it.
inline double below_one(double r) { return std::min(r, ONE_BELOW); }

// The binade of a double v in (0, 1) as a slot: 0 for [1/2, 1), i for
// [2^-(i+1), 2^-i); 0.0 gives 1022, past every slot.
inline std::uint64_t binade_slot(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return 1022 - (bits >> 52);
}

// Asks for the cache line at p. GCC 12 at -O3 left out the
// __builtin_prefetch of the dimensions ahead (seen in the assembly), so on
// x86 the instruction is written out.
inline void prefetch_line(const void *p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 (%0)" : : "r"(p));
#else
  __builtin_prefetch(p);
#endif
}

// Copies count doubles to out with stores that bypass the caches (where the
// processor has them); stream_fence orders them before what follows.
inline void stream_copy(double *out, const double *from, std::size_t count) {
#if defined(__SSE2__)
  std::size_t j = 0;
  if ((reinterpret_cast<std::uintptr_t>(out) & 15) != 0 && count != 0) {
    out[0] = from[0];
    j = 1;
  }
  for (; j + 2 <= count; j += 2) _mm_stream_pd(out + j, _mm_loadu_pd(from + j));
  if (j < count) out[j] = from[j];
#else
  std::memcpy(out, from, count * sizeof(double));
#endif
}

inline void stream_fence() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

// High digits from which a segment reads its sums through the binade slots
// (below, the direct sums are as cheap).
constexpr int SHORTCUT_TERMS_MIN = 8;

// The digits of a number, least significant first, with every entry past
// the significant ones 0.
struct digits {
  uint32_t *a;
  int &count;

  void set(uint64_t n, uint32_t b, int room) {
    count = 0;
    while (n != 0) {
      a[count++] = static_cast<uint32_t>(n % b);
      n /= b;
    }
    std::fill(a + count, a + room, 0u);
  }

  // Adds the number step holds plus carry (0 or 1), digit by digit; the sum
  // must have no more digits than the array has room for. Gives the number
  // of low digits the addition may have changed.
  int add(const uint32_t *step, int step_count, uint32_t carry, uint32_t b) {
    int k = 0;
    for (; k < step_count; k++) {
      const uint64_t s = static_cast<uint64_t>(a[k]) + step[k] + carry;
      carry = s >= b ? 1u : 0u;
      a[k] = static_cast<uint32_t>(carry != 0 ? s - b : s);
    }
    for (; carry != 0; k++) {
      carry = a[k] + 1 == b ? 1u : 0u;
      a[k] = carry != 0 ? 0u : a[k] + 1;
    }
    count = std::max(count, k);
    return k;
  }
};

// Where one dimension is during a bulk draw. Its number n is split as
// low + size * (high digits): the low part moves by low_step each point,
// and the high digits (at high, count significant of them) change only when
// the low part wraps or the step has high digits of its own; then their
// share is formed again (terms for the unscrambled sums, the summed chain
// of the scrambled one).
struct cursor {
  std::uint64_t low = 0, low_step = 0, size = 1;
  int low_digits = 1;
  const double *low_table = nullptr;  // unscrambled: low_sums_of(b, map).sums
  uint32_t *high = nullptr;           // digits of n / size
  int count = 0;
  const uint32_t *high_step = nullptr;  // digits of step / size
  int step_count = 0;
  // Unscrambled: high digit k's term, digit * weight; scrambled: the sum
  // over the high positions down to high digit k.
  double *terms = nullptr;
  double chain = 0.0;  // scrambled: the sum over the high positions
  // Unscrambled: the sum of a low value v in binade slot i < shortcut is
  // v + binades[i].shift when v < binades[i].limit (see set_binades);
  // slots binades have room, shortcut is 0 while they are not in use.
  binade *binades = nullptr;
  int slots = 0, shortcut = 0;
};

struct dimension_view {
  const digit_tables &t;
  int d;
  uint32_t b;
  const double *w;

  dimension_view(const digit_tables &tables, int dim)
      : t(tables),
        d(dim),
        b(static_cast<uint32_t>(tables.bases[dim])),
        w(tables.weights.data() + tables.runs[dim]) {}

  // The low part of the cursor: its digit count and, unscrambled, the
  // table of its sums.
  void set_low(cursor &c) const {
    if (t.scrambled) {
      c.low_digits = t.scrambled_low_digits[d];
      return;
    }
    const low_sums &l = low_sums_of(static_cast<int>(b), t.map);
    c.low_digits = l.digits;
    c.low_table = l.sums.data();
  }

  // The high digits' share after a change to their lowest `changed` ones
  // (all of them when changed >= count).
  void update(cursor &c, int changed = 64) const {
    if (t.scrambled) {
      // The sum from the last position down to the first high one: the
      // permuted zeros above the number's digits (the tail), then its
      // digits. terms[k] keeps the sum down to high digit k, so a change
      // to the lowest digits resumes from the first kept one.
      const std::uint16_t *p = t.permutations.data() + t.permutation_runs[d];
      const int low = c.low_digits;
      const int from = std::min(changed, c.count);
      double h =
          from == c.count ? t.tails[t.tail_runs[d] + static_cast<std::size_t>(low + c.count)] : c.terms[from];
      for (int k = from - 1; k >= 0; k--) {
        h = static_cast<double>(p[static_cast<std::size_t>(low + k) * b + c.high[k]]) * w[low + k] + h;
        c.terms[k] = h;
      }
      c.chain = h;
      return;
    }
    const int low = c.low_digits;
    for (int k = 0; k < c.count; k++) {
      const uint32_t a = t.map == digit_map::mirrored ? mirrored_digit(c.high[k], b) : c.high[k];
      c.terms[k] = digit_value(a) * w[low + k];
    }
    set_shortcut(c);
  }

  // What the high terms add to a low value of each binade (see
  // set_binades), when the segment is long enough to repay it.
  void set_shortcut(cursor &c) const {
    c.shortcut = 0;
    if (c.count < SHORTCUT_TERMS_MIN || c.step_count != 0) return;
    // Each binade and term costs about what a term of a point's chain
    // costs: a segment of fewer points than binades is summed directly.
    if (c.low_step != 0 && c.size / c.low_step < static_cast<std::uint64_t>(c.slots)) return;
    set_binades(c.terms, c.count, c.slots, c.binades);
    c.shortcut = c.slots;
  }

  // The binades of the nonzero low values: each is at least the weight of
  // the highest low digit (a table's sums, monotone in their terms, are at
  // least their largest term).
  int slots(const cursor &c) const { return std::min(SLOTS_MAX, -std::ilogb(w[c.low_digits - 1])); }

  // Asks for the permuted first digits that the next length points of a
  // scrambled dimension without a low table read (far apart for each
  // dimension), a few dimensions before their run.
  void prefetch(const cursor &c, std::uint64_t length) const {
    if (!t.scrambled || c.low_digits > 1) return;
    const std::uint16_t *p = t.permutations.data() + t.permutation_runs[d] + c.low;
    // The lines of entries low ... low + span - 1 (32 entries a line).
    const std::uint64_t span = std::max<std::uint64_t>(1, std::min<std::uint64_t>(length * c.low_step, 128));
    for (std::uint64_t at = 0; at < span; at += 32) prefetch_line(p + at);
    prefetch_line(p + span - 1);
  }

  // The rare part of a step: the low part wrapped (carry) or the step has
  // high digits.
  void carry_into_high(cursor &c, uint32_t carry) const {
    update(c, digits{c.high, c.count}.add(c.high_step, c.step_count, carry, b));
  }

  // n values at out[j * stride], advancing after each, and after the last
  // one only when advance_last. The values come in segments over which the
  // high digits stay: the points before the low part wraps.
  void run(cursor &c, std::uint64_t n, bool advance_last, double *out, std::size_t stride) const {
    std::uint64_t low = c.low;
    const std::uint64_t low_step = c.low_step, size = c.size;
    std::uint64_t j = 0;
    for (;;) {
      std::uint64_t length = n - j;
      // A low part below size leaves room for at least one point.
      if (c.step_count != 0) {
        length = 1;
      } else if (low_step != 0 && length > 1) {
        length = std::min(length, (size - low + low_step - 1) / low_step);
      }
      segment(c, low, length, out + j * stride, stride);
      j += length;
      if (j == n && !advance_last) break;
      uint32_t carry = 0;
      if (low >= size) {
        low -= size;
        carry = 1;
      }
      if (carry != 0 || c.step_count != 0) carry_into_high(c, carry);
      if (j == n) break;
    }
    c.low = low;
  }

  // length values over which the high digits stay, moving low by low_step.
  void segment(const cursor &c, std::uint64_t &low, std::uint64_t length, double *out,
               std::size_t stride) const {
    const std::uint64_t step = c.low_step;
    if (t.scrambled && c.low_digits > 1) {
      // The low positions' terms, from the highest down, side by side per
      // low number.
      const int count = c.low_digits;
      const double *terms = t.scrambled_low_values.data() + t.scrambled_low_runs[d];
      const std::uint64_t ucount = static_cast<std::uint64_t>(count);
      std::uint64_t j = 0;
      // Four points at once, each summed in its own order, as the plain
      // sums do.
      for (; j + 4 <= length; j += 4, low += 4 * step) {
        const double *x0 = terms + low * ucount, *x1 = terms + (low + step) * ucount,
                     *x2 = terms + (low + 2 * step) * ucount, *x3 = terms + (low + 3 * step) * ucount;
        double r0 = c.chain, r1 = c.chain, r2 = c.chain, r3 = c.chain;
        for (int k = count - 1; k >= 0; k--) {
          r0 = x0[k] + r0;
          r1 = x1[k] + r1;
          r2 = x2[k] + r2;
          r3 = x3[k] + r3;
        }
        out[j * stride] = below_one(r0);
        out[(j + 1) * stride] = below_one(r1);
        out[(j + 2) * stride] = below_one(r2);
        out[(j + 3) * stride] = below_one(r3);
      }
      for (; j < length; j++, low += step) {
        const double *x = terms + low * static_cast<std::uint64_t>(count);
        double r = c.chain;
        for (int k = count - 1; k >= 0; k--) r = x[k] + r;
        out[j * stride] = below_one(r);
      }
      return;
    }
    if (t.scrambled) {
      const std::uint16_t *p0 = t.permutations.data() + t.permutation_runs[d];
      // The next block of a row-major draw comes back to this dimension
      // after all the others: fetch its permuted digits ahead.
      const std::uint16_t *ahead = p0 + low + length * step;
      for (std::uint64_t line = 0; line < 4 && line * 32 < length * step; line++)
        __builtin_prefetch(ahead + 32 * line);
      const double w0 = w[0], chain = c.chain;
      for (std::uint64_t j = 0; j < length; j++, low += step) {
        const double r = static_cast<double>(p0[low]) * w0 + chain;
        out[j * stride] = below_one(r);
      }
      return;
    }
    const double w0 = w[0];
#ifdef PTSEQ_HALTON_AVX2
    if (c.count >= 3 && length >= 4 && halton_avx2()) {
      const segment_sums sums{c.low_digits > 1 ? c.low_table : nullptr,
                              w0,
                              b,
                              t.map == digit_map::mirrored,
                              low,
                              step,
                              c.terms,
                              c.count,
                              c.shortcut != 0 ? &c.binades[0].shift : nullptr,
                              c.shortcut};
      const std::uint64_t done = add_terms_avx2(sums, length, out, stride);
      low += done * step;
      out += done * stride;
      length -= done;
    }
#endif
    if (c.low_digits > 1) {
      const double *table = c.low_table;
      add_terms(
          c, [table](std::uint64_t x) { return table[x]; }, low, length, out, stride);
    } else if (t.map == digit_map::mirrored) {
      const uint32_t base = b;
      add_terms(
          c,
          [w0, base](std::uint64_t x) {
            return digit_value(mirrored_digit(static_cast<uint32_t>(x), base)) * w0;
          },
          low, length, out, stride);
    } else {
      add_terms(
          c, [w0](std::uint64_t x) { return digit_value(static_cast<uint32_t>(x)) * w0; }, low, length, out,
          stride);
    }
  }

  // The unscrambled sum: the low part's value (the first term of a sum from
  // 0.0 is the term itself, bit for bit), then the high digits' terms in
  // order, with loops of their own for the common short counts.
  template <typename LowValue>
  void add_terms(const cursor &c, LowValue value, std::uint64_t &low, std::uint64_t length, double *out,
                 std::size_t stride) const {
    if (t.map == digit_map::mirrored) {
      add_terms(
          c, value, [](double r, double term) { return r + term; }, low, length, out, stride);
    } else {
      add_terms(
          c, value, [](double r, double term) { return term + r; }, low, length, out, stride);
    }
  }

  template <typename LowValue, typename Add>
  void add_terms(const cursor &c, LowValue value, Add add, std::uint64_t &low, std::uint64_t length,
                 double *out, std::size_t stride) const {
    const std::uint64_t step = c.low_step;
    const double *terms = c.terms;
    switch (c.count) {
      case 0:
        for (std::uint64_t j = 0; j < length; j++, low += step) out[j * stride] = below_one(value(low));
        return;
      case 1: {
        const double t0 = terms[0];
        for (std::uint64_t j = 0; j < length; j++, low += step)
          out[j * stride] = below_one(add(value(low), t0));
        return;
      }
      case 2: {
        const double t0 = terms[0], t1 = terms[1];
        for (std::uint64_t j = 0; j < length; j++, low += step)
          out[j * stride] = below_one(add(add(value(low), t0), t1));
        return;
      }
      default:
        if (c.shortcut != 0) {
          const std::uint64_t slots = static_cast<std::uint64_t>(c.shortcut);
          const binade *binades = c.binades;
          for (std::uint64_t j = 0; j < length; j++, low += step) {
            const double v = value(low);
            const std::uint64_t i = binade_slot(v);
            double r;
            if (i < slots && v < binades[i].limit) {
              r = v + binades[i].shift;
            } else {
              r = v;
              for (int k = 0; k < c.count; k++) r = add(r, terms[k]);
            }
            out[j * stride] = below_one(r);
          }
          return;
        }
        // Four points at once, each summed in its own order: four chains
        // of dependent additions in flight instead of one.
        std::uint64_t j = 0;
        for (; j + 4 <= length; j += 4, low += 4 * step) {
          double r0 = value(low), r1 = value(low + step), r2 = value(low + 2 * step),
                 r3 = value(low + 3 * step);
          for (int k = 0; k < c.count; k++) {
            r0 = add(r0, terms[k]);
            r1 = add(r1, terms[k]);
            r2 = add(r2, terms[k]);
            r3 = add(r3, terms[k]);
          }
          out[j * stride] = below_one(r0);
          out[(j + 1) * stride] = below_one(r1);
          out[(j + 2) * stride] = below_one(r2);
          out[(j + 3) * stride] = below_one(r3);
        }
        for (; j < length; j++, low += step) {
          double r = value(low);
          for (int k = 0; k < c.count; k++) r = add(r, terms[k]);
          out[j * stride] = below_one(r);
        }
    }
  }
};

// The workspace of one bulk draw: a cursor per dimension and room for its
// high digits, its step's and its terms.
struct draw_space {
  std::vector<cursor> cursors;
  std::vector<uint32_t> high, high_step;
  std::vector<double> terms;
  std::vector<binade> binades;

  draw_space(const digit_tables &t, int first_dim, int dims, const std::uint64_t *first,
             const std::uint64_t *step)
      : cursors(dims) {
    std::size_t room = 0, slots = 0;
    for (int e = 0; e < dims; e++) {
      const dimension_view v(t, first_dim + e);
      cursor &c = cursors[e];
      v.set_low(c);
      if (!t.scrambled) c.slots = v.slots(c);
      room += static_cast<std::size_t>(t.positions[first_dim + e]);
      slots += static_cast<std::size_t>(c.slots);
    }
    high.resize(room);
    high_step.resize(room);
    terms.resize(room);
    binades.resize(slots);
    std::size_t at = 0, slot = 0;
    for (int e = 0; e < dims; e++) {
      const dimension_view v(t, first_dim + e);
      cursor &c = cursors[e];
      const int positions = t.positions[first_dim + e];
      c.size = 1;
      for (int k = 0; k < c.low_digits; k++) c.size *= v.b;
      c.low = first[e] % c.size;
      c.low_step = step[e] % c.size;
      c.high = high.data() + at;
      c.terms = terms.data() + at;
      digits{c.high, c.count}.set(first[e] / c.size, v.b, positions);
      digits{high_step.data() + at, c.step_count}.set(step[e] / c.size, v.b, positions);
      c.high_step = high_step.data() + at;
      c.binades = binades.data() + slot;
      v.update(c);
      if (t.scrambled && c.low_digits == 1) {
        // The permuted first digits of a large base lie far apart for each
        // dimension; ask for the first of them now, while the other
        // dimensions are set up, rather than wait on each in turn.
        const std::uint16_t *p0 = t.permutations.data() + t.permutation_runs[first_dim + e] + c.low;
        for (int line = 0; line < 4; line++) __builtin_prefetch(p0 + 32 * line);
      }
      at += static_cast<std::size_t>(positions);
      slot += static_cast<std::size_t>(c.slots);
    }
  }
};

// Points per block of a row-major draw: a block of rows stays in cache while
// every dimension writes its coordinates into it.
constexpr std::uint64_t BLOCK_VALUES = 131072;
// Row-major outputs from 16 MiB on are streamed out (see fill_streamed)
// from blocks of about 32 KB, or of LARGE_BLOCK_POINTS_MIN points.
constexpr std::uint64_t LARGE_VALUES = std::uint64_t{2} << 20;
constexpr std::uint64_t LARGE_BLOCK_VALUES = 4096;
// In many dimensions a block still holds this many points (as far as
// BLOCK_VALUES allows), so that each dimension's run is long enough to pay
// for taking its cursor up: 8-point runs cost 1000 dimensions 1.7 times
// the time of 128-point ones.
constexpr std::uint64_t LARGE_BLOCK_POINTS_MIN = 128;

// Row-major draws from this many dimensions go through a tile of
// TILE_POINTS points by TILE_DIMS dimensions (16 KB, in the first-level
// cache).
constexpr int TILE_DIMS_MIN = 64;

// How many dimensions ahead of its run a scrambled dimension's permuted
// digits are asked for.
constexpr int PREFETCH_DIMS = 8;
constexpr std::size_t TILE_POINTS = 128, TILE_DIMS = 16;

}  // namespace

// A cursor and its high digits, its step's and its terms (a scrambled draw
// keeps no binades).
std::size_t cursor_bytes(int positions) {
  return sizeof(cursor) + static_cast<std::size_t>(positions) * (2 * sizeof(uint32_t) + sizeof(double));
}

double radical_inverse(const digit_tables &t, int d, uint32_t n) {
  const fixed_divisor &divide = t.divide[d];
  const double *x = t.weights.data() + t.runs[d];
  double r = 0.0;
  while (n != 0) {
    const uint32_t quotient = divide.quotient(n);
    const uint32_t digit = n - quotient * divide.divisor;
    r = static_cast<double>(digit) * *x++ + r;
    n = quotient;
  }
  return below_one(r);
}

// A zero digit adds 0.0, which leaves the sum unchanged bit for bit and
// spares a branch that the digits would make unpredictable.
double mirrored_inverse(const digit_tables &t, int d, uint32_t n) {
  const fixed_divisor &divide = t.divide[d];
  const double *x = t.weights.data() + t.runs[d];
  double s = 0.0;
  for (; n > 0; x++) {
    const uint32_t quotient = divide.quotient(n);
    const uint32_t a = n - quotient * divide.divisor;
    n = quotient;
    const uint32_t keep = 0u - static_cast<uint32_t>(a != 0);  // all ones unless a is 0
    const uint32_t mirrored = (divide.divisor - a) & keep;
    s = s + static_cast<double>(static_cast<int>(mirrored)) * *x;
  }
  return below_one(s);
}

// The cursors of every dimension and the blocks of a draw over them.
struct digit_cursors::space : draw_space {
  using draw_space::draw_space;

  void fill(const digit_tables &t, std::uint64_t n, double *out, layout order, bool keep_going) {
    const int dims = static_cast<int>(cursors.size());
    const std::uint64_t udims = static_cast<std::uint64_t>(dims);
    // (Up to 8 points are one block without the division.)
    const std::uint64_t block =
        order == layout::columns || n <= 8 ? n : std::max<std::uint64_t>(8, BLOCK_VALUES / udims);
    if (order == layout::rows && dims >= TILE_DIMS_MIN &&
        column_crowds_cache(out, udims, std::min(block, n))) {
      fill_tiles(t, n, out, keep_going);
      return;
    }
    if (order == layout::rows && n * udims >= LARGE_VALUES) {
      fill_streamed(t, n, out, keep_going);
      return;
    }
    for (std::uint64_t start = 0; start < n; start += block) {
      const std::uint64_t length = std::min(block, n - start);
      const bool advance_last = start + length < n || keep_going;
      for (int d = 0; d < dims; d++) {
        if (t.scrambled && d + PREFETCH_DIMS < dims)
          dimension_view(t, d + PREFETCH_DIMS).prefetch(cursors[d + PREFETCH_DIMS], length);
        const std::size_t ud = static_cast<std::size_t>(d);
        double *o = order == layout::columns ? out + ud * n + start : out + start * udims + ud;
        const std::size_t stride = order == layout::columns ? 1 : dims;
        dimension_view(t, d).run(cursors[d], length, advance_last, o, stride);
      }
    }
  }

  // Row-major points into an output past the caches: each block is filled
  // in a buffer that stays in cache (the first level; the second in many
  // dimensions) and streamed out, so that the output is written once and
  // never read into the cache.
  void fill_streamed(const digit_tables &t, std::uint64_t n, double *out, bool keep_going) {
    const std::size_t dims = cursors.size();
    const std::uint64_t block = std::max<std::uint64_t>(
        {8, LARGE_BLOCK_VALUES / dims, std::min<std::uint64_t>(LARGE_BLOCK_POINTS_MIN, BLOCK_VALUES / dims)});
    std::vector<double> buffer(static_cast<std::size_t>(block) * dims);
    for (std::uint64_t start = 0; start < n; start += block) {
      const std::size_t length = static_cast<std::size_t>(std::min(block, n - start));
      const bool advance_last = start + length < n || keep_going;
      for (std::size_t d = 0; d < dims; d++) {
        if (t.scrambled && d + PREFETCH_DIMS < dims)
          dimension_view(t, static_cast<int>(d + PREFETCH_DIMS)).prefetch(cursors[d + PREFETCH_DIMS], length);
        dimension_view(t, static_cast<int>(d)).run(cursors[d], length, advance_last, buffer.data() + d, dims);
      }
      stream_copy(out + start * dims, buffer.data(), length * dims);
    }
    stream_fence();
  }

  // Row-major points of many dimensions: each dimension's run goes down a
  // column of the tile, contiguously, and the tile's rows are copied out
  // whole. Written straight down a column of out, a row stride near a
  // multiple of the cache's way size would put the column's lines in few
  // cache sets and evict them before the next dimension fills them.
  void fill_tiles(const digit_tables &t, std::uint64_t n, double *out, bool keep_going) {
    const std::size_t dims = cursors.size();
    double tile[TILE_DIMS * TILE_POINTS];
    for (std::uint64_t start = 0; start < n; start += TILE_POINTS) {
      const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(TILE_POINTS, n - start));
      const bool advance_last = start + length < n || keep_going;
      for (std::size_t d0 = 0; d0 < dims; d0 += TILE_DIMS) {
        const std::size_t width = std::min(TILE_DIMS, dims - d0);
        for (std::size_t e = 0; e < width; e++) {
          const std::size_t ahead = d0 + e + PREFETCH_DIMS;
          if (t.scrambled && ahead < dims)
            dimension_view(t, static_cast<int>(ahead)).prefetch(cursors[ahead], length);
          dimension_view(t, static_cast<int>(d0 + e))
              .run(cursors[d0 + e], length, advance_last, tile + e * TILE_POINTS, 1);
        }
        double *row = out + start * dims + d0;
        for (std::size_t j = 0; j < length; j++, row += dims) {
          for (std::size_t e = 0; e < width; e++) row[e] = tile[e * TILE_POINTS + j];
        }
      }
    }
  }
};

digit_cursors::digit_cursors(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step)
    : t_(t), space_(std::make_unique<space>(t, 0, static_cast<int>(t.bases.size()), first, step)) {}

digit_cursors::~digit_cursors() = default;

void digit_cursors::fill(std::uint64_t n, double *out, layout order, bool keep_going) {
  space_->fill(t_, n, out, order, keep_going);
}

bool consecutive_points::start(const digit_tables &t, std::uint32_t i, const std::uint64_t *first,
                               const std::uint64_t *step, std::uint32_t left) {
  if (point_run::bytes(t) > POINT_RUN_BYTES_MAX) return false;
  run_ = std::make_unique<point_run>(t, first, step);
  next_ = i;
  left_ = left;
  return true;
}

void fill_points(const digit_tables &t, const std::uint64_t *first, const std::uint64_t *step,
                 std::uint64_t n, double *out, layout order) {
  if (n == 0) return;
  digit_cursors(t, first, step).fill(n, out, order, false);
}

void fill_dimension(const digit_tables &t, int d, std::uint64_t first, std::uint64_t step, std::uint64_t n,
                    double *out, std::size_t stride) {
  if (n == 0) return;
  draw_space space(t, d, 1, &first, &step);
  dimension_view(t, d).run(space.cursors[0], n, false, out, stride);
}

}  // namespace ptseq
