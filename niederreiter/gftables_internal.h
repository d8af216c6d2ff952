// The field tables of the current field and the two text files they are kept
// in: the arithmetic-table file (addition and multiplication tables of every
// non-prime field of order up to Q_MAX) and the polynomial-table file (the
// first POLY_COUNT monic irreducible polynomials over every such field).
// Writers replace a file only once its new content is complete; readers reject
// malformed content through the error channel.
#ifndef PTSEQ_NIEDERREITER_GFTABLES_INTERNAL_H
#define PTSEQ_NIEDERREITER_GFTABLES_INTERNAL_H

#include <cstdio>

#include "niederreiter/gfpoly_internal.h"

namespace ptseq {

constexpr int SIEVE_MAX = 400;  // candidates of the irreducible-polynomial sieve
constexpr int POLY_COUNT = 50;  // polynomials per section of the polynomial-table file

// Makes GF(Q) current: computed for a prime Q, read from the arithmetic-table
// file otherwise. 1 on success, 0 after an error.
int SETFLD(int Q, const char *file);
// Writes the arithmetic-table section of order Q_INIT to out when Q_INIT is a
// proper prime power; leaves GF(P) current. 1 on success, 0 after an error.
int GFTAB(std::FILE *out, int Q_INIT, const char *file);
// Writes the whole arithmetic-table file. 1 on success, 0 after an error.
int GFARIT(const char *file);
// Writes the polynomial-table section of order Q to out when Q is a prime
// power. 1 on success, 0 after an error.
int IRRED(std::FILE *out, int Q, const char *file);
// Writes the whole polynomial-table file from a complete arithmetic-table
// file. 1 on success, 0 after an error.
int GFPLYS(const char *aritfile, const char *plysfile);

// Called with each polynomial of the current field's section, in order, for
// dimension i; returns 1 to go on, 0 after it reported an error.
using polynomial_use = int (*)(int i, const gf_poly &p);
// The reading half of CALCC: finds the section of the current order Q in the
// polynomial-table file and passes its first count polynomials (each of
// degree 1 ... DEG_MAX, coefficients 0 ... Q-1, leading coefficient 1) to
// use. 1 on success, 0 after an error.
int read_section_polynomials(const char *file, int count, polynomial_use use);

}  // namespace ptseq

#endif
