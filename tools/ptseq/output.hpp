// Where the tool's bytes go: standard output, a device or pipe written in
// place, or a regular file written atomically (a temporary file beside it,
// renamed over the final name only after the last byte is written), so a
// failed or interrupted run never leaves a half file under the final name.
// The temporary file has no name until then where the file system allows
// (O_TMPFILE), so not even kill -9 leaves it behind.
#ifndef PTSEQ_TOOLS_OUTPUT_HPP
#define PTSEQ_TOOLS_OUTPUT_HPP

#include <cstddef>
#include <stdexcept>
#include <string>

namespace ptseq_tool {

// A write, close or rename that failed (full disk, closed pipe, ...).
class io_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A write to a pipe whose reader has gone (| head): the end of the run,
// as for any Unix tool, not an error to report.
class closed_pipe : public io_error {
 public:
  using io_error::io_error;
};

class output {
 public:
  // "-" is standard output. Throws usage_error naming option when the path
  // cannot be written (no such directory, no permission, a directory).
  output(const std::string &path, const std::string &option);
  ~output();  // removes the temporary file unless committed
  output(const output &) = delete;
  output &operator=(const output &) = delete;

  // Throws io_error.
  void write(const char *data, std::size_t size);
  // Closes the file and gives it its final name; throws io_error.
  void commit();
  // The name in messages.
  const std::string &name() const { return name_; }

 private:
  std::string name_;
  std::string target_;  // the final path of an atomic write
  void give_name();
  std::string temporary_;  // its named temporary file, empty when written in place or unnamed
  std::string pattern_;    // the name a temporary file takes, XXXXXX to be made unique
  bool unnamed_ = false;   // an O_TMPFILE file, linked in at commit
  int fd_ = -1;
  int slot_ = -1;  // the temporary's entry in the interrupt clean-up list
};

// Whether the paths a and b name the same destination: both standard
// output, the same name, or the same existing regular file.
bool same_destination(const std::string &a, const std::string &b);

// Ignores SIGPIPE and SIGXFSZ so a closed pipe or a file size limit shows
// as a failed write, and removes pending temporary files on SIGINT, SIGTERM
// and SIGHUP before ending as the signal would.
void install_signal_handlers();

}  // namespace ptseq_tool

#endif
