// Links planted by another user in a sticky directory that everyone may
// write (as /tmp is): every writer that replaces a file (the tool's -o and
// --plot, the two Niederreiter table files) follows such a link only where
// open() would — when it belongs to the writer or to the directory's owner —
// and otherwise refuses, leaving the file the link names untouched. Run as
// root (a root writer and a link of nobody's; a writer nobody and a link of
// daemon's); skipped for other users, who cannot plant a link as another.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "niederreiter/niederreiter.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

namespace fs = std::filesystem;
using nied_test::read_file;
using nied_test::temp_dir;
using nied_test::write_file;

namespace {

constexpr uid_t NOBODY = 65534;
constexpr uid_t DAEMON = 1;
const char SECRET[] = "secret\n";

// Runs body in a child process as user (root stays root); the child's exit
// status, or -1 when it did not exit.
int as_user(uid_t user, const std::function<int()> &body) {
  pid_t child = fork();
  if (child == 0) {
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(77);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A sticky directory everyone may write, owned by root, and a victim file
// outside it that only root may read or write.
struct sticky_scene {
  temp_dir top;
  std::string shared = top.file("shared");
  std::string victim = top.file("victim.txt");
  std::string missing = top.file("created-through-a-link.txt");

  sticky_scene() {
    fs::permissions(top.file(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::create_directory(shared);
    chmod(shared.c_str(), 01777);
    write_file(victim, SECRET);
    chmod(victim.c_str(), 0600);
  }
  // Plants link name in the shared directory as user, pointing at target.
  std::string plant(uid_t user, const std::string &name, const std::string &target) {
    const std::string link = shared + "/" + name;
    EXPECT_EQ(as_user(user, [&] { return symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1; }), 0);
    return link;
  }
};

// A writer under test: writes the file at path as it would be asked to;
// exit status 0 when it reports success.
struct writer {
  const char *name;
  std::function<int(const std::string &path, const std::string &scratch)> write;
};

#ifdef PTSEQ_TOOL_PATH
int run_tool(const std::vector<std::string> &extra) {
  std::vector<std::string> args = {"ptseq", "sobol", "-d", "2", "-n", "8"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  freopen("/dev/null", "w", stderr);
  execv(PTSEQ_TOOL_PATH, argv.data());
  return 127;
}
#endif

std::vector<writer> writers() {
  std::vector<writer> all = {
      {"arithmetic table",
       [](const std::string &path, const std::string &scratch) {
         ptseq_test::channel_capture capture;
         const std::string plys = scratch + "/gfplys.txt";
         niederreiter_start(2, 2, 0, path.c_str(), plys.c_str(), true);
         return capture.errors().empty() ? 0 : 1;
       }},
  };
#ifdef PTSEQ_TOOL_PATH
  all.push_back({"tool -o", [](const std::string &path, const std::string &) {
                   return run_tool({"-o", path});
                 }});
  all.push_back({"tool --plot", [](const std::string &path, const std::string &) {
                   return run_tool({"-o", "/dev/null", "--plot", path});
                 }});
#endif
  return all;
}

TEST(PlantedLinks, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as other users";
  struct caller {
    const char *name;
    uid_t writer;
    uid_t planter;
  } callers[] = {{"root writing through nobody's link", 0, NOBODY},
                 {"nobody writing through daemon's link", NOBODY, DAEMON}};
  for (const caller &c : callers) {
    for (const writer &w : writers()) {
      for (bool dangling : {false, true}) {
        const std::string label = std::string(c.name) + ", " + w.name + (dangling ? ", dangling link" : "");
        sticky_scene sc;
        const std::string link = sc.plant(c.planter, "points.csv", dangling ? sc.missing : sc.victim);
        if (c.writer != 0) chmod(sc.victim.c_str(), 0666);  // so that only the rule stops nobody
        int status = as_user(c.writer, [&] { return w.write(link, sc.shared); });
        EXPECT_NE(status, 0) << label << ": the write succeeded";
        EXPECT_NE(status, 77) << label << ": the child could not become the writer";
        EXPECT_EQ(read_file(sc.victim), SECRET) << label << ": the victim was changed";
        EXPECT_FALSE(fs::exists(sc.missing)) << label << ": a file was created through the link";
        EXPECT_TRUE(fs::is_symlink(link)) << label << ": the link was replaced";
      }
    }
  }
}

TEST(PlantedLinks, LinksOfTheWriterOrTheDirectorysOwnerAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links as other users";
  // nobody writing through its own link, and through root's (the
  // directory's owner): both as open() would, so the target is replaced.
  for (uid_t planter : {NOBODY, uid_t{0}}) {
    for (const writer &w : writers()) {
      const std::string label =
          std::string(w.name) + (planter == 0 ? ", root's link" : ", nobody's own link");
      sticky_scene sc;
      // The target in a directory of nobody's, where its replacement is made.
      const std::string own = sc.top.file("nobody");
      fs::create_directory(own);
      const std::string target = own + "/points.csv";
      write_file(target, SECRET);
      chown(own.c_str(), NOBODY, NOBODY);
      chown(target.c_str(), NOBODY, NOBODY);
      const std::string link = sc.plant(planter, "points.csv", target);
      int status = as_user(NOBODY, [&] { return w.write(link, sc.shared); });
      EXPECT_EQ(status, 0) << label;
      EXPECT_NE(read_file(target), SECRET) << label << ": the target was not written";
      EXPECT_TRUE(fs::is_symlink(link)) << label << ": the link was replaced";
    }
  }
}

}  // namespace
