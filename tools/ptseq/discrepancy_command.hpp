// ptseq discrepancy FILE: the discrepancy of the points of a file (CSV,
// TSV, raw or .npy, as the tool writes them) by the library's
// discrepancy, printed as the shortest decimal that reads back as the same
// double.
#ifndef PTSEQ_TOOLS_DISCREPANCY_COMMAND_HPP
#define PTSEQ_TOOLS_DISCREPANCY_COMMAND_HPP

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "tools/ptseq/format.hpp"
#include "transform/transform.hpp"

namespace ptseq_tool {

struct discrepancy_job {
  std::string input = "-";
  std::optional<named_format> input_format;  // nothing: from the extension
  int dim = 0;                               // 0: from the file
  ptseq::discrepancy_method method = ptseq::discrepancy_method::centered;
  unsigned threads = 1;
};

// The subcommand and its options, added to the tool's command line.
class discrepancy_command {
 public:
  explicit discrepancy_command(CLI::App &parent);
  discrepancy_command(const discrepancy_command &) = delete;
  discrepancy_command &operator=(const discrepancy_command &) = delete;

  bool parsed() const { return app_->parsed(); }
  // The job the parsed options ask for; throws usage_error.
  discrepancy_job read() const;

 private:
  CLI::App *app_;
  std::string input_, format_, dim_, method_ = "CD", threads_ = "1";
};

// Throws usage_error for contents that are not points of the unit cube
// and io_error when the file cannot be read or the value not written.
void run(const discrepancy_job &request);

}  // namespace ptseq_tool

#endif
