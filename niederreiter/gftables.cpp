#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <memory>
#include <mutex>
#include <streambuf>
#include <string>

#include "core/file_path_internal.h"
#include "core/intutil.h"
#include "core/object_internal.h"
#include "core/report_internal.h"
#include "niederreiter/gftables_internal.h"

namespace ptseq {

namespace {

// One monic irreducible polynomial over GF(P) per non-prime order: GF(P^k)
// is GF(P)[x] modulo it. Coefficients constant term first.
struct modulus {
  int order;
  int degree;
  int coef[6];
};
const modulus prime_power_moduli[] = {
    {4, 2, {1, 1, 1}},  {8, 3, {1, 1, 0, 1}},  {9, 2, {1, 0, 1}},           {16, 4, {1, 1, 0, 0, 1}},
    {25, 2, {2, 0, 1}}, {27, 3, {1, 2, 0, 1}}, {32, 5, {1, 0, 1, 0, 0, 1}}, {49, 2, {1, 0, 1}},
};

const char SETFLD_HEADER[] = "niederreiter - SETFLD - Error!\n";
const char CALCC_HEADER[] = "niederreiter - CALCC - Error!\n";

// Throws table_file_error: the module's text made of the pieces, with the
// plain reason and the line (0 when no line is to blame) for the objects.
template <typename... Pieces>
[[noreturn]] void fail_file(const std::string &reason, int line, const Pieces &...pieces) {
  throw table_file_error(compose(pieces...), reason, line);
}

// The bytes of an open file descriptor, read in blocks; owns the descriptor.
class descriptor_buffer : public std::streambuf {
 public:
  explicit descriptor_buffer(int fd) : fd_(fd) {}
  ~descriptor_buffer() override {
    if (fd_ >= 0) close(fd_);
  }
  descriptor_buffer(const descriptor_buffer &) = delete;
  descriptor_buffer &operator=(const descriptor_buffer &) = delete;

