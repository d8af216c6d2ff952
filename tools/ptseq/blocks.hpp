// The points of a run, drawn in blocks and written in order. Drawing
// threads each keep one generator (a copy of the request's prototype, whose
// immutable tables the copies share where the family shares them) and
// draw and format the blocks given to them (block g to thread g % threads)
// into a bounded ring of slots; the writer writes the slots in order, so
// the bytes never depend on the number of threads, and the memory in
// flight is bounded whatever the dimension and the thread count. With one
// thread the writer draws each block itself and starts no thread.
#ifndef PTSEQ_TOOLS_BLOCKS_HPP
#define PTSEQ_TOOLS_BLOCKS_HPP

#include <cstddef>
#include <cstdint>

#include "generator/generator.hpp"
#include "tools/ptseq/output.hpp"
#include "tools/ptseq/point_map.hpp"
#include "tools/ptseq/progress.hpp"
#include "tools/ptseq/run.hpp"

namespace ptseq_tool {

// How a run is cut: blocks of block_points points (the last of each
// replicate shorter), drawn by threads threads (1: the writer draws them
// itself) into slots slots.
struct block_plan {
  std::uint64_t block_points = 1;
  std::uint64_t blocks_per_replicate = 0;
  std::uint64_t blocks = 0;
  unsigned threads = 1;
  std::size_t slots = 1;
};

// The plan of request: the block size from the dimension, so that a slot
// holds a bounded number of bytes, and no more threads than there are
// blocks, processors, or slots within the memory bound. Throws usage_error
// when the run has more blocks than a 64-bit count holds.
block_plan plan_blocks(const job &request, unsigned processors);

// The processors this process may run on.
unsigned available_processors();

// Draws, maps (by map), formats and writes every block of request to out.
// Throws io_error when writing fails or the drawing threads cannot be
// started.
void write_points(const job &request, const block_plan &plan, const ptseq::generator &prototype,
                  const point_map &map, output &out, progress &bar);

// A generator of the request's points for replicate, copied from the
// unscrambled prototype.
ptseq::generator replicate_of(const job &request, const ptseq::generator &prototype, std::uint64_t replicate);

}  // namespace ptseq_tool

#endif
