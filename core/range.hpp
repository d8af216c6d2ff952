// The one range rule of every generator object and front door. A generator
// has the points of index 0 ... index_max (index_max at most 2^64 - 2); its
// position is an index 0 ... index_max + 1, where index_max + 1 means "at
// the end": nothing more can be drawn, but seeking back works.
//
// A draw of n points with leap L (L points left out between two) from index
// i is accepted exactly when its last point, i + (n - 1)(1 + L), is at most
// index_max and its n * dim doubles fit in memory; n = 0 is always
// accepted. After it the position is i + n(1 + L), or index_max + 1 when
// that is larger (every position past the last point is the end). Every
// check happens before anything is written or allocated, and a refused call
// changes nothing.
#ifndef PTSEQ_CORE_RANGE_HPP
#define PTSEQ_CORE_RANGE_HPP

#include <cstdint>
#include <string>

#include "core/export.h"

namespace ptseq {

// What a family says in its range errors beside the numbers: a hint for
// longer runs ("use bits=62 for longer runs"), or "" for none.
struct range_limits {
  std::uint64_t index_max = 0;
  std::string hint;
};

// The position after an accepted draw of n points with leap from index.
// Throws ptseq::error with code out_of_range ("n") when the last point
// would pass index_max, or no_memory ("n") when n * dim doubles pass the
// address range.
PTSEQ_API std::uint64_t accept_draw(std::uint64_t index, std::uint64_t n, std::uint64_t leap, int dim,
                                    const range_limits &limits);
// Whether that draw is accepted, without throwing.
PTSEQ_API bool draw_fits(std::uint64_t index, std::uint64_t n, std::uint64_t leap, int dim,
                         std::uint64_t index_max) noexcept;
// Throws ptseq::error with code out_of_range ("index") unless index is a
// position: at most index_max + 1.
PTSEQ_API void accept_seek(std::uint64_t index, const range_limits &limits);
// The position index + k, for fast-forwarding: throws as accept_seek when it
// would pass index_max + 1.
PTSEQ_API std::uint64_t accept_skip(std::uint64_t index, std::uint64_t k, const range_limits &limits);

}  // namespace ptseq

#endif
