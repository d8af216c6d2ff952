// ptseq: low-discrepancy points from the command line. See `ptseq --help`.
#include <csignal>

#include "tools/ptseq/output.hpp"
#include "tools/ptseq/tool.hpp"

int main(int argc, char **argv) {
  ptseq_tool::install_signal_handlers();
  const int status = ptseq_tool::run_tool(argc, argv);
  if (status == ptseq_tool::EXIT_CLOSED_PIPE) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
  }
  return status;
}
