/*
 * Records the texts sent through the error and message functions, and runs code in a forked child
 * whose standard output comes back through a pipe. The installed functions are plain function
 * pointers without a context argument, so the recordings live in file-wide vectors shared by every
 * channel_capture, and constructing one drops what was recorded before. ends_process_with_error
 * builds on run_in_child and empties both slots inside the child, which leaves the parent's slots
 * as they were.
 */
#include "tests/support/channel_capture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/error.h"

namespace ptseq_test {
namespace {

std::vector<std::string> recorded_errors;
std::vector<std::string> recorded_messages;

void record_error(const char *text) { recorded_errors.emplace_back(text); }
void record_message(const char *text) { recorded_messages.emplace_back(text); }

}  // namespace

channel_capture::channel_capture() {
  clear();
  ptseq_errorsetfunction(record_error);
  ptseq_msgsetfunction(record_message);
}

channel_capture::~channel_capture() {
  ptseq_errorsetfunction(nullptr);
  ptseq_msgsetfunction(nullptr);
}

const std::vector<std::string> &channel_capture::errors() const { return recorded_errors; }
const std::vector<std::string> &channel_capture::messages() const { return recorded_messages; }

std::string channel_capture::last_error() const {
  EXPECT_LE(recorded_errors.size(), 1u) << "more than one error reported";
  return recorded_errors.empty() ? std::string() : recorded_errors.back();
}

void channel_capture::clear() {
  recorded_errors.clear();
  recorded_messages.clear();
}

child_result run_in_child(const std::function<void()> &body) {
  child_result result;
  // Flush before the fork: the child inherits a copy of any buffered text and would write it into
  // the pipe, ahead of the body's own output.
  std::cout.flush();
  std::fflush(nullptr);
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[1]);
    body();
    std::cout.flush();
    std::fflush(nullptr);
    // _Exit skips the exit handlers and static destructors inherited from the test process, so
    // buffered output has to be flushed by hand first.
    std::_Exit(0);
  }
  // While the parent holds a write end, read never reports end of file and the loop below would
  // hang.
  close(pipe_ends[1]);
  char chunk[4096];
  ssize_t got;
  while ((got = read(pipe_ends[0], chunk, sizeof chunk)) > 0) result.out.append(chunk, got);
  close(pipe_ends[0]);
  int status = 0;
  // Wait only after draining the pipe, as a child with more output than the pipe holds blocks
  // until someone reads.
  waitpid(pid, &status, 0);
  result.exited = WIFEXITED(status);
  result.status = result.exited ? WEXITSTATUS(status) : -1;
  return result;
}

::testing::AssertionResult ends_process_with_error(const std::function<void()> &body,
                                                   const std::string &text) {
  child_result child = run_in_child([&] {
    ptseq_errorsetfunction(nullptr);
    ptseq_msgsetfunction(nullptr);
    body();
    // Reached only if body returns; the marker then shows up in the failure text next to status 0.
    std::fputs("[returned]", stdout);
  });
  const std::string expected = "Ptseq Module Error !" + text;
  if (!child.exited) return ::testing::AssertionFailure() << "the child did not exit normally";
  if (child.status != 1 || child.out != expected) {
    return ::testing::AssertionFailure() << "status " << child.status << ", output \"" << child.out
                                         << "\"; expected status 1, output \"" << expected << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ptseq_test
