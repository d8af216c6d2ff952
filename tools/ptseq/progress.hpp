// A progress bar on standard error, redrawn at most ten times a second in
// one line that fits the terminal's width at each redraw, with the rate and
// the time left.
#ifndef PTSEQ_TOOLS_PROGRESS_HPP
#define PTSEQ_TOOLS_PROGRESS_HPP

#include <chrono>
#include <cstdint>

namespace ptseq_tool {

class progress {
 public:
  // Shown only when enabled; total is the number of points to write.
  progress(std::uint64_t total, bool enabled);
  ~progress();  // ends the bar's line unless finished
  progress(const progress &) = delete;
  progress &operator=(const progress &) = delete;
  // done points of total are written.
  void update(std::uint64_t done);
  // Draws the full bar and ends its line.
  void finish();

 private:
  void draw(std::uint64_t done);
  std::uint64_t total_;
  bool enabled_;
  std::chrono::steady_clock::time_point begun_, last_;
};

// Whether standard error is a terminal.
bool stderr_is_terminal();

}  // namespace ptseq_tool

#endif
