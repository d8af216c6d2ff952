// The component-by-component construction of a rank-1 lattice rule's
// generating vector (Nuyens and Cools 2006, and for n = 2^m its embedded
// form of Cools, Kuo and Nuyens 2006), and the cache of the vectors built.
//
// With z_1 ... z_{j-1} chosen, p(k) = prod_{i < j} (1 + gamma_i omega(k z_i / n))
// for every index k, and z_j is the candidate that minimises
//   P(z) = -1 + (1/n) sum_k p(k) (1 + gamma_j omega(k z / n)).
// The indices k != 0 fall into classes: for prime n the powers g^a of a
// primitive root modulo n; for n = 2^m, for each v < m, the k = 2^v r with
// r odd, r = +-5^a modulo 2^(m - v). Since omega(x) = omega(1 - x) and p(k) =
// p(-k), k and -k count once each, twice over, and the candidate z = g^b
// (or 5^b) sees in class a the value omega(g^(a + b) / n): the sums over a
// are one circular correlation of p with omega per class, by FFT (FFTW,
// plans estimated so that results repeat). The candidates are the units up
// to sign: b = 0 ... (n - 1)/2 - 1 for prime n, b = 0 ... 2^(m - 2) - 1 for
// 2^m, z = min(g^b mod n, n - g^b mod n).
//
// For n = 2^m every prefix 2^k of the extensible sequence is a rule of its
// own whose sum is that of the classes v >= m - k. The embedded choice
// minimises max_k P_k(z) / min_z' P_k(z'), k = 1 ... m: no size is more than
// that factor from its own best choice at this step. For prime n, the one
// size n gives the plain minimum.
//
// Two candidates within a relative 1e-10 of the minimum are a tie (FFT
// round-off is far below it for the sizes tested) and the smaller z wins,
// so that the choice does not rest on round-off.
#ifndef PTSEQ_LATTICE_LATTICE_CBC_INTERNAL_H
#define PTSEQ_LATTICE_LATTICE_CBC_INTERNAL_H

#include <cstdint>
#include <memory>
#include <vector>

#include "lattice/lattice.hpp"

namespace ptseq {

namespace detail {

constexpr double lattice_tie = 1e-10;

// Whether n is a prime, or a power of 2 (then its log2 in *m, else -1).
bool lattice_prime(std::uint64_t n);
int lattice_log2(std::uint64_t n);

// The rule of n points (a prime or a power of 2, 2 ... lattice_points_max)
// for the weights (one per dimension, positive), built anew.
lattice_rule lattice_cbc(std::uint64_t n, int alpha, const std::vector<double> &weights);

// The same rule from the process's cache of rules, built on first use. The
// cache is shared by every thread and keeps the 16 rules used last.
std::shared_ptr<const lattice_rule> lattice_cached_rule(std::uint64_t n, int alpha,
                                                        const std::vector<double> &weights);

}  // namespace detail

}  // namespace ptseq

#endif
