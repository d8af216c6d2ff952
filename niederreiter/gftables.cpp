#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/intutil.h"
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

// A text file read as white-space separated decimal integers.
class number_reader {
 public:
  enum status { ok, end, bad };
  explicit number_reader(const char *file) : in_(file) {}
  bool is_open() const { return in_.is_open(); }
  // ok with the next number in value; end at the end of the file; bad for a
  // token that is no integer in the 32-bit range.
  status next(int &value) {
    if (in_ >> value) return ok;
    return in_.eof() ? end : bad;
  }

 private:
  std::ifstream in_;
};

// A file replaced as a whole: the content goes to a fresh temporary file
// beside the target, which is renamed over the target once it is complete.
// An unfinished temporary file is removed.
class replacing_file {
 public:
  explicit replacing_file(const char *target) : target_(target) {
    if (target_.empty()) return;
    // A symbolic link is written through, as opening it would: the new file
    // takes the place of the file it names.
    struct stat found {};
    if (lstat(target, &found) == 0 && S_ISLNK(found.st_mode)) {
      char *resolved = realpath(target, nullptr);
      if (resolved != nullptr) {
        target_ = resolved;
        std::free(resolved);
      }
    }
    // An existing target that could not be opened for writing (a directory,
    // a file without write permission) is refused, and so is one that is no
    // regular file (a device, a pipe), which a rename would replace; a regular
    // file keeps its permission bits.
    const bool exists = stat(target_.c_str(), &found) == 0;
    if (exists && (!S_ISREG(found.st_mode) || access(target_.c_str(), W_OK) != 0)) return;
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100 && out_ == nullptr; ++attempt) {
      char suffix[48];
      std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", static_cast<long>(getpid()), serial++);
      temp_ = target_ + suffix;
      int fd = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return;
      }
      if (exists) fchmod(fd, found.st_mode & 07777);
      out_ = fdopen(fd, "w");
      if (out_ == nullptr) {
        close(fd);
        unlink(temp_.c_str());
        return;
      }
    }
  }
  ~replacing_file() {
    if (out_ != nullptr) {
      std::fclose(out_);
      unlink(temp_.c_str());
    }
  }
  replacing_file(const replacing_file &) = delete;
  replacing_file &operator=(const replacing_file &) = delete;

  std::FILE *stream() const { return out_; }

  // Flushes the content to storage and puts it in place of the target;
  // false after any write error, leaving the target as it was.
  bool commit() {
    bool written = std::fflush(out_) == 0 && std::ferror(out_) == 0 && fsync(fileno(out_)) == 0;
    bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (written && closed && std::rename(temp_.c_str(), target_.c_str()) == 0) return true;
    unlink(temp_.c_str());
    return false;
  }

 private:
  std::string target_;
  std::string temp_;
  std::FILE *out_ = nullptr;
};

// Reads n * n table entries (each 0 ... n-1) row by row into table.
int read_table(number_reader &in, int n, int (&table)[Q_MAX][Q_MAX], const char *file) {
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      int v = 0;
      if (in.next(v) != number_reader::ok) {
        report(SETFLD_HEADER, "  Could not read the tables for Q = ", n, " from the input file: \"", file,
               "\"\n");
        return 0;
      }
      if (v < 0 || v >= n) {
        report(SETFLD_HEADER, "  Bad table entry ", v, " for Q = ", n, " in the input file: \"", file,
               "\"\n");
        return 0;
      }
      table[a][b] = v;
    }
  }
  return 1;
}

// Reads the section order that follows: 1 with it in n, 0 after reporting
// the missing section (end of the file) or a malformed order.
int read_section_order(number_reader &in, int &n, int Q, const char *header, const char *missing_header,
                       const char *file) {
  switch (in.next(n)) {
    case number_reader::end:
      report(missing_header, "  Could not find tables for Q = ", Q, "\n");
      return 0;
    case number_reader::bad:
      report(header, "  Could not read a section order from the input file: \"", file, "\"\n");
      return 0;
    case number_reader::ok:
      break;
  }
  if (n > Q_MAX) {
    report(header, "  Bad section order N = ", n, " in the input file: \"", file, "\"\n");
    return 0;
  }
  return 1;
}

// Reads the tables of GF(Q) from the arithmetic-table file into the current
// field; sections before the wanted one are read into the tables too.
int read_field_tables(int Q, const char *file) {
  number_reader in(file);
  if (!in.is_open()) {
    report(SETFLD_HEADER, "  Could not open the input file: \"", file, "\"\n");
    return 0;
  }
  int n = 0;
  while (true) {
    if (!read_section_order(in, n, Q, SETFLD_HEADER, SETFLD_HEADER, file)) return 0;
    if (n > 0) {
      if (!read_table(in, n, field.gf_add, file)) return 0;
      if (!read_table(in, n, field.gf_mul, file)) return 0;
    }
    if (n == Q) return 1;
  }
}

