/*
 * Runs one command line from parsing to exit status. The parser yields either a request, which is
 * passed to its run(), or a status to return at once; what run() throws is turned into a message
 * and a status here.
 */
#include "tools/ptseq/tool.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <new>
#include <variant>

#include "core/object.hpp"
#include "tools/ptseq/cli.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"

namespace ptseq_tool {

int run_tool(int argc, char **argv) {
  int status = 0;
  std::optional<command> request = parse_command_line(argc, argv, status);
  if (!request) return status;
  try {
    // Overload resolution picks the run() for the type of job the variant holds.
    std::visit([](const auto &what) { run(what); }, *request);
    return 0;
  } catch (const usage_error &e) {
    fmt::print(stderr, "ptseq: {}\n", e.what());
    return EXIT_BAD_USAGE;
  } catch (const closed_pipe &) {
    return EXIT_CLOSED_PIPE;
  } catch (const io_error &e) {
    fmt::print(stderr, "ptseq: {}\n", e.what());
  } catch (const std::bad_alloc &) {
    fmt::print(stderr, "ptseq: out of memory\n");
  } catch (const ptseq::error &e) {
    // A table file that cannot be written arrives here, for instance.
    fmt::print(stderr, "ptseq: {}\n", one_line(e.what()));
  } catch (const std::exception &e) {  // a thread or a lock the system refused
    fmt::print(stderr, "ptseq: {}\n", one_line(e.what()));
  }
  // Reached from the handlers above that print but do not return.
  return EXIT_WRITE_FAILED;
}

}  // namespace ptseq_tool
