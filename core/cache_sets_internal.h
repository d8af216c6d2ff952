// Whether writing a column of a row-major array, one value per row, would
// crowd the first-level cache: shared by the families whose bulk draws
// write coordinate after coordinate.
#ifndef PTSEQ_CORE_CACHE_SETS_INTERNAL_H
#define PTSEQ_CORE_CACHE_SETS_INTERNAL_H

#include <algorithm>
#include <cstdint>

namespace ptseq {

// Whether a column of `points` rows of `row_values` doubles from out falls
// on so few sets of a first-level cache (64 sets of 64-byte lines, 8 ways)
// that its lines crowd one another out before the next column fills them:
// a set holds more than 4 of them and more than twice its share of an even
// spread. A row stride near a multiple of 4 KB does that.
// A caller that copes with some crowding names the most lines a set may
// hold instead (`set_lines`).
inline bool column_crowds_cache(const double *out, std::uint64_t row_values, std::uint64_t points,
                                unsigned set_lines = 0) {
  const std::uint64_t counted = std::min<std::uint64_t>(points, 512);
  const unsigned bound =
      set_lines != 0 ? set_lines : std::max(4u, 2 * static_cast<unsigned>((counted + 63) / 64));
  unsigned short lines[64] = {};
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(out);
  for (std::uint64_t j = 0; j < counted; j++) {
    if (++lines[((first + j * row_values * sizeof(double)) >> 6) & 63] > bound) return true;
  }
  return false;
}

}  // namespace ptseq

#endif
