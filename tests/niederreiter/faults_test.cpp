// Faults of the module and of the table files that each once slipped
// through: draws after a failed start, pipes as table files, tables that are
// no field, links as write targets, temporary files of killed writers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter.hpp"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using nied_test::read_file;
using nied_test::temp_dir;
using nied_test::write_file;
using ptseq_test::channel_capture;

namespace {

const char FAILED_START[] =
    "niederreiter - niederreiter - Error!\n  Startup did not succeed; stop and start again.\n";

class Faults : public nied_test::generator_with_tables {};

}  // namespace

// Every kind of failed start, after a good one: the draw reports the failed
// start and writes nothing, also into a buffer sized for the refused start's
// dimension (the recorded dimension of the start before was 50).
TEST_F(Faults, DrawsAfterAFailedStartAreRefusedAndWriteNothing) {
  const struct {
    const char *name;
    int dim, base, skip;
    std::string arith, plys;
    bool regenerate;
  } cases[] = {
      {"skip too long", 2, 49, 282475249, arith, plys, false},
      {"refused base", 2, 6, 0, arith, plys, false},
      {"refused dimension", 0, 2, 0, arith, plys, false},
      {"missing polynomial file", 2, 3, 0, arith, "/nonexistent/p", false},
      {"failed rewrite", 2, 2, 0, "/nonexistent/a", "/nonexistent/p", true},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    niederreiter_start(50, 2, 0, arith.c_str(), plys.c_str(), false);
    niederreiter_stop();
    niederreiter_start(2, 3, 1000, arith.c_str(), plys.c_str(), false);
    niederreiter_stop();
    capture.clear();
    niederreiter_start(c.dim, c.base, c.skip, c.arith.c_str(), c.plys.c_str(), c.regenerate);
    ASSERT_EQ(capture.errors().size(), 1u) << c.name;
    EXPECT_TRUE(niederreiter_isstart()) << c.name;
    capture.clear();
    std::vector<double> x(2, -1.0);  // on the heap, where an overrun is caught
    niederreiter(x.data());
    EXPECT_EQ(capture.last_error(), FAILED_START) << c.name;
    EXPECT_EQ(x, std::vector<double>(2, -1.0)) << c.name;
    capture.clear();
    niederreiter_columns(1, 0, x.data());
    EXPECT_EQ(capture.errors(), std::vector<std::string>{FAILED_START}) << c.name;
    EXPECT_EQ(x, std::vector<double>(2, -1.0)) << c.name;
    niederreiter_stop();
    capture.clear();
    niederreiter_start(2, 3, 1000, arith.c_str(), plys.c_str(), false);
    niederreiter(x.data());
    EXPECT_TRUE(capture.errors().empty()) << c.name << ": a new start draws again";
    niederreiter_stop();
  }
}

// The sequence that once wrote 50 coordinates into a buffer of 2: a start in
// 50 dimensions, a stop, then a start whose rewrite fails (so its dimension
// is never recorded) and a draw.
TEST_F(Faults, DrawAfterAFailedRewriteWritesNoMoreThanItsBuffer) {
  channel_capture capture;
  niederreiter_start(50, 2, 0, arith.c_str(), plys.c_str(), false);
  niederreiter_stop();
  niederreiter_start(2, 2, 0, "/nonexistent/a", "/nonexistent/p", true);
  EXPECT_EQ(niederreiter_dim_num_get(), 50);
  capture.clear();
  std::vector<double> x(2, -1.0);
  niederreiter(x.data());
  EXPECT_EQ(capture.last_error(), FAILED_START);
  EXPECT_EQ(x, std::vector<double>(2, -1.0));
}

// A pipe named as a table file is refused at once, as a file that cannot be
// opened (reading it would wait for a writer that never comes).
TEST_F(Faults, PipesAsTableFilesAreRefusedWithoutWaiting) {
  const std::string pipe = dir.file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  channel_capture capture;
  niederreiter_start(2, 4, 0, pipe.c_str(), plys.c_str(), false);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - SETFLD - Error!\n  Could not open the input file: \"" + pipe + "\"\n");
  niederreiter_stop();
  capture.clear();
  niederreiter_start(2, 2, 0, arith.c_str(), pipe.c_str(), false);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - calcc - Error!\n  Could not open the input file: \"" + pipe + "\"\n");
  niederreiter_stop();
  capture.clear();
  EXPECT_EQ(ptseq::gfplys(pipe.c_str(), plys.c_str()), 0) << "the writer reads the arithmetic tables too";
  const std::string folder = dir.file("folder");
  std::filesystem::create_directory(folder);
  EXPECT_THROW(ptseq::niederreiter(2, 4, folder, plys), ptseq::error);
}

