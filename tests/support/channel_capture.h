// Test fixtures around the error channel: a recorder installed as the error
// and message functions, and a way to run code in a child process and read
// back its exit status and every byte it wrote to standard output.
#ifndef PTSEQ_TESTS_CHANNEL_CAPTURE_H
#define PTSEQ_TESTS_CHANNEL_CAPTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ptseq_test {

// Installs recording error and message functions for its lifetime and empties
// both slots again when it goes out of scope.
class channel_capture {
 public:
  channel_capture();
  ~channel_capture();
  channel_capture(const channel_capture &) = delete;
  channel_capture &operator=(const channel_capture &) = delete;

  // Texts received, in order.
  const std::vector<std::string> &errors() const;
  const std::vector<std::string> &messages() const;
  // The one error received so far, or "" (fails the test if more than one).
  std::string last_error() const;
  void clear();
};

struct child_result {
  bool exited = false;  // ended through exit (not a signal)
  int status = -1;      // its exit status
  std::string out;      // everything written to standard output
};

// Runs body in a forked child whose standard output is captured; a body
// that returns makes the child exit with status 0.
child_result run_in_child(const std::function<void()> &body);

// Runs body in a child process with both channel slots empty and succeeds
// when the child ended with status 1 after writing exactly the banner and
// then text to standard output (an error's path without an error function).
::testing::AssertionResult ends_process_with_error(const std::function<void()> &body,
                                                   const std::string &text);

}  // namespace ptseq_test

#endif
