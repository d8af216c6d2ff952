// The field tables of the current field and the two text files they are kept
// in: the arithmetic-table file (addition and multiplication tables of every
// non-prime field of order up to Q_MAX) and the polynomial-table file (the
// first POLY_COUNT monic irreducible polynomials over every such field).
// Writers replace a file only once its new content is complete (writing it
// in place where it cannot be replaced: a read-only directory, other hard
// links); readers read regular files only and reject malformed content.
#ifndef PTSEQ_NIEDERREITER_GFTABLES_INTERNAL_H
#define PTSEQ_NIEDERREITER_GFTABLES_INTERNAL_H

#include <cstdio>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "niederreiter/gfpoly_internal.h"

namespace ptseq {

constexpr int SIEVE_MAX = 400;  // candidates of the irreducible-polynomial sieve
constexpr int POLY_COUNT = 50;  // polynomials per section of the polynomial-table file

// A table file that cannot be opened or is malformed. what() is the
// module's text; reason() says what is wrong in plain words ("cannot be
// opened", "has the coefficient 9 outside 0 ... 6 for q = 7") and line() is
// the line of the file to blame, 0 when none is.
class table_file_error : public error {
 public:
  table_file_error(const std::string &module_text, const std::string &reason, int line);
  const std::string &reason() const noexcept { return reason_; }
  int line() const noexcept { return line_; }

 private:
  std::string reason_;
  int line_ = 0;
};

// Fills f with GF(Q): computed for a prime Q, read from the arithmetic-table
// file otherwise, whose tables must obey the field laws. Throws ptseq::error
// with SETFLD's texts (table_file_error for the file's faults); f is unchanged only when Q is out of range.
void load_field(int Q, const char *file, gf_field &f);
// Makes GF(Q) current: load_field into the current field, reporting its
// error. 1 on success, 0 after an error.
int setfld(int Q, const char *file);
// Fills f with GF(Q), Q a prime power 2 ... Q_MAX, computed in memory: the
// tables the arithmetic-table file holds.
void compute_field(int Q, gf_field &f);
// Writes the arithmetic-table section of order Q_INIT to out when Q_INIT is a
// proper prime power; leaves GF(P) current. 1 on success, 0 after an error.
int gftab(std::FILE *out, int Q_INIT, const char *file);
// Writes the whole arithmetic-table file. 1 on success, 0 after an error.
int gfarit(const char *file);
// Writes the polynomial-table section of order Q to out when Q is a prime
// power. 1 on success, 0 after an error.
int irred(std::FILE *out, int Q, const char *file);
// Writes the whole polynomial-table file from a complete arithmetic-table
// file. 1 on success, 0 after an error.
int gfplys(const char *aritfile, const char *plysfile);

// Writes both table files, the bytes gfarit and gfplys write, from the
// tables in memory: the current field is left as it is and nothing is
// reported through the error channel. Throws ptseq::error (file, naming
// arithmetic_file or polynomial_file) when a file cannot be written; the
// arithmetic-table file is written first.
void write_tables_from_memory(const std::string &arithmetic_file, const std::string &polynomial_file);

// The reading half of CALCC: finds the section of order Q in the
// polynomial-table file and returns its first count polynomials, each of
// degree 1 ... DEG_MAX with coefficients 0 ... Q-1 and leading coefficient 1.
// Throws table_file_error with CALCC's texts.
std::vector<gf_poly> read_polynomials(const char *file, int Q, int count, std::vector<int> *lines = nullptr);
// Throws table_file_error (for the line of the polynomial to blame) unless
// every polynomial is irreducible over f and no two are equal: a reducible
// or repeated polynomial gives generator matrices whose columns repeat.
void check_irreducible_and_distinct(const gf_field &f, const std::vector<gf_poly> &polys,
                                    const std::vector<int> &lines);

// What both table files hold for one order, computed in memory.
struct computed_tables {
  gf_field field;                    // GF(Q)
  std::vector<gf_poly> polynomials;  // the section's POLY_COUNT polynomials
};
// The tables of the prime power Q (2 ... Q_MAX), computed on first use and
// shared, immutable, by every caller and thread.
const computed_tables &tables_in_memory(int Q);

}  // namespace ptseq

#endif