void write_poly_line(std::FILE *out, const gf_poly &p) {
  std::fprintf(out, "%3d", p.deg);
  for (int k = 0; k <= p.deg; ++k) std::fprintf(out, "%3d", p.coef[k]);
  std::fputc('\n', out);
}

// Reads one polynomial (degree, then its coefficients) of a section of order
// n; degrees above DEG_MAX are refused, a negative degree has no coefficients.
int read_poly(number_reader &in, int n, gf_poly &p, const char *file) {
  int d = 0;
  if (in.next(d) != number_reader::ok) {
    report(CALCC_HEADER, "  Could not read the polynomials for Q = ", n, " from the input file: \"", file,
           "\"\n");
    return 0;
  }
  if (d > DEG_MAX) {
    report(CALCC_HEADER, "  Bad polynomial degree ", d, " for Q = ", n, " in the input file: \"", file,
           "\"\n");
    return 0;
  }
  // A negative degree is kept as read: it has no coefficients.
  p = gf_poly();
  p.deg = d;
  for (int k = 0; k <= d; ++k) {
    if (in.next(p.coef[k]) != number_reader::ok) {
      report(CALCC_HEADER, "  Could not read the polynomials for Q = ", n, " from the input file: \"", file,
             "\"\n");
      return 0;
    }
  }
  return 1;
}

}  // namespace

int SETFLD(int Q, const char *file) {
  if (Q < 2 || Q > Q_MAX) {
    report(SETFLD_HEADER, "  Bad value of Q = ", Q, "\n");
    return 0;
  }
  field.Q = Q;
  field.P = prime_power_base(Q);
  if (field.P == 0) {
    report(SETFLD_HEADER, "  There is no field of order Q = ", Q, "\n");
    return 0;
  }
  if (field.P == Q) {
    for (int i = 0; i < Q; ++i) {
      for (int j = 0; j < Q; ++j) {
        field.gf_add[i][j] = (i + j) % Q;
        field.gf_mul[i][j] = (i * j) % Q;
      }
    }
  } else if (!read_field_tables(Q, file)) {
    return 0;
  }
  // gf_sub[x][y] = x - y. Cleared first so that an addition table read from a
  // file that is no group still leaves every entry a code below Q.
  for (int i = 0; i < Q; ++i) std::fill(field.gf_sub[i], field.gf_sub[i] + Q, 0);
  for (int i = 0; i < Q; ++i) {
    for (int j = 0; j < Q; ++j) field.gf_sub[field.gf_add[i][j]][i] = j;
  }
  return 1;
}

int GFTAB(std::FILE *out, int Q_INIT, const char *file) {
  if (Q_INIT < 2 || Q_INIT > Q_MAX) {
    report("niederreiter - GFTAB - Error!\n", "  Bad value of Q_INIT.\n");
    return 0;
  }
  int P = prime_power_base(Q_INIT);
  if (P == 0 || P == Q_INIT) return 1;
  if (!SETFLD(P, file)) return 0;

  const modulus *row = std::find_if(std::begin(prime_power_moduli), std::end(prime_power_moduli),
                                    [Q_INIT](const modulus &m) { return m.order == Q_INIT; });
  gf_poly f;
  f.deg = row->degree;
  std::copy(row->coef, row->coef + row->degree + 1, f.coef);

  int add[Q_MAX][Q_MAX];
  int mul[Q_MAX][Q_MAX];
  for (int i = 0; i < Q_INIT; ++i) {
    add[i][0] = add[0][i] = i;
    mul[i][0] = mul[0][i] = 0;
    mul[i][1] = mul[1][i] = i;
  }
  // Codes are base-P digit strings of polynomials: add digit-wise, multiply
  // modulo f.
  for (int i = 1; i < Q_INIT; ++i) {
    for (int j = 1; j <= i; ++j) {
      std::optional<gf_poly> a = ITOP(i);
      std::optional<gf_poly> b = ITOP(j);
      if (!a || !b) return 0;
      add[i][j] = add[j][i] = poly_to_int(poly_add(*a, *b));
      if (i > 1 && j > 1) {
        std::optional<gf_poly> product = PLYMUL(*a, *b);
        if (!product) return 0;
        gf_poly quotient;
        gf_poly remainder;
        if (!PLYDIV(*product, f, quotient, remainder)) return 0;
        mul[i][j] = mul[j][i] = poly_to_int(remainder);
      }
    }
  }

  std::fprintf(out, " %d\n", Q_INIT);
  for (const auto *table : {&add, &mul}) {
    for (int a = 0; a < Q_INIT; ++a) {
      for (int b = 0; b < Q_INIT; ++b) std::fprintf(out, " %d", (*table)[a][b]);
      std::fputc('\n', out);
    }
  }
  return 1;
}

int GFARIT(const char *file) {
  replacing_file out(file);
  if (out.stream() == nullptr) {
    report("niederreiter - GFARIT - Error!\n", "  Could not open the output file: \"", file, "\"\n");
    return 0;
  }
  for (int Q_INIT = 2; Q_INIT <= Q_MAX; ++Q_INIT) {
    if (!GFTAB(out.stream(), Q_INIT, file)) return 0;
  }
  if (!out.commit()) {
    report("niederreiter - GFARIT - Error!\n", "  Could not write the output file: \"", file, "\"\n");
    return 0;
  }
  return 1;
}

