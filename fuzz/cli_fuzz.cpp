// The command-line tool's option parser, in process: the fuzzer's bytes,
// split at zero bytes, are the arguments after the program's name. Parsing
// only reads them into a job; nothing is drawn or written.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ptseq/cli.hpp"

namespace {

constexpr std::size_t ARGUMENTS_MAX = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::vector<std::string> words{"ptseq"};
  std::string word;
  for (std::size_t k = 0; k < size && words.size() < ARGUMENTS_MAX; k++) {
    if (data[k] != 0) {
      word.push_back(static_cast<char>(data[k]));
      continue;
    }
    words.push_back(word);
    word.clear();
  }
  if (!word.empty() && words.size() < ARGUMENTS_MAX) words.push_back(word);
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int status = 0;
  ptseq_tool::parse_command_line(static_cast<int>(words.size()), argv.data(), status);
  return 0;
}