 protected:
  int_type underflow() override {
    ssize_t n = 0;
    do {
      n = read(fd_, block_, sizeof block_);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return traits_type::eof();
    setg(block_, block_, block_ + n);
    return traits_type::to_int_type(block_[0]);
  }

 private:
  int fd_;
  char block_[4096];
};

// Opens file for reading only when it is a regular file: a pipe, a device or
// a directory is refused before anything is read from it (opening without
// blocking, so that a FIFO without a writer does not hang the caller).
// -1 when refused or when it cannot be opened.
int open_regular_file(const char *file) {
  int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat found {};
  if (fstat(fd, &found) != 0 || !S_ISREG(found.st_mode)) {
    close(fd);
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// A text file read as white-space separated decimal integers.
class number_reader {
 public:
  enum status { ok, end, bad };
  explicit number_reader(const char *file) {
    int fd = open_regular_file(file);
    if (fd < 0) return;
    buffer_ = std::make_unique<descriptor_buffer>(fd);
    in_.rdbuf(buffer_.get());
  }
  bool is_open() const { return buffer_ != nullptr; }
  // ok with the next number in value; end at the end of the file; bad for a
  // token that is no integer in the 32-bit range.
  status next(int &value) {
    skip_space();
    if (in_ >> value) return ok;
    return in_.eof() ? end : bad;
  }
  // The line (from 1) of the last token read, or where reading stopped.
  int line() const { return line_; }

 private:
  // The white space the extraction would skip, counting its line ends.
  void skip_space() {
    for (int c = in_.peek(); c != std::char_traits<char>::eof() && std::isspace(c); c = in_.peek()) {
      if (c == '\n') ++line_;
      in_.get();
    }
  }

  std::unique_ptr<descriptor_buffer> buffer_;
  std::istream in_{nullptr};
  int line_ = 1;
};

// Temporary files are named <target>.tmp-<process id>-<serial>.
const char TEMP_MARK[] = ".tmp-";

// Whether name is "<pid>-<serial>" of a process that no longer runs: the
// temporary file of a writer that was killed before it could remove it.
bool left_by_a_dead_writer(const char *rest) {
  char *after = nullptr;
  errno = 0;
  long pid = std::strtol(rest, &after, 10);
  if (errno != 0 || after == rest || *after != '-' || pid <= 0) return false;
  const char *serial = after + 1;
  if (*serial == '\0') return false;
  for (const char *c = serial; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporary files of target that killed writers left behind.
void remove_stale_temporaries(const std::string &target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + TEMP_MARK;
  DIR *listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent *entry = readdir(listing)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    if (!left_by_a_dead_writer(entry->d_name + prefix.size())) continue;
    unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

// A file replaced as a whole: the content goes to a fresh temporary file
// beside the target, which is renamed over the target once it is complete.
// An unfinished temporary file is removed. Where no temporary file can be
// made beside the target (a read-only directory holding a writable file),
// and where the target has other hard links (which a rename would leave
// with the old content), the target is written in place instead: the
// content is kept in memory until it is complete, then the target is
// truncated and written.
class replacing_file {
 public:
  explicit replacing_file(const char *target) : target_(target) {
    if (target_.empty()) return;
    // A symbolic link is written through, as opening it would: the new file
    // takes the place of the file its chain of links finally names, existing
    // or not; a loop of links cannot be opened, and a link that the kernel
    // would not follow for us (another user's, in a sticky shared
    // directory) is refused.
    const link_chain chain = follow_links(target_);
    if (chain.result == link_chain::refused) refused_link_ = chain.link;
    if (chain.result != link_chain::followed) return;
    // An existing target that could not be opened for writing (a directory,
    // a file without write permission) is refused, and so is one that is no
    // regular file (a device, a pipe), which a rename would replace; a regular
    // file keeps its permission bits.
    struct stat found {};
    const bool exists = stat(target_.c_str(), &found) == 0;
    if (exists && (!S_ISREG(found.st_mode) || access(target_.c_str(), W_OK) != 0)) return;
    if (exists && found.st_nlink > 1) {
      open_in_place();
      return;
    }
    remove_stale_temporaries(target_);
    if (!open_temporary(exists, found.st_mode) && exists) open_in_place();
  }
  ~replacing_file() {
    if (out_ != nullptr) {
      std::fclose(out_);
      if (in_place_ < 0) unlink(temp_.c_str());
    }
    if (in_place_ >= 0) close(in_place_);
    std::free(content_);
  }
  replacing_file(const replacing_file &) = delete;
  replacing_file &operator=(const replacing_file &) = delete;

  std::FILE *stream() const { return out_; }
  // The link that was refused, when that is why stream() is null.
  const std::string &refused_link() const { return refused_link_; }

  // Flushes the content to storage and puts it in place of the target;
  // false after any write error, leaving the target as it was (written in
  // place, as far as the failing write came).
  bool commit() {
    if (in_place_ >= 0) return commit_in_place();
    bool written = std::fflush(out_) == 0 && std::ferror(out_) == 0 && fsync(fileno(out_)) == 0;
    bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (written && closed && std::rename(temp_.c_str(), target_.c_str()) == 0) return true;
    unlink(temp_.c_str());
    return false;
  }

 private:
  // A fresh temporary file beside the target (with the target's permission
  // bits when it exists); false when none can be made.
  bool open_temporary(bool exists, mode_t mode) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      char suffix[48];
      std::snprintf(suffix, sizeof suffix, "%s%ld-%u", TEMP_MARK, static_cast<long>(getpid()), serial++);
      temp_ = target_ + suffix;
      int fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return false;
      }
      if (exists) fchmod(fd, mode & 07777);
      out_ = fdopen(fd, "w");
      if (out_ != nullptr) return true;
      close(fd);
      unlink(temp_.c_str());
      return false;
    }
    return false;
  }

  // The existing target opened for writing (not yet truncated) and the
  // content gathered in memory.
  void open_in_place() {
    in_place_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in_place_ < 0) return;
    out_ = open_memstream(&content_, &content_size_);
    if (out_ != nullptr) return;
    close(in_place_);
    in_place_ = -1;
  }

  bool commit_in_place() {
    bool complete = std::fflush(out_) == 0 && std::ferror(out_) == 0;
    complete = std::fclose(out_) == 0 && complete;
    out_ = nullptr;
    if (!complete) return false;
    bool written = ftruncate(in_place_, 0) == 0;
    for (std::size_t done = 0; written && done < content_size_;) {
      const ssize_t n = write(in_place_, content_ + done, content_size_ - done);
      if (n < 0 && errno == EINTR) continue;
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
    written = written && fsync(in_place_) == 0;
    const bool closed = close(in_place_) == 0;
    in_place_ = -1;
    return written && closed;
  }

  std::string target_;
  std::string temp_;
  std::string refused_link_;
  std::FILE *out_ = nullptr;
  int in_place_ = -1;  // the target's descriptor when it is written in place
  char *content_ = nullptr;
  std::size_t content_size_ = 0;
};

// The reason an output file could not be opened, as a line of its own when
// it is a refused link; else nothing beyond the usual text.
std::string refusal_line(const replacing_file &out) {
  return out.refused_link().empty() ? std::string() : "  " + refused_link_text(out.refused_link()) + ".\n";
}

// Reads n * n table entries (each 0 ... n-1) row by row into table.
void read_table(number_reader &in, int n, int (&table)[Q_MAX][Q_MAX], const char *file) {
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      int v = 0;
      if (in.next(v) != number_reader::ok) {
        fail_file(compose("lacks an entry of the tables for q = ", n), in.line(), SETFLD_HEADER,
                  "  Could not read the tables for Q = ", n, " from the input file: \"", file, "\"\n");
      }
      if (v < 0 || v >= n) {
        fail_file(compose("has the entry ", v, " outside 0 ... ", n - 1, " in the tables for q = ", n),
                  in.line(), SETFLD_HEADER, "  Bad table entry ", v, " for Q = ", n, " in the input file: \"",
                  file, "\"\n");
      }
      table[a][b] = v;
    }
  }
}

// Reads the section order that follows into n; refuses the missing section
// (end of the file) and a malformed order. held names what a section holds.
void read_section_order(number_reader &in, int &n, int Q, const char *header, const char *missing_header,
                        const char *file, const char *held) {
  switch (in.next(n)) {
    case number_reader::end:
      fail_file(compose("has no ", held, " for q = ", Q), 0, missing_header,
                "  Could not find tables for Q = ", Q, "\n");
    case number_reader::bad:
      fail_file("has a malformed section order", in.line(), header,
                "  Could not read a section order from the input file: \"", file, "\"\n");
    case number_reader::ok:
      break;
  }
  if (n > Q_MAX)
    fail_file(compose("has the section order ", n, ", above ", Q_MAX), in.line(), header,
              "  Bad section order N = ", n, " in the input file: \"", file, "\"\n");
}

// Whether the tables of order Q in f obey the field laws with 0 and 1 as the
// identities: both operations commutative and associative, every element with
// a negative and every nonzero element with an inverse, multiplication
// distributive over addition. Q^3 lookups per law, cheap for Q <= Q_MAX.
bool obeys_field_laws(const gf_field &f, int Q) {
  const auto &add = f.gf_add;
  const auto &mul = f.gf_mul;
  for (int a = 0; a < Q; ++a) {
    if (add[a][0] != a || mul[a][1] != a || mul[a][0] != 0) return false;
    bool negative = false, inverse = a == 0;
    for (int b = 0; b < Q; ++b) {
      if (add[a][b] != add[b][a] || mul[a][b] != mul[b][a]) return false;
      negative = negative || add[a][b] == 0;
      inverse = inverse || mul[a][b] == 1;
      for (int c = 0; c < Q; ++c) {
        if (add[add[a][b]][c] != add[a][add[b][c]]) return false;
        if (mul[mul[a][b]][c] != mul[a][mul[b][c]]) return false;
        if (mul[a][add[b][c]] != add[mul[a][b]][mul[a][c]]) return false;
      }
    }
    if (!negative || !inverse) return false;
  }
  return true;
}

// Reads the tables of GF(Q) from the arithmetic-table file into f; sections
// before the wanted one are read into the tables too.
void read_field_tables(int Q, const char *file, gf_field &f) {
  number_reader in(file);
  if (!in.is_open())
    fail_file("cannot be opened", 0, SETFLD_HEADER, "  Could not open the input file: \"", file, "\"\n");
  int n = 0;
  while (true) {
    read_section_order(in, n, Q, SETFLD_HEADER, SETFLD_HEADER, file, "tables");
    if (n > 0) {
      read_table(in, n, f.gf_add, file);
      read_table(in, n, f.gf_mul, file);
    }
    if (n == Q) break;
  }
  if (!obeys_field_laws(f, Q)) {
    fail_file(compose("has tables for q = ", Q, " that break the field laws"), 0, SETFLD_HEADER,
              "  The tables for Q = ", Q, " in the input file: \"", file, "\" break the field laws\n");
  }
}

// gf_sub[x][y] = x - y. Cleared first so that an addition table that is no
// group still leaves every entry a code below Q.
void fill_subtraction(gf_field &f) {
  const int Q = f.Q;
  for (int i = 0; i < Q; ++i) std::fill(f.gf_sub[i], f.gf_sub[i] + Q, 0);
  for (int i = 0; i < Q; ++i) {
    for (int j = 0; j < Q; ++j) f.gf_sub[f.gf_add[i][j]][i] = j;
  }
}

// GF(P) for a prime P: arithmetic modulo P.
void fill_prime_field(int P, gf_field &f) {
  f.Q = P;
  f.P = P;
  for (int i = 0; i < P; ++i) {
    for (int j = 0; j < P; ++j) {
      f.gf_add[i][j] = (i + j) % P;
      f.gf_mul[i][j] = (i * j) % P;
    }
  }
  fill_subtraction(f);
}

// The addition and multiplication tables of GF(Q), Q = P^k with k >= 2, from
// the prime field GF(P) in prime: codes are base-P digit strings of
// polynomials, added digit-wise and multiplied modulo the order's modulus.
void extension_tables(const gf_field &prime, int Q, int (&add)[Q_MAX][Q_MAX], int (&mul)[Q_MAX][Q_MAX]) {
  const modulus *row = std::find_if(std::begin(prime_power_moduli), std::end(prime_power_moduli),
                                    [Q](const modulus &m) { return m.order == Q; });
  gf_poly f;
  f.deg = row->degree;
  std::copy(row->coef, row->coef + row->degree + 1, f.coef);
  for (int i = 0; i < Q; ++i) {
    add[i][0] = add[0][i] = i;
    mul[i][0] = mul[0][i] = 0;
    mul[i][1] = mul[1][i] = i;
  }
  // Codes below Q have at most k digits and products at most 2k - 2 < DEG_MAX
  // coefficients: none of the steps below can fail.
  for (int i = 1; i < Q; ++i) {
    for (int j = 1; j <= i; ++j) {
      const gf_poly a = *int_to_poly(prime, i);
      const gf_poly b = *int_to_poly(prime, j);
      add[i][j] = add[j][i] = poly_to_int(prime, poly_add(prime, a, b));
      if (i > 1 && j > 1) {
        gf_poly quotient;
        gf_poly remainder;
        poly_div(prime, *poly_mul(prime, a, b), f, quotient, remainder);
        mul[i][j] = mul[j][i] = poly_to_int(prime, remainder);
      }
    }
  }
}

// The first POLY_COUNT monic irreducible polynomials over f in increasing
// code (fewer if the sieve of SIEVE_MAX candidates holds fewer).
std::vector<gf_poly> sieve_irreducibles(const gf_field &f) {
  const int Q = f.Q;
  // Candidates: the monic polynomials of degree 1, 2, ... in increasing code,
  // Q^d ... 2 Q^d - 1 for degree d.
  std::vector<int> code;
  code.reserve(SIEVE_MAX);
  for (int power = Q; static_cast<int>(code.size()) < SIEVE_MAX; power *= Q) {
    for (int c = power; c < 2 * power && static_cast<int>(code.size()) < SIEVE_MAX; ++c) code.push_back(c);
  }
  // Codes below 2 Q^d have d + 1 digits, d at most 8: no step below fails.
  std::vector<gf_poly> candidate(SIEVE_MAX);
  std::vector<bool> marked(SIEVE_MAX, true);
  for (int j = 0; j < SIEVE_MAX; ++j) candidate[j] = *int_to_poly(f, code[j]);
  const int last_code = code[SIEVE_MAX - 1];
  const int last_deg = candidate[SIEVE_MAX - 1].deg;

  std::vector<gf_poly> found;
  for (int j = 0; j < SIEVE_MAX; ++j) {
    if (!marked[j]) continue;
    const gf_poly &h = candidate[j];
    found.push_back(h);
    if (static_cast<int>(found.size()) == POLY_COUNT) break;
    // Every multiple of h by a candidate of equal or larger code is reducible.
    // Candidates are ordered by degree, so once the product's degree passes
    // the last candidate's, no later product is a candidate.
    for (int k = j; k < SIEVE_MAX && h.deg + candidate[k].deg <= last_deg; ++k) {
      int v = poly_to_int(f, *poly_mul(f, h, candidate[k]));
      if (v > last_code) continue;
      auto l = std::lower_bound(code.begin() + k, code.end(), v);
      if (l != code.end() && *l == v) marked[l - code.begin()] = false;
    }
  }
  return found;
}

void write_poly_line(std::FILE *out, const gf_poly &p) {
  std::fprintf(out, "%3d", p.deg);
  for (int k = 0; k <= p.deg; ++k) std::fprintf(out, "%3d", p.coef[k]);
  std::fputc('\n', out);
}

// The section of order Q of each file: the order, then the addition and
// multiplication tables row by row; the order, then one polynomial a line.
void print_field_section(std::FILE *out, int Q, const int (&add)[Q_MAX][Q_MAX],
                         const int (&mul)[Q_MAX][Q_MAX]) {
  std::fprintf(out, " %d\n", Q);
  for (const auto *table : {&add, &mul}) {
    for (int a = 0; a < Q; ++a) {
      for (int b = 0; b < Q; ++b) std::fprintf(out, " %d", (*table)[a][b]);
      std::fputc('\n', out);
    }
  }
}

void print_polynomial_section(std::FILE *out, int Q, const std::vector<gf_poly> &polys) {
  std::fprintf(out, "%3d\n", Q);
  for (const gf_poly &h : polys) write_poly_line(out, h);
}

// One table file from the tables in memory: section(out, Q) for every order
// 2 ... Q_MAX it holds.
template <typename Section>
void write_from_memory(const std::string &file, const char *parameter, Section section) {
  replacing_file out(file.c_str());
  if (out.stream() == nullptr) {
    std::string why = out.refused_link().empty() ? "" : " (" + refused_link_text(out.refused_link()) + ")";
    throw error(errc::file, parameter, compose(parameter, " '", file, "' cannot be opened for writing", why));
  }
  for (int Q = 2; Q <= Q_MAX; ++Q) section(out.stream(), Q);
  if (!out.commit())
    throw error(errc::file, parameter, compose(parameter, " '", file, "' could not be written"));
}

// Reads one polynomial (degree, then its coefficients) of a section of order
// n; degrees above DEG_MAX are refused, a negative degree has no coefficients.
void read_poly(number_reader &in, int n, gf_poly &p, const char *file) {
  int d = 0;
  if (in.next(d) != number_reader::ok) {
    fail_file(compose("lacks a polynomial for q = ", n), in.line(), CALCC_HEADER,
              "  Could not read the polynomials for Q = ", n, " from the input file: \"", file, "\"\n");
  }
  if (d > DEG_MAX) {
    fail_file(compose("has the polynomial degree ", d, ", above ", DEG_MAX, ", for q = ", n), in.line(),
              CALCC_HEADER, "  Bad polynomial degree ", d, " for Q = ", n, " in the input file: \"", file,
              "\"\n");
  }
  // A negative degree is kept as read: it has no coefficients.
  p = gf_poly();
  p.deg = d;
  for (int k = 0; k <= d; ++k) {
    if (in.next(p.coef[k]) != number_reader::ok) {
      fail_file(compose("lacks a coefficient of a polynomial for q = ", n), in.line(), CALCC_HEADER,
                "  Could not read the polynomials for Q = ", n, " from the input file: \"", file, "\"\n");
    }
  }
}

}  // namespace

table_file_error::table_file_error(const std::string &module_text, const std::string &reason, int line)
    : error(module_text), reason_(reason), line_(line) {}

void load_field(int Q, const char *file, gf_field &f) {
  if (Q < 2 || Q > Q_MAX) fail(SETFLD_HEADER, "  Bad value of Q = ", Q, "\n");
  f.Q = Q;
  f.P = prime_power_base(Q);
  if (f.P == 0) fail(SETFLD_HEADER, "  There is no field of order Q = ", Q, "\n");
  if (f.P == Q) {
    fill_prime_field(Q, f);
    return;
  }
  read_field_tables(Q, file, f);
  fill_subtraction(f);
}

int setfld(int Q, const char *file) {
  try {
    load_field(Q, file, current_field());
    return 1;
  } catch (const error &e) {
    ptseq_error(e.what());
    return 0;
  }
}

void compute_field(int Q, gf_field &f) {
  const int P = prime_power_base(Q);
  if (P == Q) {
    fill_prime_field(Q, f);
    return;
  }
  gf_field prime;
  fill_prime_field(P, prime);
  f.Q = Q;
  f.P = P;
  extension_tables(prime, Q, f.gf_add, f.gf_mul);
  fill_subtraction(f);
}

int gftab(std::FILE *out, int Q_INIT, const char *file) {
  if (Q_INIT < 2 || Q_INIT > Q_MAX) {
    report("niederreiter - GFTAB - Error!\n", "  Bad value of Q_INIT.\n");
    return 0;
  }
  int P = prime_power_base(Q_INIT);
  if (P == 0 || P == Q_INIT) return 1;
  if (!setfld(P, file)) return 0;

  int add[Q_MAX][Q_MAX];
  int mul[Q_MAX][Q_MAX];
  extension_tables(current_field(), Q_INIT, add, mul);

  print_field_section(out, Q_INIT, add, mul);
  return 1;
}

int gfarit(const char *file) {
  replacing_file out(file);
  if (out.stream() == nullptr) {
    report("niederreiter - GFARIT - Error!\n", "  Could not open the output file: \"", file, "\"\n",
           refusal_line(out));
    return 0;
  }
  for (int Q_INIT = 2; Q_INIT <= Q_MAX; ++Q_INIT) {
    if (!gftab(out.stream(), Q_INIT, file)) return 0;
  }
  if (!out.commit()) {
    report("niederreiter - GFARIT - Error!\n", "  Could not write the output file: \"", file, "\"\n");
    return 0;
  }
  return 1;
}

int irred(std::FILE *out, int Q, const char *file) {
  if (Q < 2 || Q > Q_MAX) {
    report("\n", "niederreiter - IRRED - Fatal error!\n", "  Bad value of Q = ", Q,
           " is greater than Q_MAX = ", Q_MAX, "\n");
    return 0;
  }
  if (prime_power_base(Q) == 0) return 1;
  if (!setfld(Q, file)) return 0;

  const std::vector<gf_poly> found = sieve_irreducibles(current_field());
  print_polynomial_section(out, Q, found);
  if (static_cast<int>(found.size()) == POLY_COUNT) return 1;
  report("niederreiter - IRRED - Warning!\n", "  The sieve size SIEVE_MAX is too small.\n",
         "  Number of irreducible polynomials found: ", found.size(), "\n", "  Number needed: ", POLY_COUNT,
         "\n");
  return 0;
}

int gfplys(const char *aritfile, const char *plysfile) {
  replacing_file out(plysfile);
  if (out.stream() == nullptr) {
    report("niederreiter - GFPLYS - Error!\n", "  Could not open the output file: \"", plysfile, "\"\n",
           refusal_line(out));
    return 0;
  }
  for (int Q = 2; Q <= Q_MAX; ++Q) {
    if (!irred(out.stream(), Q, aritfile)) return 0;
  }
  if (!out.commit()) {
    report("niederreiter - GFPLYS - Error!\n", "  Could not write the output file: \"", plysfile, "\"\n");
    return 0;
  }
  return 1;
}

void write_tables_from_memory(const std::string &arithmetic_file, const std::string &polynomial_file) {
  // The regenerating start computes GF(P) and the extension tables, writes
  // them, and sieves over the tables read back: the tables in memory.
  write_from_memory(arithmetic_file, "arithmetic_file", [](std::FILE *out, int Q) {
    const int P = prime_power_base(Q);
    if (P == 0 || P == Q) return;
    const gf_field &f = tables_in_memory(Q).field;
    print_field_section(out, Q, f.gf_add, f.gf_mul);
  });
  write_from_memory(polynomial_file, "polynomial_file", [](std::FILE *out, int Q) {
    if (prime_power_base(Q) == 0) return;
    print_polynomial_section(out, Q, tables_in_memory(Q).polynomials);
  });
}

std::vector<gf_poly> read_polynomials(const char *file, int Q, int count, std::vector<int> *lines) {
  number_reader in(file);
  if (!in.is_open())
    fail_file("cannot be opened", 0, "niederreiter - calcc - Error!\n", "  Could not open the input file: \"",
              file, "\"\n");
  gf_poly p;
  int n = 0;
  while (true) {
    // Callers match the missing-section text exactly, with its three r.
    read_section_order(in, n, Q, CALCC_HEADER, "niederrreiter - CALCC - Error!\n", file, "polynomials");
    if (n == Q) break;
    for (int k = 0; k < POLY_COUNT; ++k) read_poly(in, n, p, file);
  }
  std::vector<gf_poly> polys;
  for (int i = 0; i < count; ++i) {
    read_poly(in, Q, p, file);
    if (p.deg < 1) {
      fail_file(compose("has the polynomial degree ", p.deg, ", below 1, for q = ", Q), in.line(),
                CALCC_HEADER, "  Bad polynomial degree ", p.deg, " for Q = ", Q, " in the input file: \"",
                file, "\"\n");
    }
    for (int k = 0; k <= p.deg; ++k) {
      if (p.coef[k] < 0 || p.coef[k] >= Q) {
        fail_file(compose("has the coefficient ", p.coef[k], " outside 0 ... ", Q - 1, " for q = ", Q),
                  in.line(), CALCC_HEADER, "  Bad coefficient ", p.coef[k], " for Q = ", Q,
                  " in the input file: \"", file, "\"\n");
      }
    }
    // The generator matrices are built for monic polynomials; a zero leading
    // coefficient would also make the stated degree false.
    if (p.coef[p.deg] != 1) {
      fail_file(compose("has the leading coefficient ", p.coef[p.deg], ", not 1, for q = ", Q), in.line(),
                CALCC_HEADER, "  Bad leading coefficient ", p.coef[p.deg], " for Q = ", Q,
                " in the input file: \"", file, "\"\n");
    }
    polys.push_back(p);
    if (lines != nullptr) lines->push_back(in.line());
  }
  return polys;
}

namespace {

// Whether the monic b divides a, over f: long division by b, which needs
// only subtraction and multiplication since b's leading coefficient is 1.
bool divides(const gf_field &f, const gf_poly &b, gf_poly a) {
  for (int top = a.deg; top >= b.deg; --top) {
    const int c = a.coef[top];
    if (c == 0) continue;
    for (int k = 0; k <= b.deg; ++k) {
      int &t = a.coef[top - b.deg + k];
      t = f.gf_sub[t][f.gf_mul[c][b.coef[k]]];
    }
  }
  for (int k = 0; k < b.deg; ++k)
    if (a.coef[k] != 0) return false;
  return true;
}

// A monic p of degree d is irreducible when no monic polynomial of degree
// 1 ... d / 2 divides it; there are Q^k of degree k, few for the degrees
// of the first POLY_COUNT irreducible polynomials.
bool irreducible(const gf_field &f, const gf_poly &p) {
  for (int k = 1; 2 * k <= p.deg; ++k) {
    long count = 1;
    for (int j = 0; j < k; ++j) count *= f.Q;
    for (long code = 0; code < count; ++code) {
      gf_poly g;
      g.deg = k;
      long rest = code;
      for (int j = 0; j < k; ++j, rest /= f.Q) g.coef[j] = static_cast<int>(rest % f.Q);
      g.coef[k] = 1;
      if (divides(f, g, p)) return false;
    }
  }
  return true;
}

bool equal(const gf_poly &a, const gf_poly &b) {
  if (a.deg != b.deg) return false;
  for (int k = 0; k <= a.deg; ++k)
    if (a.coef[k] != b.coef[k]) return false;
  return true;
}

}  // namespace

void check_irreducible_and_distinct(const gf_field &f, const std::vector<gf_poly> &polys,
                                    const std::vector<int> &lines) {
  for (std::size_t i = 0; i < polys.size(); ++i) {
    const int line = i < lines.size() ? lines[i] : 0;
    if (!irreducible(f, polys[i]))
      throw table_file_error("", compose("has a polynomial that is reducible over GF(", f.Q, ")"), line);
    for (std::size_t j = 0; j < i; ++j) {
      if (!equal(polys[i], polys[j])) continue;
      const int first = j < lines.size() ? lines[j] : 0;
      throw table_file_error("", compose("repeats the polynomial of line ", first, " for q = ", f.Q), line);
    }
  }
}

const computed_tables &tables_in_memory(int Q) {
  // Built once per order on first use, then only read: safe to share
  // between threads.
  static std::once_flag once[Q_MAX + 1];
  static std::unique_ptr<computed_tables> made[Q_MAX + 1];
  std::call_once(once[Q], [Q] {
    auto t = std::make_unique<computed_tables>();
    compute_field(Q, t->field);
    t->polynomials = sieve_irreducibles(t->field);
    made[Q] = std::move(t);
  });
  return *made[Q];
}

}  // namespace ptseq