int IRRED(std::FILE *out, int Q, const char *file) {
  if (Q < 2 || Q > Q_MAX) {
    report("\n", "niederreiter - IRRED - Fatal error!\n", "  Bad value of Q = ", Q,
           " is greater than Q_MAX = ", Q_MAX, "\n");
    return 0;
  }
  if (prime_power_base(Q) == 0) return 1;
  if (!SETFLD(Q, file)) return 0;

  // Candidates: the monic polynomials of degree 1, 2, ... in increasing code,
  // Q^d ... 2 Q^d - 1 for degree d.
  static int code[SIEVE_MAX];
  static gf_poly candidate[SIEVE_MAX];
  static bool marked[SIEVE_MAX];
  int listed = 0;
  for (int power = Q; listed < SIEVE_MAX; power *= Q) {
    for (int c = power; c < 2 * power && listed < SIEVE_MAX; ++c) code[listed++] = c;
  }
  for (int j = 0; j < SIEVE_MAX; ++j) {
    std::optional<gf_poly> p = ITOP(code[j]);
    if (!p) return 0;
    candidate[j] = *p;
    marked[j] = true;
  }
  const int last_code = code[SIEVE_MAX - 1];
  const int last_deg = candidate[SIEVE_MAX - 1].deg;

  std::fprintf(out, "%3d\n", Q);
  int found = 0;
  for (int j = 0; j < SIEVE_MAX; ++j) {
    if (!marked[j]) continue;
    const gf_poly &h = candidate[j];
    write_poly_line(out, h);
    if (++found == POLY_COUNT) return 1;
    // Every multiple of h by a candidate of equal or larger code is reducible.
    // Candidates are ordered by degree, so once the product's degree passes
    // the last candidate's, no later product is a candidate.
    for (int k = j; k < SIEVE_MAX && h.deg + candidate[k].deg <= last_deg; ++k) {
      std::optional<gf_poly> product = PLYMUL(h, candidate[k]);
      if (!product) return 0;
      int v = poly_to_int(*product);
      if (v > last_code) continue;
      const int *l = std::lower_bound(code + k, code + SIEVE_MAX, v);
      if (l != code + SIEVE_MAX && *l == v) marked[l - code] = false;
    }
  }
  report("niederreiter - IRRED - Warning!\n", "  The sieve size SIEVE_MAX is too small.\n",
         "  Number of irreducible polynomials found: ", found, "\n", "  Number needed: ", POLY_COUNT, "\n");
  return 0;
}

int GFPLYS(const char *aritfile, const char *plysfile) {
  replacing_file out(plysfile);
  if (out.stream() == nullptr) {
    report("niederreiter - GFPLYS - Error!\n", "  Could not open the output file: \"", plysfile, "\"\n");
    return 0;
  }
  for (int Q = 2; Q <= Q_MAX; ++Q) {
    if (!IRRED(out.stream(), Q, aritfile)) return 0;
  }
  if (!out.commit()) {
    report("niederreiter - GFPLYS - Error!\n", "  Could not write the output file: \"", plysfile, "\"\n");
    return 0;
  }
  return 1;
}

int read_section_polynomials(const char *file, int count, polynomial_use use) {
  number_reader in(file);
  if (!in.is_open()) {
    report("niederreiter - calcc - Error!\n", "  Could not open the input file: \"", file, "\"\n");
    return 0;
  }
  const int Q = field.Q;
  gf_poly p;
  int n = 0;
  while (true) {
    if (!read_section_order(in, n, Q, CALCC_HEADER, "niederrreiter - CALCC - Error!\n", file)) return 0;
    if (n == Q) break;
    for (int k = 0; k < POLY_COUNT; ++k) {
      if (!read_poly(in, n, p, file)) return 0;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!read_poly(in, Q, p, file)) return 0;
    if (p.deg < 1) {
      report(CALCC_HEADER, "  Bad polynomial degree ", p.deg, " for Q = ", Q, " in the input file: \"", file,
             "\"\n");
      return 0;
    }
    for (int k = 0; k <= p.deg; ++k) {
      if (p.coef[k] < 0 || p.coef[k] >= Q) {
        report(CALCC_HEADER, "  Bad coefficient ", p.coef[k], " for Q = ", Q, " in the input file: \"", file,
               "\"\n");
        return 0;
      }
    }
    // The generator matrices are built for monic polynomials; a zero leading
    // coefficient would also make the stated degree false.
    if (p.coef[p.deg] != 1) {
      report(CALCC_HEADER, "  Bad leading coefficient ", p.coef[p.deg], " for Q = ", Q,
             " in the input file: \"", file, "\"\n");
      return 0;
    }
    if (!use(i, p)) return 0;
  }
  return 1;
}

}  // namespace ptseq
