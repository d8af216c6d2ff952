// The quality parameter t of a digital net: the first b^m points of a
// digital sequence in base b form a (t, m, s)-net, every elementary interval
// of volume b^(t - m) holding exactly b^t of them, and t is the least such
// value. It is computed from the generating matrices C_1 ... C_s over GF(b)
// by Niederreiter's linear-independence criterion (H. Niederreiter, "Random
// Number Generation and Quasi-Monte Carlo Methods", SIAM 1992, Theorem 4.28):
// the net is a (t, m, s)-net exactly when, for every d_1 + ... + d_s =
// m - t (d_j >= 0), the first d_j rows of each C_j together are linearly
// independent. Holding for rho = m - t implies holding for every smaller rho
// (drop rows from an independent set), so the largest rho that holds is
// found searching down from m, and t = m - rho.
//
// Scrambled generators: the linear matrix scramblings of the families
// replace C_j by L_j C_j with L_j nonsingular lower triangular, whose first
// d rows span the same space as those of C_j, and a digital shift moves
// whole elementary intervals onto each other; so a scrambled generator has
// the t of its unscrambled net, which is what is computed.
#ifndef PTSEQ_TRANSFORM_T_VALUE_HPP
#define PTSEQ_TRANSFORM_T_VALUE_HPP

#include <cstdint>
#include <vector>

#include "core/export.h"
#include "generator/generator.hpp"

namespace ptseq {

// The generating matrices of the first b^m points of a digital net over
// GF(base): matrices[j] holds coordinate j's m x m matrix row after row,
// digit r + 1 of a coordinate (the coefficient of base^-(r + 1)) being row
// r times the digits of the index in base b (Sobol: of its Gray code),
// lowest first. For a prime base the field is the integers modulo base and
// sums and products are empty; for a prime power they are its tables on
// the codes 0 ... base - 1 (entry a * base + b).
struct digital_net {
  int base = 2;
  int m = 0;
  std::vector<std::vector<std::uint32_t>> matrices;
  std::vector<std::uint32_t> sums, products;
};

// The generating matrices of the first b^m points of g: kinds sobol (base
// 2, m up to bits), niederreiter (its base, m up to its digits) and faure
// (its base, b^m - 1 a 64-bit index). Throws ptseq::error (bad_parameter):
// "kind" for a kind that is not a digital net (halton, lattice), "m" for m
// out of range.
PTSEQ_API digital_net digital_net_of(const generator &g, int m);

// t of the net in all its coordinates, or in the coordinates listed
// (0-based, distinct). Throws ptseq::error (bad_parameter, "coordinates")
// for a coordinate out of range or repeated, ("net") for matrices of the
// wrong size or a base below 2.
PTSEQ_API int t_value(const digital_net &net);
PTSEQ_API int t_value(const digital_net &net, const std::vector<int> &coordinates);

// t of the first b^m points of g in all its dimensions.
PTSEQ_API int t_value(const generator &g, int m);

// The t of every two-dimensional projection of the first dims coordinates
// of g's first b^m points: dims * dims values row after row, entry (i, j)
// the t of coordinates i and j, entry (i, i) that of coordinate i alone.
// Throws (bad_parameter, "dims") unless 1 <= dims <= g.dim().
PTSEQ_API std::vector<int> t_value_pairs(const generator &g, int m, int dims);

}  // namespace ptseq

#endif
