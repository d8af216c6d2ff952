#include "tools/ptseq/progress.hpp"

#include <fmt/format.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace ptseq_tool {

namespace {

constexpr int DEFAULT_COLUMNS = 80;
constexpr int BAR_MIN = 10, BAR_MAX = 40;
constexpr auto REDRAW = std::chrono::milliseconds(100);

// The terminal's width now, so that the bar follows a resized window.
int columns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return DEFAULT_COLUMNS;
}

std::string duration(double seconds) {
  const auto s = static_cast<std::uint64_t>(seconds + 0.5);
  if (s >= 3600) return fmt::format("{}:{:02d}:{:02d}", s / 3600, s / 60 % 60, s % 60);
  return fmt::format("{}:{:02d}", s / 60, s % 60);
}

}  // namespace

progress::progress(std::uint64_t total, bool enabled)
    : total_(total), enabled_(enabled), begun_(std::chrono::steady_clock::now()), last_(begun_) {
  if (enabled_) draw(0);
}

progress::~progress() {
  // A message after a failed run starts on a line of its own.
  if (enabled_) std::fputc('\n', stderr);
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

// The bar and as many of the figures as fit in one line shorter than the
// terminal: the share, the points, the rate and the time left.
void progress::draw(std::uint64_t done) {
  const double share = total_ ? static_cast<double>(done) / static_cast<double>(total_) : 1.0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string figures[] = {
      fmt::format(" {:3d}%", static_cast<int>(share * 100)),
      fmt::format("  {}/{} points", done, total_),
      rate > 0 ? fmt::format("  {:.3g} points/s", rate) : std::string(),
      rate > 0 && done < total_
          ? fmt::format("  {} left", duration(static_cast<double>(total_ - done) / rate))
          : std::string(),
  };
  const int room = columns() - 1;  // the last column would wrap on some terminals
  std::string tail;
  for (const std::string &f : figures)
    if (static_cast<int>(tail.size() + f.size()) + 2 + BAR_MIN <= room) tail += f;
  const int bar = std::min(BAR_MAX, room - 2 - static_cast<int>(tail.size()));
  std::string line;
  if (bar >= BAR_MIN) {
    const int filled = static_cast<int>(share * bar);
    line = fmt::format("[{:=<{}}{:<{}}]{}", "", filled, "", bar - filled, tail);
  } else {
    line = figures[0].substr(0, static_cast<std::size_t>(std::max(0, room)));
  }
  // Blanks over what a longer earlier line left.
  fmt::print(stderr, "\r{:<{}}", line, std::max(0, room));
  std::fflush(stderr);
}

bool stderr_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace ptseq_tool
