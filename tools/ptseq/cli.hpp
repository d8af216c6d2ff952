// The command line: one subcommand per generator, the options they share
// and their own, read into a job; and the subcommands that measure points
// (discrepancy, tvalue). Every refusal is one line naming its option.
#ifndef PTSEQ_TOOLS_CLI_HPP
#define PTSEQ_TOOLS_CLI_HPP

#include <optional>
#include <variant>

#include "tools/ptseq/discrepancy_command.hpp"
#include "tools/ptseq/run.hpp"
#include "tools/ptseq/t_value_command.hpp"

namespace ptseq_tool {

// Exit statuses: a file that cannot be read fails as one that cannot be
// written.
constexpr int EXIT_WRITE_FAILED = 1;
constexpr int EXIT_BAD_USAGE = 2;

// What a command line asks for: points drawn, the discrepancy of a file's
// points, or the t-value of a net.
using command = std::variant<job, discrepancy_job, t_value_job>;

// The command the arguments ask for; nothing, with status set, when the
// arguments asked for help or the version (status 0, printed) or were
// refused (EXIT_BAD_USAGE, the error printed on standard error).
std::optional<command> parse_command_line(int argc, char **argv, int &status);

}  // namespace ptseq_tool

#endif
