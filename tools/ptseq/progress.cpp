#include "tools/ptseq/progress.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>

namespace ptseq_tool {

namespace {
constexpr int BAR_WIDTH = 40;
constexpr auto REDRAW = std::chrono::milliseconds(100);
}  // namespace

progress::progress(std::uint64_t total, bool enabled)
    : total_(total), enabled_(enabled), last_(std::chrono::steady_clock::now()) {
  if (enabled_) draw(0);
}

void progress::update(std::uint64_t done) {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < REDRAW) return;
  last_ = now;
  draw(done);
}

void progress::finish() {
  if (!enabled_) return;
  draw(total_);
  std::fputc('\n', stderr);
  enabled_ = false;
}

void progress::draw(std::uint64_t done) {
  double share = total_ ? static_cast<double>(done) / static_cast<double>(total_) : 1.0;
  int filled = static_cast<int>(share * BAR_WIDTH);
  fmt::print(stderr, "\r[{:=<{}}{:<{}}] {:3d}%  {}/{} points", "", filled, "", BAR_WIDTH - filled,
             static_cast<int>(share * 100), done, total_);
  std::fflush(stderr);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace ptseq_tool