// Arithmetic tables whose entries are codes of the field but break one of
// its laws are refused; the good tables pass.
TEST_F(Faults, ArithmeticTablesThatBreakTheFieldLawsAreRefused) {
  const std::string add4 = " 0 1 2 3\n 1 0 3 2\n 2 3 0 1\n 3 2 1 0\n";
  const std::string mul4 = " 0 0 0 0\n 0 1 2 3\n 0 2 3 1\n 0 3 1 2\n";
  const std::string broken = "niederreiter - SETFLD - Error!\n  The tables for Q = 4 in the input file: \"" +
                             arith + "\" break the field laws\n";
  const struct {
    const char *name;
    std::string tables, error;
  } cases[] = {
      {"good", add4 + mul4, ""},
      {"one product changed", add4 + " 0 0 0 0\n 0 1 2 3\n 0 2 3 1\n 0 3 1 1\n", broken},
      {"products swapped in one row", add4 + " 0 0 0 0\n 0 1 2 3\n 0 3 2 1\n 0 3 1 2\n", broken},
      {"integers modulo 4",
       " 0 1 2 3\n 1 2 3 0\n 2 3 0 1\n 3 0 1 2\n 0 0 0 0\n 0 1 2 3\n 0 2 0 2\n 0 3 2 1\n", broken},
      {"addition not associative", " 0 1 2 3\n 1 0 3 2\n 2 3 0 1\n 3 2 0 1\n" + mul4, broken},
      {"zero no identity", " 1 0 3 2\n 0 1 2 3\n 3 2 1 0\n 2 3 0 1\n" + mul4, broken},
  };
  channel_capture capture;
  for (const auto &c : cases) {
    write_file(arith, " 4\n" + c.tables);
    capture.clear();
    niederreiter_start(4, 4, 0, arith.c_str(), plys.c_str(), false);
    EXPECT_EQ(capture.last_error(), c.error) << c.name;
    niederreiter_stop();
    if (!c.error.empty()) {
      EXPECT_THROW(ptseq::niederreiter(4, 4, arith, plys), ptseq::error) << c.name;
    }
  }
}

// A symbolic link as the target of a write is written through to the file
// its chain of links finally names, also when that file does not exist yet;
// a loop of links cannot be opened and stays as it is.
TEST(Writers, DanglingLinksAreWrittenThroughAndLinkLoopsRefused) {
  namespace fs = std::filesystem;
  channel_capture capture;
  temp_dir dir;
  fs::create_directory(dir.file("sub"));
  const std::string first = dir.file("first"), second = dir.file("sub/second");
  fs::create_symlink("sub/second", first);
  fs::create_symlink("../absent.txt", second);  // relative to the link's own directory
  ASSERT_EQ(ptseq::gfarit(first.c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(first));
  EXPECT_TRUE(fs::is_symlink(second));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("absent.txt"))));
  EXPECT_EQ(nied_test::split_lines(read_file(dir.file("absent.txt"))).size(), 348u);

  const std::string a = dir.file("a"), b = dir.file("b");
  fs::create_symlink("b", a);
  fs::create_symlink("a", b);
  EXPECT_EQ(ptseq::gfplys(first.c_str(), a.c_str()), 0);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - GFPLYS - Error!\n  Could not open the output file: \"" + a + "\"\n");
  EXPECT_TRUE(fs::is_symlink(a));
  EXPECT_TRUE(fs::is_symlink(b));
  EXPECT_EQ(dir.entries().size(), 5u) << "no temporary file left";
}

// A writer killed before it removed its temporary file leaves it behind; the
// next write of the same target removes it, and leaves the temporary files of
// writers still running (and of other targets) alone.
TEST(Writers, TheNextWriteRemovesTemporaryFilesOfKilledWriters) {
  channel_capture capture;
  temp_dir dir;
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string target = dir.file("gfarit.txt");
  const std::string dead = target + ".tmp-" + std::to_string(child) + "-3";
  const std::string running = target + ".tmp-" + std::to_string(getppid()) + "-0";
  const std::string other = dir.file("other.txt.tmp-" + std::to_string(child) + "-3");
  const std::string not_ours = target + ".tmp-" + std::to_string(child) + "-x";
  for (const std::string &name : {dead, running, other, not_ours}) write_file(name, "partial");
  ASSERT_EQ(ptseq::gfarit(target.c_str()), 1);
  namespace fs = std::filesystem;
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(not_ours));
  EXPECT_EQ(dir.entries().size(), 4u);
}
