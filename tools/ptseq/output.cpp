#include "tools/ptseq/output.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/file_path_internal.h"
#include "tools/ptseq/numbers.hpp"

namespace ptseq_tool {

namespace {

// Temporary files a signal handler must remove: fixed storage, so the
// handler only reads it (the data file and the plot).
constexpr int PENDING_MAX = 4;
char pending_paths[PENDING_MAX][PATH_MAX];
volatile std::sig_atomic_t pending_used[PENDING_MAX];

int remember(const std::string &path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < PENDING_MAX; i++) {
    if (pending_used[i]) continue;
    std::memcpy(pending_paths[i], path.c_str(), path.size() + 1);
    pending_used[i] = 1;
    return i;
  }
  return -1;
}

void forget(int slot) {
  if (slot >= 0) pending_used[slot] = 0;
}

extern "C" void remove_pending(int sig) {
  for (int i = 0; i < PENDING_MAX; i++)
    if (pending_used[i]) unlink(pending_paths[i]);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::string reason() { return std::strerror(errno); }

// The directory part of path ("." for a bare name) and the rest.
void split(const std::string &path, std::string &dir, std::string &base) {
  std::size_t slash = path.rfind('/');
  dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file that cannot be opened or created is a failed write, as every other
// write failure (status 1); a name that cannot be a file is a bad argument.
[[noreturn]] void cannot_open(const std::string &option, const std::string &detail) {
  throw io_error(option + ": " + detail);
}

}  // namespace

output::output(const std::string &path, const std::string &option) : name_(path) {
  if (path == "-") {
    name_ = "standard output";
    fd_ = STDOUT_FILENO;
    return;
  }
  target_ = path;
  // Through a symbolic link to the file it names, so the link stays; but
  // only where open() itself would follow it.
  const ptseq::link_chain chain = ptseq::follow_links(target_);
  if (chain.result == ptseq::link_chain::refused) cannot_open(option, ptseq::refused_link_text(chain.link));
  if (chain.result != ptseq::link_chain::followed)
    cannot_open(option, "cannot open '" + path + "': " + reason());
  // A name of an open descriptor (/dev/stdout, /dev/fd/3) is written in
  // place, as -o - is: reopening it would truncate what the shell set up
  // (an appended file, the middle of a redirection) or fail (a pipe).
  if (chain.descriptor >= 0) {
    fd_ = fcntl(chain.descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (fd_ < 0) cannot_open(option, "cannot open '" + path + "': " + reason());
    return;
  }
  struct stat st;
  bool exists = stat(target_.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) refuse(option, "'" + path + "' is a directory");
    if (!S_ISREG(st.st_mode)) {  // a device or a pipe: written in place
      fd_ = open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd_ < 0) cannot_open(option, "cannot open '" + path + "': " + reason());
      return;
    }
    // Renaming would replace a file its owner made read-only.
    if (access(target_.c_str(), W_OK) != 0) cannot_open(option, "cannot write '" + path + "': " + reason());
  }
  std::string dir, base;
  split(target_, dir, base);
  if (base.empty()) refuse(option, "'" + path + "' names no file");
  // Beside the target under a name that says whose it is, or a short one
  // where that would pass the longest name the directory takes.
  const std::string suffix = ".tmp-XXXXXX";
  const long name_max = pathconf(dir.c_str(), _PC_NAME_MAX);
  const bool fits =
      1 + base.size() + suffix.size() <= static_cast<std::size_t>(name_max > 0 ? name_max : NAME_MAX);
  std::string pattern = dir + "/." + (fits ? base : std::string("ptseq")) + suffix;
  mode_t mask = umask(0);
  umask(mask);
  // The mode of the file it replaces, or the mode a new file would have.
  const mode_t mode = exists ? st.st_mode & 07777 : 0666 & ~mask;
  pattern_ = pattern;
  // A file with no name where the file system makes one: nothing is left
  // behind whatever ends the run, even kill -9. It gets a name at commit.
  fd_ = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    unnamed_ = true;
    fchmod(fd_, mode);
    return;
  }
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) cannot_open(option, "cannot create a file in '" + dir + "': " + reason());
  temporary_ = name.data();
  slot_ = remember(temporary_);
  fchmod(fd_, mode);  // mkstemp makes the file private
}

output::~output() {
  if (fd_ > STDERR_FILENO) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
  forget(slot_);
}

void output::write(const char *data, std::size_t size) {
  while (size > 0) {
    ssize_t done = ::write(fd_, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0 && errno == EPIPE) throw closed_pipe("cannot write " + name_ + ": " + reason());
    if (done < 0) throw io_error("cannot write " + name_ + ": " + reason());
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

// Links the unnamed file into its directory under a fresh temporary name,
// which the rename then puts in the target's place at once, as it would a
// named temporary file.
void output::give_name() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 64; attempt++) {
    std::string name = pattern_;
    const std::string unique =
        fmt::format("{:06x}", (static_cast<unsigned>(getpid()) * 7919u + counter++) & 0xffffff);
    name.replace(name.size() - 6, 6, unique);
    // Through /proc, or by the descriptor where /proc is not mounted
    // (which needs a privilege).
    int linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT) linked = linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0) {
      unnamed_ = false;
      temporary_ = name;
      slot_ = remember(temporary_);
      return;
    }
    if (errno != EEXIST) break;
  }
  throw io_error("cannot give the finished file a name beside " + name_ + ": " + reason());
}

void output::commit() {
  if (fd_ <= STDERR_FILENO) return;
  if (unnamed_) give_name();
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) throw io_error("cannot write " + name_ + ": " + reason());
  if (temporary_.empty()) return;
  if (rename(temporary_.c_str(), target_.c_str()) != 0)
    throw io_error("cannot rename the finished file to " + name_ + ": " + reason());
  temporary_.clear();
  forget(slot_);
  slot_ = -1;
}

bool same_destination(const std::string &a, const std::string &b) {
  if (a == "-" || b == "-") return a == b;
  std::error_code failed;
  const std::filesystem::path pa = std::filesystem::absolute(a, failed).lexically_normal();
  const std::filesystem::path pb = std::filesystem::absolute(b, failed).lexically_normal();
  if (!failed && pa == pb) return true;
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && S_ISREG(sa.st_mode) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void install_signal_handlers() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, remove_pending);
}

}  // namespace ptseq_tool
