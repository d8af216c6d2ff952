#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/file_path_internal.h"

namespace ptseq {

namespace {

constexpr int LINK_HOPS_MAX = 40;

std::string directory_of(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The kernel's rule: a link in a directory that is sticky and writable by
// everyone is followed only when its owner is the caller or the directory's.
bool may_follow(const std::string &link, const struct stat &link_stat) {
  struct stat dir {};
  if (stat(directory_of(link).c_str(), &dir) != 0) return true;  // the kernel decides at open()
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  if (!shared) return true;
  return link_stat.st_uid == geteuid() || link_stat.st_uid == dir.st_uid;
}

// N when path names this process's descriptor N: /dev/fd/N,
// /proc/self/fd/N, /proc/<own pid>/fd/N; /dev/stdin, /dev/stdout and
// /dev/stderr are links to /proc/self/fd/0 ... 2 and arrive here.
int descriptor_named(const std::string &path) {
  std::string rest;
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string &prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), own}) {
    if (path.compare(0, prefix.size(), prefix) == 0) rest = path.substr(prefix.size());
  }
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos || rest.size() > 9) return -1;
  return std::atoi(rest.c_str());
}

}  // namespace

link_chain follow_links(std::string &path) {
  link_chain chain;
  for (int hop = 0; hop <= LINK_HOPS_MAX; ++hop) {
    chain.descriptor = descriptor_named(path);
    if (chain.descriptor >= 0) return chain;
    struct stat found {};
    if (lstat(path.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) return chain;
    if (hop == LINK_HOPS_MAX) break;
    if (!may_follow(path, found)) {
      chain.result = link_chain::refused;
      chain.link = path;
      return chain;
    }
    std::string target(static_cast<std::size_t>(found.st_size) + 256, '\0');
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
      chain.result = link_chain::unreadable;
      return chain;
    }
    target.resize(static_cast<std::size_t>(n));
    // A relative target is relative to the directory of the link.
    if (target.empty() || target[0] != '/') {
      const std::size_t slash = path.rfind('/');
      target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
    path = target;
  }
  chain.result = link_chain::loop;
  errno = ELOOP;
  return chain;
}

std::string refused_link_text(const std::string &link) {
  return "will not follow the symbolic link '" + link +
         "': it lies in a sticky directory that everyone may write, and belongs neither to you nor to the "
         "directory's owner";
}

}  // namespace ptseq
