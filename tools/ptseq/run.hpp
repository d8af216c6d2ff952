// One run of the tool: check the request against its generator, then draw
// the points in blocks (in parallel when asked, one object per thread),
// format them and write the blocks in order, so the bytes never depend on
// the number of threads.
#ifndef PTSEQ_TOOLS_RUN_HPP
#define PTSEQ_TOOLS_RUN_HPP

#include <cstdint>
#include <optional>
#include <string>

#include "tools/ptseq/format.hpp"
#include "tools/ptseq/point_map.hpp"
#include "tools/ptseq/sequence.hpp"

namespace ptseq_tool {

struct job {
  sequence_choice sequence;
  transform_choice transform;  // applied to every block after drawing
  std::uint64_t points = 10;
  std::uint64_t leap = 0;  // points are sequence.first + i * (1 + leap)
  format out_format = format::csv;
  value_style style;
  bool header = false;  // a text header line
  std::string output = "-";
  unsigned threads = 1;
  std::optional<std::uint64_t> scramble;    // the seed of replicate 0
  std::optional<std::uint64_t> replicates;  // given: a replicate column (text) or axis (npy)
  std::string plot;                         // the SVG file, empty for none
  int plot_x = 0, plot_y = 1;               // coordinates plotted, from 0
  std::uint64_t plot_max = 20000;
  bool show_progress = false;
  // Not empty: write the kind's table files into this directory, and no
  // points.
  std::string write_tables;
};

// Throws usage_error for a request the generator refuses (before anything
// is written) and io_error when writing fails; a table file that cannot be
// written is the library's ptseq::error.
void run(const job &request);

}  // namespace ptseq_tool

#endif
