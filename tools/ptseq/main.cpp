// ptseq: low-discrepancy points from the command line. See `ptseq --help`.
#include "tools/ptseq/output.hpp"
#include "tools/ptseq/tool.hpp"

int main(int argc, char **argv) {
  ptseq_tool::install_signal_handlers();
  return ptseq_tool::run_tool(argc, argv);
}
