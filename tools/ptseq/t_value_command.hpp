// ptseq tvalue KIND [options] -m M: the t-value of the net of the first
// b^M points of a digital sequence (sobol, niederreiter, faure), in all its
// dimensions or, with --projections 2, of each two-dimensional projection,
// by the library's t_value. Every kind of the registry is a subcommand,
// each with its own options as for drawing; the library refuses the kinds
// that are not digital nets.
#ifndef PTSEQ_TOOLS_T_VALUE_COMMAND_HPP
#define PTSEQ_TOOLS_T_VALUE_COMMAND_HPP

#include <CLI/CLI.hpp>
#include <deque>
#include <optional>
#include <string>

#include "tools/ptseq/generator_options.hpp"
#include "tools/ptseq/sequence.hpp"

namespace ptseq_tool {

struct t_value_job {
  sequence_choice sequence;
  int m = 0;
  bool pairs = false;  // the d x d matrix of the two-dimensional projections
};

class t_value_command {
 public:
  explicit t_value_command(CLI::App &parent);
  t_value_command(const t_value_command &) = delete;
  t_value_command &operator=(const t_value_command &) = delete;

  bool parsed() const { return app_->parsed(); }
  // The job the parsed options ask for; throws usage_error.
  t_value_job read() const;

 private:
  CLI::App *app_;
  std::deque<generator_options> kinds_;
  std::string dim_, m_, projections_;
};

// Prints t, or the matrix of the pairs as CSV rows. Throws usage_error for
// what the library refuses (a kind that is not a digital net, m out of
// range) and io_error when writing fails.
void run(const t_value_job &request);

}  // namespace ptseq_tool

#endif
