// The whole command line of the ptseq tool, in process: the fuzzer's bytes
// are an argument vector (the first byte picks the subcommand, the rest
// split at zero bytes) that run_tool parses, draws and writes, inside a
// file-system sandbox: a fresh scratch directory per run as the working
// directory, no '/' in any argument (so every name stays inside it),
// standard output a file there too, and a small file-size limit. After
// each run: a known status, no temporary file left, and a refusal (status
// 2) wrote nothing at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "generator/generator.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/tool.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ARGUMENTS_MAX = 24;
// Every file the tool writes stays this small, so a run of any length ends
// at once with a failed write.
constexpr rlim_t FILE_SIZE_MAX = 256 << 10;
// The dimension any -d asks and the threads any --threads asks, at most:
// the cost of building and drawing a generator is the families' own fuzz
// targets' concern, not the command line's, and under the sanitizers the
// blocks drawn ahead of a failed write would take seconds.
constexpr unsigned long DIM_MAX = 64, THREADS_MAX = 2;
// The steps of a Brownian path set the dimension as -d does; the t-value's
// search grows with m and the dimension together.
constexpr unsigned long M_MAX = 8;

fs::path sandbox;  // holds run/ (the working directory of a run) and stdout
int home = -1;     // the fuzzer's own working directory, where its corpus is

// The argument with every '/' made '_': a name can then only name an
// entry of the working directory.
std::string confined(std::string word) {
  for (char &c : word)
    if (c == '/') c = '_';
  return word;
}

// The value of a numeric option above most (or 0, where 0 means as many
// as there can be) made most, in every spelling of the option: "-d 99",
// "--dim 99", "--dim=99" and (short) "-d99".
void cap_option(std::vector<std::string> &words, const std::string &short_name, const std::string &long_name,
                unsigned long most, bool zero_is_all = false) {
  // Read as the tool reads numbers (1e8, 2^20, ...); what it refuses stays.
  auto cap = [most, zero_is_all](const std::string &value) {
    try {
      const std::uint64_t v = ptseq_tool::parse_count(value, "");
      return v > most || (zero_is_all && v == 0) ? std::to_string(most) : value;
    } catch (const ptseq_tool::usage_error &) {
      return value;
    }
  };
  const std::string long_eq = long_name + "=";
  for (std::size_t k = 1; k < words.size(); k++) {
    std::string &w = words[k];
    const std::string &before = words[k - 1];
    if (((!long_name.empty() && before == long_name) || (!short_name.empty() && before == short_name)) &&
        !w.empty())
      w = cap(w);
    if (!long_name.empty() && w.rfind(long_eq, 0) == 0) w = long_eq + cap(w.substr(long_eq.size()));
    if (!short_name.empty() && w.rfind(short_name, 0) == 0 && w.size() > 2 && w[2] != '-')
      w = short_name + cap(w.substr(2));
  }
}

std::vector<std::string> arguments_of(const std::uint8_t *data, std::size_t size) {
  std::vector<std::string> words{"ptseq"};
  const std::vector<ptseq::kind_info> &kinds = ptseq::kinds();
  std::size_t k = 0;
  if (size > 0 && data[0] % (kinds.size() + 1) < kinds.size())
    words.push_back(kinds[data[0] % (kinds.size() + 1)].name);
  if (size > 0) k = 1;
  std::string word;
  for (; k < size && words.size() < ARGUMENTS_MAX; k++) {
    if (data[k] != 0) {
      word.push_back(static_cast<char>(data[k]));
      continue;
    }
    words.push_back(confined(word));
    word.clear();
  }
  if (!word.empty() && words.size() < ARGUMENTS_MAX) words.push_back(confined(word));
  cap_option(words, "-d", "--dim", DIM_MAX);
  cap_option(words, "", "--threads", THREADS_MAX, true);
  cap_option(words, "", "--brownian", DIM_MAX);
  cap_option(words, "-m", "", M_MAX);
  return words;
}

// Runs the tool on words with standard output going to the sandbox's
// stdout file, standard input empty (discrepancy - reads it) and the
// file-size limit on; the status it returns.
int sandboxed_run(std::vector<std::string> &words) {
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int out = open((sandbox / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) std::abort();
  const int saved = dup(STDOUT_FILENO);
  dup2(out, STDOUT_FILENO);
  close(out);
  const int empty = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (empty < 0) std::abort();
  const int saved_input = dup(STDIN_FILENO);
  dup2(empty, STDIN_FILENO);
  close(empty);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  limit.rlim_cur = std::min<rlim_t>(FILE_SIZE_MAX, old_limit.rlim_max);
  setrlimit(RLIMIT_FSIZE, &limit);
  const int status = ptseq_tool::run_tool(static_cast<int>(words.size()), argv.data());
  std::fflush(stdout);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  if (saved_input >= 0) {
    dup2(saved_input, STDIN_FILENO);
    close(saved_input);
  }
  return status;
}

bool is_temporary(const fs::path &entry) {
  return entry.filename().string().find(".tmp-") != std::string::npos;
}

void check_outcome(int status) {
  if (status < 0 || status > 2) __builtin_trap();
  std::size_t entries = 0;
  for (const fs::directory_entry &entry : fs::directory_iterator(sandbox / "run")) {
    if (is_temporary(entry.path())) __builtin_trap();  // a temporary file outlived its run
    entries++;
  }
  // A refusal comes before anything is written.
  if (status == 2 && (entries > 0 || fs::file_size(sandbox / "stdout") > 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char pattern[] = "/tmp/ptseq-cli-run-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  sandbox = pattern;
  home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0) std::abort();
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(sandbox, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // A file-size limit and a closed pipe show as failed writes, as the
  // tool's main sets them (libFuzzer sets its own handler for the first).
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> words = arguments_of(data, size);
  const fs::path run = sandbox / "run";
  fs::remove_all(run);
  fs::create_directory(run);
  if (chdir(run.c_str()) != 0) std::abort();
  check_outcome(sandboxed_run(words));
  if (fchdir(home) != 0) std::abort();
  return 0;
}
