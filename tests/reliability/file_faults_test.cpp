// Every writer of a file (the two Niederreiter table files, rewritten by a
// start, and the ptseq tool's -o output, run as a process) against each way
// a write can fail: the new file cannot be created, a write fails part way
// (a file-size limit), the rename fails, the directory is read-only, or the
// target is a directory; each with no old file, an old file, a symbolic link
// to an old file and a dangling link. After a failure the error is reported,
// the old file and the link are as they were and no temporary file is left;
// after a success the new content is in the file the target names. The
// table-file writers write an existing file in place where no new file can
// be made beside it, so a writable file in a read-only directory is
// rewritten.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

namespace fs = std::filesystem;
using nied_test::read_file;
using nied_test::split_lines;
using nied_test::temp_dir;
using nied_test::write_file;

namespace {

// The exit statuses of a child that could not set up its fault, and of one
// whose body threw.
constexpr int CANNOT_INJECT = 77;
constexpr int CHILD_THREW = 78;
// The file-size limit of a write that fails part way: less than any of the
// files written below.
constexpr rlim_t SIZE_LIMIT = 4096;
const char OLD_CONTENT[] = "old content\n";
// The user and group a superuser child becomes for a read-only directory.
constexpr uid_t NOBODY = 65534;

enum class fault { none, create_fails, write_fails, rename_fails, read_only_dir };
enum class shape { absent, old_file, link, dangling_link, link_loop, directory };

const char *name_of(fault f) {
  switch (f) {
    case fault::none:
      return "no fault";
    case fault::create_fails:
      return "create fails";
    case fault::write_fails:
      return "write fails part way";
    case fault::rename_fails:
      return "rename fails";
    case fault::read_only_dir:
      return "read-only directory";
  }
  return "";
}

const char *name_of(shape s) {
  switch (s) {
    case shape::absent:
      return "no old file";
    case shape::old_file:
      return "old file";
    case shape::link:
      return "link to an old file";
    case shape::dangling_link:
      return "dangling link";
    case shape::link_loop:
      return "loop of links";
    case shape::directory:
      return "directory";
  }
  return "";
}

#if defined(__x86_64__)
constexpr unsigned THIS_ARCH = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned THIS_ARCH = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned THIS_ARCH = 0;
#endif

// A system call refused with EACCES: always, or only when the flags in
// argument flags_arg make a new file, named (O_CREAT) or not (O_TMPFILE)
// (flags_arg < 0: always).
struct refused_call {
  long nr;
  int flags_arg;
};

// Installs a seccomp filter in this process that refuses the given calls;
// false when the system does not allow it.
bool refuse_calls(const std::vector<refused_call> &calls) {
  if (THIS_ARCH == 0 || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) return false;
  std::vector<sock_filter> prog = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, THIS_ARCH, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_filter refuse = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES);
  for (const refused_call &call : calls) {
    prog.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    if (call.flags_arg < 0) {
      prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call.nr), 0, 1));
      prog.push_back(refuse);
      continue;
    }
    // The low word of the flags argument (little-endian).
    const unsigned flags = offsetof(seccomp_data, args) + 8 * static_cast<unsigned>(call.flags_arg);
    prog.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call.nr), 0, 3));
    prog.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, flags));
    const unsigned new_file = O_CREAT | (O_TMPFILE & ~O_DIRECTORY);
    prog.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, new_file, 0, 1));
    prog.push_back(refuse);
  }
  prog.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog filter{static_cast<unsigned short>(prog.size()), prog.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

std::vector<refused_call> rename_calls() {
  std::vector<refused_call> calls;
#ifdef __NR_rename
  calls.push_back({__NR_rename, -1});
#endif
  calls.push_back({__NR_renameat, -1});
#ifdef __NR_renameat2
  calls.push_back({__NR_renameat2, -1});
#endif
  return calls;
}

std::vector<refused_call> create_calls() {
  std::vector<refused_call> calls;
#ifdef __NR_open
  calls.push_back({__NR_open, 1});
#endif
#ifdef __NR_creat
  calls.push_back({__NR_creat, -1});
#endif
  calls.push_back({__NR_openat, 2});
  return calls;
}

// Sets up the fault in a forked child; false when it cannot.
bool inject(fault f) {
  switch (f) {
    case fault::none:
      return true;
    case fault::create_fails:
      return refuse_calls(create_calls());
    case fault::rename_fails:
      return refuse_calls(rename_calls());
    case fault::write_fails: {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{SIZE_LIMIT, SIZE_LIMIT};
      return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    case fault::read_only_dir:
      // The directory has no write permission (set by the caller); the
      // superuser would pass it, so a root child becomes nobody.
      if (geteuid() != 0) return true;
      return setgroups(0, nullptr) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
  }
  return false;
}

struct run_result {
  int status = -1;  // the exit status; -1 when the child ended by a signal
  std::string out;  // its standard output and error
};

// Runs body in a forked child with the fault set up; the child exits with
// what body returns.
run_result run_with_fault(fault f, const std::function<int()> &body) {
  run_result result;
  std::fflush(nullptr);
  int ends[2];
  if (pipe(ends) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    dup2(ends[1], STDERR_FILENO);
    close(ends[1]);
    int status = CANNOT_INJECT;
    try {
      if (inject(f)) status = body();
    } catch (...) {
      status = CHILD_THREW;  // never back into the test program's own run
    }
    std::fflush(nullptr);
    _exit(status);
  }
  close(ends[1]);
  char chunk[4096];
  for (ssize_t got; (got = read(ends[0], chunk, sizeof chunk)) > 0;) result.out.append(chunk, got);
  close(ends[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

// A directory "out" holding the target in the given shape, inside a
// temporary directory that the user nobody can enter.
class scene {
 public:
  scene(shape s, const std::string &name) : shape_(s) {
    fs::permissions(root_.file(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    dir_ = root_.file("out");
    fs::create_directory(dir_);
    fs::permissions(dir_, fs::perms::all);
    other_ = root_.file("other");
    fs::create_directory(other_);
    fs::permissions(other_, fs::perms::all);
    target_ = dir_ + "/" + name;
    switch (s) {
      case shape::absent:
        written_ = target_;
        break;
      case shape::old_file:
        old_ = written_ = target_;
        break;
      case shape::link:
        old_ = written_ = dir_ + "/old-" + name;
        fs::create_symlink("old-" + name, target_);
        break;
      case shape::dangling_link:
        written_ = dir_ + "/new-" + name;
        fs::create_symlink("new-" + name, target_);
        break;
      case shape::link_loop:
        fs::create_symlink("loop-" + name, target_);
        fs::create_symlink(name, dir_ + "/loop-" + name);
        break;
      case shape::directory:
        fs::create_directory(target_);
        write_file(target_ + "/kept", OLD_CONTENT);
        break;
    }
    if (!old_.empty()) {
      write_file(old_, OLD_CONTENT);
      fs::permissions(
          old_, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    before_ = entries();
  }

  // A directory beside "out" that the user nobody may write.
  const std::string &other_dir() const { return other_; }
  const std::string &target() const { return target_; }
  const std::string &dir() const { return dir_; }
  bool target_is_directory() const { return shape_ == shape::directory; }
  void make_read_only(bool on) const {
    fs::permissions(dir_, on ? fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write &
                                   ~fs::perms::others_write
                             : fs::perms::all);
  }

  // After a failed write: everything as it was.
  void expect_unchanged(const std::string &label) const {
    EXPECT_EQ(entries(), before_) << label << ": a temporary file was left, or a file was created";
    if (!old_.empty()) {
      EXPECT_EQ(read_file(old_), OLD_CONTENT) << label << ": the old file changed";
    }
    expect_links_kept(label);
    if (shape_ == shape::directory) {
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(target_))) << label;
      EXPECT_EQ(read_file(target_ + "/kept"), OLD_CONTENT) << label;
    }
  }

  // After a successful write: the new content in the file the target
  // names, nothing else new.
  std::string expect_written(const std::string &label) const {
    std::set<std::string> expected = before_;
    expected.insert(fs::path(written_).filename());
    EXPECT_EQ(entries(), expected) << label;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written_))) << label;
    expect_links_kept(label);
    return read_file(written_);
  }

 private:
  void expect_links_kept(const std::string &label) const {
    if (shape_ == shape::link || shape_ == shape::dangling_link || shape_ == shape::link_loop) {
      EXPECT_TRUE(fs::is_symlink(target_)) << label << ": the link was replaced";
    }
  }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  shape shape_;
  temp_dir root_;
  std::string dir_, other_, target_, old_, written_;
  std::set<std::string> before_;
};

// A writer: run runs in the child and returns its exit status; the checks
// tell whether a failure was reported as it should be, and whether a
// success left the complete content.
struct writer {
  const char *name;
  std::function<int(const scene &)> run;
  std::function<void(const run_result &, fault, const scene &, const std::string &label)> expect_failure;
  std::function<void(const run_result &, const std::string &content, const std::string &label)>
      expect_success;
  // Whether an existing file is written in place where no new file can be
  // made beside it (the directory is read-only, or creating files fails).
  bool writes_in_place;
};

// Whether the writer succeeds in spite of the fault: only without one,
// or by writing an existing file in place.
bool succeeds(const writer &w, fault f, shape s) {
  if (f == fault::none) return s != shape::directory && s != shape::link_loop;
  const bool no_new_file = f == fault::create_fails || f == fault::read_only_dir;
  return w.writes_in_place && no_new_file && (s == shape::old_file || s == shape::link);
}

// Runs a writer for every fault and every shape of its target.
void run_fault_table(const writer &w) {
  const fault faults[] = {fault::none, fault::create_fails, fault::write_fails, fault::rename_fails,
                          fault::read_only_dir};
  const shape shapes[] = {shape::absent, shape::old_file, shape::link, shape::dangling_link};
  std::vector<std::pair<fault, shape>> cases;
  for (fault f : faults)
    for (shape s : shapes) cases.emplace_back(f, s);
  cases.emplace_back(fault::none, shape::link_loop);
  cases.emplace_back(fault::none, shape::directory);
  for (const auto &[f, s] : cases) {
    const std::string label = std::string(w.name) + ", " + name_of(f) + ", " + name_of(s);
    scene sc(s, "target.txt");
    if (f == fault::read_only_dir) sc.make_read_only(true);
    const run_result result = run_with_fault(f, [&] {
      // The user nobody may be unable to reach a temporary directory
      // below a private one.
      if (access(sc.dir().c_str(), X_OK) != 0) return CANNOT_INJECT;
      return w.run(sc);
    });
    if (f == fault::read_only_dir) sc.make_read_only(false);
    if (result.status == CANNOT_INJECT) {
      std::printf("skipped %s: the fault cannot be set up here\n", label.c_str());
      continue;
    }
    if (succeeds(w, f, s)) {
      w.expect_success(result, sc.expect_written(label), label);
    } else {
      w.expect_failure(result, f, sc, label);
      sc.expect_unchanged(label);
    }
  }
}

// The text of the error a table-file writer reports: the open error when
// the new file cannot be made, the write error when it cannot be finished.
std::string table_writer_error(const char *routine, fault f, const std::string &file) {
  const bool open_failed = f == fault::none || f == fault::create_fails || f == fault::read_only_dir;
  return std::string("niederreiter - ") + routine + " - Error!\n  Could not " +
         (open_failed ? "open" : "write") + " the output file: \"" + file + "\"\n";
}

// Runs a start or a writer with the error channel recorded, and prints what
// it reported (one text after another) for the parent to check.
int print_errors(const std::function<void()> &body) {
  ptseq_test::channel_capture capture;
  body();
  for (const std::string &text : capture.errors()) std::fputs(text.c_str(), stdout);
  return 0;
}

// The error a table-file writer reports, printed by the child.
void expect_table_error(const char *routine, const run_result &r, fault f, const scene &sc,
                        const std::string &label) {
  EXPECT_EQ(r.status, 0) << label << ": the child did not finish\n" << r.out;
  EXPECT_EQ(r.out, table_writer_error(routine, f, sc.target())) << label;
}

}  // namespace

// The arithmetic-table file, the first file a regenerating start writes.
TEST(FileFaults, ArithmeticTableFileThroughARegeneratingStart) {
  // The polynomial-table file the start writes next: an existing one that
  // any user may write, rewritten in place where no new file can be made.
  temp_dir tables;
  const std::string plys = tables.file("gfplys.txt");
  write_file(plys, OLD_CONTENT);
  fs::permissions(tables.file(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(plys,
                  fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  run_fault_table({"arithmetic-table file",
                   [&](const scene &sc) {
                     return print_errors(
                         [&] { niederreiter_start(2, 2, 0, sc.target().c_str(), plys.c_str(), true); });
                   },
                   [](const run_result &r, fault f, const scene &sc, const std::string &label) {
                     expect_table_error("GFARIT", r, f, sc, label);
                   },
                   [](const run_result &r, const std::string &content, const std::string &label) {
                     EXPECT_EQ(r.out, "") << label << ": an error was reported";
                     EXPECT_EQ(split_lines(content).size(), 348u) << label;
                   },
                   true});
}

// The polynomial-table file, written from a complete arithmetic-table file.
TEST(FileFaults, PolynomialTableFile) {
  temp_dir tables;
  const std::string arith = tables.file("gfarit.txt");
  {
    ptseq_test::channel_capture capture;
    ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
  }
  fs::permissions(tables.file(""), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(arith, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  run_fault_table({"polynomial-table file",
                   [&](const scene &sc) {
                     return print_errors([&] { ptseq::gfplys(arith.c_str(), sc.target().c_str()); });
                   },
                   [](const run_result &r, fault f, const scene &sc, const std::string &label) {
                     expect_table_error("GFPLYS", r, f, sc, label);
                   },
                   [](const run_result &r, const std::string &content, const std::string &label) {
                     EXPECT_EQ(r.out, "") << label << ": an error was reported";
                     EXPECT_EQ(split_lines(content).size(), 1173u) << label;
                   },
                   true});
}

// A table file with a second hard link is written in place: both names
// give the new content, as a rename would give it to one name only.
TEST(FileFaults, TableFileWithAnotherHardLinkIsWrittenInPlace) {
  temp_dir dir;
  const std::string arith = dir.file("gfarit.txt"), linked = dir.file("linked.txt");
  const std::string plys = dir.file("gfplys.txt"), plys_linked = dir.file("plys-linked.txt");
  for (const std::string &name : {arith, plys}) write_file(name, OLD_CONTENT);
  fs::create_hard_link(arith, linked);
  fs::create_hard_link(plys, plys_linked);
  fs::permissions(arith, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    ptseq_test::channel_capture capture;
    ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
    ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  }
  const struct {
    std::string name, link;
    std::size_t lines;
  } files[] = {{arith, linked, 348u}, {plys, plys_linked, 1173u}};
  for (const auto &f : files) {
    EXPECT_EQ(split_lines(read_file(f.name)).size(), f.lines) << f.name;
    EXPECT_EQ(read_file(f.link), read_file(f.name)) << f.link;
    EXPECT_TRUE(fs::equivalent(f.name, f.link)) << f.name << ": the link was broken";
  }
  EXPECT_EQ(fs::status(arith).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dir.entries().size(), 4u) << "a temporary file was left";
}

#ifdef PTSEQ_TOOL_PATH
namespace {

const std::vector<std::string> TOOL_RUN = {"sobol", "-d", "4", "-n", "2000"};

// Runs the tool with the arguments of TOOL_RUN and then extra.
int exec_tool(const std::vector<std::string> &extra) {
  std::vector<std::string> args = {"ptseq"};
  args.insert(args.end(), TOOL_RUN.begin(), TOOL_RUN.end());
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (access(PTSEQ_TOOL_PATH, X_OK) != 0) return CANNOT_INJECT;  // as nobody, below a private directory
  execv(PTSEQ_TOOL_PATH, argv.data());
  return 127;
}

// A file the tool writes (option followed by the target, then the rest of
// extra), the tool run as a process, against the given reference content.
void tool_fault_table(const char *name, const std::string &option, const std::vector<std::string> &extra,
                      const std::string &reference) {
  run_fault_table({name,
                   [&](const scene &sc) {
                     std::vector<std::string> args = {option, sc.target()};
                     args.insert(args.end(), extra.begin(), extra.end());
                     return exec_tool(args);
                   },
                   [](const run_result &r, fault, const scene &sc, const std::string &label) {
                     // A file that cannot be begun or finished is a failed
                     // write (1); only a directory named as the file is a
                     // bad argument (2).
                     EXPECT_EQ(r.status, sc.target_is_directory() ? 2 : 1) << label << "\n" << r.out;
                     EXPECT_NE(r.out.find(sc.dir()), std::string::npos) << label << ": " << r.out;
                   },
                   [&](const run_result &r, const std::string &content, const std::string &label) {
                     EXPECT_EQ(r.status, 0) << label << "\n" << r.out;
                     EXPECT_TRUE(content == reference) << label << ": " << content.size() << " bytes written";
                   },
                   false});
}

}  // namespace

// The tool's -o output; its points on standard output are the reference.
TEST(FileFaults, ToolOutputFile) {
  const run_result reference = run_with_fault(fault::none, [] { return exec_tool({}); });
  ASSERT_EQ(reference.status, 0) << reference.out;
  ASSERT_GT(reference.out.size(), 2 * SIZE_LIMIT);
  tool_fault_table("tool output", "-o", {}, reference.out);
}

// The tool's plot, with the points sent to /dev/null; the reference is the
// plot of a run into a fresh directory.
TEST(FileFaults, ToolPlotFile) {
  temp_dir fresh;
  const std::string svg = fresh.file("plot.svg");
  const run_result made = run_with_fault(fault::none, [&] {
    return exec_tool({"--plot", svg, "-o", "/dev/null"});
  });
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string reference = read_file(svg);
  ASSERT_GT(reference.size(), 2 * SIZE_LIMIT);
  tool_fault_table("tool plot", "--plot", {"-o", "/dev/null"}, reference);
}
#endif
