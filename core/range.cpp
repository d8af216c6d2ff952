/*
 * Checks whether a draw, seek or skip stays within a generator's range and, for a draw or skip,
 * computes the position that follows. Both draw functions use the same two overflow-checked
 * helpers, so the yes/no answer and the throwing one agree. No position is stored here: the caller
 * passes in its own and gets the new one back as the return value.
 */
#include "core/range.hpp"

#include <cstddef>

#include "core/object.hpp"
#include "core/report_internal.h"

namespace ptseq {

namespace {

// The last point's index, i + (n - 1)(1 + leap), when n >= 1 and it is a
// 64-bit number.
bool last_point(std::uint64_t index, std::uint64_t n, std::uint64_t leap, std::uint64_t *last) {
  std::uint64_t stride = 0;
  std::uint64_t span = 0;
  if (__builtin_add_overflow(leap, std::uint64_t{1}, &stride)) stride = 0;  // leap 2^64 - 1: one point only
  if (n == 1) return (*last = index), true;
  // Here n is at least 2, so a stride of 0 can only mean that 1 + leap wrapped.
  if (stride == 0 || __builtin_mul_overflow(n - 1, stride, &span)) return false;
  return !__builtin_add_overflow(index, span, last);
}

// The byte count is capped at PTRDIFF_MAX, not at 2^64 - 1, and a negative dim is refused before
// the cast could turn it into a huge count.
bool size_fits(std::uint64_t n, int dim) {
  std::uint64_t values = 0;
  std::uint64_t bytes = 0;
  if (dim < 0 || __builtin_mul_overflow(n, static_cast<std::uint64_t>(dim), &values)) return false;
  if (__builtin_mul_overflow(values, std::uint64_t{sizeof(double)}, &bytes)) return false;
  return bytes <= static_cast<std::uint64_t>(PTRDIFF_MAX);
}

std::string hint_of(const range_limits &limits) { return limits.hint.empty() ? "" : "; " + limits.hint; }

}  // namespace

bool draw_fits(std::uint64_t index, std::uint64_t n, std::uint64_t leap, int dim,
               std::uint64_t index_max) noexcept {
  if (n == 0) return true;
  std::uint64_t last = 0;
  return last_point(index, n, leap, &last) && last <= index_max && size_fits(n, dim);
}

std::uint64_t accept_draw(std::uint64_t index, std::uint64_t n, std::uint64_t leap, int dim,
                          const range_limits &limits) {
  if (n == 0) return index;
  std::uint64_t last = 0;
  if (!last_point(index, n, leap, &last) || last > limits.index_max) {
    // With n at least 1, a start beyond index_max always lands in this branch, so the end of the
    // range gets its own message.
    if (index > limits.index_max)
      throw error(errc::out_of_range, "n",
                  compose("the generator is at the end of its range (index ", index, ", last index ",
                          limits.index_max, "); seek back or reset to draw again", hint_of(limits)));
    std::string leap_text = leap == 0 ? std::string() : compose(", leap ", leap);
    throw error(errc::out_of_range, "n",
                compose("the draw would pass the last index ", limits.index_max, " (index ", index, ", n ", n,
                        leap_text, ")", hint_of(limits)));
  }
  // Tested after the range, so a draw that fails both is reported as out_of_range.
  if (!size_fits(n, dim))
    throw error(errc::no_memory, "n",
                compose("n ", n, " points of ", dim, " coordinates do not fit in memory"));
  // last + 1 + leap, or the end when that passes it.
  std::uint64_t after = 0;
  // With index_max 9, index 0, n 3 and leap 2, last is 6 and after is 8, giving position 9; from
  // index 1, after is 9 and the result is the end, 10.
  if (last == limits.index_max || __builtin_add_overflow(last, leap, &after) || after >= limits.index_max)
    return limits.index_max + 1;
  return after + 1;
}

void accept_seek(std::uint64_t index, const range_limits &limits) {
  if (index <= limits.index_max + 1) return;
  throw error(errc::out_of_range, "index",
              compose("index must be at most ", limits.index_max + 1, ", one past the last index ",
                      limits.index_max, " (got ", index, ")", hint_of(limits)));
}

std::uint64_t accept_skip(std::uint64_t index, std::uint64_t k, const range_limits &limits) {
  std::uint64_t target = 0;
  // The sum may equal index_max + 1, so skipping 0 points at the end is accepted.
  if (__builtin_add_overflow(index, k, &target) || target > limits.index_max + 1)
    throw error(errc::out_of_range, "k",
                compose("skipping ", k, " points from index ", index, " would pass the end of the range ",
                        limits.index_max + 1, hint_of(limits)));
  return target;
}

}  // namespace ptseq
