// The command line: one subcommand per generator, the options they share
// and their own, read into a job. Every refusal is one line naming its
// option.
#ifndef PTSEQ_TOOLS_CLI_HPP
#define PTSEQ_TOOLS_CLI_HPP

#include <optional>

#include "tools/ptseq/run.hpp"

namespace ptseq_tool {

// Exit statuses.
constexpr int EXIT_WRITE_FAILED = 1;
constexpr int EXIT_BAD_USAGE = 2;

// The job the arguments ask for; nothing, with status set, when the
// arguments asked for help or the version (status 0, printed) or were
// refused (EXIT_BAD_USAGE, the error printed on standard error).
std::optional<job> parse_command_line(int argc, char **argv, int &status);

}  // namespace ptseq_tool

#endif
