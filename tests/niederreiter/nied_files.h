// Helpers of the Niederreiter tests: a fresh temporary directory per test,
// whole-file reading and writing, and the generator stopped around each test
// (with the table files written, where the test needs them).
#ifndef PTSEQ_TESTS_NIEDERREITER_NIED_FILES_H
#define PTSEQ_TESTS_NIEDERREITER_NIED_FILES_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "tests/support/channel_capture.h"

namespace nied_test {

// A directory of its own under the system's temporary directory, removed with
// everything in it at the end of its scope.
class temp_dir {
 public:
  temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ptseq-nied-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
    EXPECT_FALSE(path_.empty()) << "no temporary directory";
  }
  ~temp_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  // Names of the entries in the directory.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::string path_;
};

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The generator is stopped before and after each test, quietly.
class stopped_generator : public ::testing::Test {
 protected:
  static void stop_quietly() {
    if (!niederreiter_isstart()) return;
    niederreiter_stop();
  }
  void SetUp() override { stop_quietly(); }
  void TearDown() override { stop_quietly(); }
};

// The same, with the two table files written (quietly) into a directory of
// the test's own: arith and plys.
class generator_with_tables : public stopped_generator {
 protected:
  temp_dir dir;
  std::string arith = dir.file("gfarit.txt");
  std::string plys = dir.file("gfplys.txt");
  void SetUp() override {
    stopped_generator::SetUp();
    ptseq_test::channel_capture capture;
    ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
    ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  }
};

}  // namespace nied_test

#endif
