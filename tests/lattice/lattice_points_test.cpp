// The points of lattice objects: exact coordinates, full lattices at every
// prefix of the sequence, the shift and the tent, layouts and leaps, copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/counter_random_internal.h"
#include "lattice/lattice.hpp"

namespace {

using points = std::vector<double>;

// The fill of -1 lies outside [0, 1), so an entry the draw failed to write stands out. In rows,
// coordinate j of point p is at p * dim + j.
points draw(ptseq::lattice &l, std::uint64_t n, ptseq::layout order = ptseq::layout::rows,
            std::uint64_t leap = 0) {
  points out(n * static_cast<std::uint64_t>(l.dim()), -1.0);
  l.draw(n, out.data(), order, leap);
  return out;
}

// An n of 0 makes the extensible sequence of 2^m points. With any other n the number of points is
// n, and m does not change the last index.
ptseq::lattice make(int dim, std::uint64_t n, int m = 20, bool tent = false) {
  ptseq::lattice_options options;
  options.n = n;
  options.m = m;
  options.tent = tent;
  return ptseq::lattice(dim, options);
}

// The points (rows of dim) as a sorted list of rows.
std::vector<points> sorted_rows(const points &values, int dim, std::uint64_t count) {
  std::vector<points> rows;
  for (std::uint64_t i = 0; i < count; ++i)
    rows.emplace_back(values.begin() + static_cast<std::ptrdiff_t>(i * dim),
                      values.begin() + static_cast<std::ptrdiff_t>((i + 1) * dim));
  // Rows compare lexicographically, so two sets of points in different orders become the same
  // list. Repeated points stay, so a duplicate cannot hide a missing one.
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST(LatticePoints, ARuleIsExactlyTheResiduesOverN) {
  // A prime and a power of 2, the two kinds of size a rule may have. Exact equality can be asked
  // because the residue is taken in integers and only the final division rounds.
  for (std::uint64_t n : {std::uint64_t{1009}, std::uint64_t{1024}}) {
    SCOPED_TRACE(n);
    ptseq::lattice l = make(5, n);
    const points x = draw(l, n);
    const std::vector<std::uint64_t> &z = l.generating_vector();
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0], 1u);
    for (std::uint64_t i = 0; i < n; ++i)
      for (int j = 0; j < 5; ++j)
        ASSERT_EQ(x[i * 5 + j], static_cast<double>(i * z[j] % n) / static_cast<double>(n)) << i << " " << j;
    EXPECT_EQ(l.index(), n);
  }
}

// The sequence visits the points in its own order, so each prefix is compared as a sorted set. For
// 4 points and a component z of 3 the residues are 0, 3, 2, 1, giving 0, 0.75, 0.5 and 0.25 before
// the shift.
TEST(LatticePoints, EveryPowerOfTwoPrefixOfTheShiftedSequenceIsAFullLattice) {
  const int m = 10, dim = 4;
  ptseq::lattice l = make(dim, 0, m);
  l.scramble(7);
  const points x = draw(l, std::uint64_t{1} << m);
  const std::vector<std::uint64_t> &z = l.generating_vector();
  // Point 0 is the origin shifted.
  const points delta(x.begin(), x.begin() + dim);
  for (int k = 0; k <= m; ++k) {
    const std::uint64_t size = std::uint64_t{1} << k;
    points expected;
    for (std::uint64_t i = 0; i < size; ++i)
      for (int j = 0; j < dim; ++j) {
        // Both terms are below 1, so one subtraction is enough to wrap: 0.75 + 0.5 = 1.25 becomes
        // 0.25. The comparison is exact, so the sum and the wrap must round just as in the
        // lattice.
        double v = static_cast<double>(i * z[j] % size) / static_cast<double>(size) + delta[j];
        expected.push_back(v >= 1.0 ? v - 1.0 : v);
      }
    EXPECT_EQ(sorted_rows(x, dim, size), sorted_rows(expected, dim, size)) << "2^" << k << " points";
  }
}

TEST(LatticePoints, TheShiftOfCoordinateJComesFromStreamJOfTheSeed) {
  for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{123456789}}) {
    ptseq::lattice l = make(6, 0, 8);
    EXPECT_FALSE(l.scrambled());
    l.scramble(seed);
    EXPECT_TRUE(l.scrambled());
    EXPECT_EQ(l.seed(), seed);
    const points origin = draw(l, 1);
    for (int j = 0; j < 6; ++j) {
      // The shift right by 11 keeps the top 53 of 64 bits, as many as a double holds exactly.
      // Times 2^-53 this gives at most 1 - 2^-53, never 1.
      const double delta =
          static_cast<double>(ptseq::counter_random(seed, static_cast<std::uint64_t>(j)).next() >> 11) *
          0x1p-53;
      EXPECT_EQ(origin[j], delta) << "seed " << seed << ", coordinate " << j;
    }
    // The origin is already drawn, so these are the other 255 of the 2^8 points.
    for (double v : draw(l, 255)) EXPECT_TRUE(v >= 0.0 && v < 1.0) << v;
  }
}

TEST(LatticePoints, TheTentFoldsTheShiftedPoints) {
  // The tent is applied after the shift, so both objects take the same seed. It maps 0.25 and 0.75
  // to 0.5, and 0.5 to 1. The 200 points fit both the sequence of 512 and the rule of 257.
  for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{257}}) {
    ptseq::lattice plain = make(3, n, 9), folded = make(3, n, 9, true);
    plain.scramble(42);
    folded.scramble(42);
    const points x = draw(plain, 200), y = draw(folded, 200);
    for (std::size_t i = 0; i < x.size(); ++i)
      ASSERT_EQ(y[i], 1.0 - std::fabs(2.0 * x[i] - 1.0)) << n << " " << i;
  }
}

TEST(LatticePoints, LeapsLayoutsAndSeeksGiveThePointsOfTheIndices) {
  for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{1021}, std::uint64_t{512}}) {
    SCOPED_TRACE(n);
    ptseq::lattice all = make(4, n, 9);
    all.scramble(3);
    const points every = draw(all, 500);
    ptseq::lattice l = make(4, n, 9);
    l.scramble(3);
    l.seek(10);
    const points leapt = draw(l, 40, ptseq::layout::rows, 11);
    // A leap of 11 drops 11 points after each one kept, a step of 12. The points dropped after the
    // last one count too, so the index ends at 10 + 480 = 490.
    EXPECT_EQ(l.index(), 10u + 40u * 12u);
    l.seek(10);
    const points columns = draw(l, 40, ptseq::layout::columns, 11);
    for (std::uint64_t p = 0; p < 40; ++p)
      for (int j = 0; j < 4; ++j) {
        // The highest index used is 10 + 39 * 12 = 478, within the 500 points drawn in sequence.
        // In columns, coordinate j of point p is at j * 40 + p.
        EXPECT_EQ(leapt[p * 4 + j], every[(10 + p * 12) * 4 + j]);
        EXPECT_EQ(columns[j * 40 + p], leapt[p * 4 + j]);
      }
  }
}

TEST(LatticePoints, CopiesAreIndependentValues) {
  ptseq::lattice a = make(3, 0, 12);
  draw(a, 17);
  // The copy takes the position along: both objects go on from index 17.
  ptseq::lattice b = a;
  EXPECT_EQ(draw(a, 9), draw(b, 9));
  b.scramble(5);
  EXPECT_FALSE(a.scrambled());
  EXPECT_NE(draw(a, 3), draw(b, 3));
  // Built with another dimension and size, so the assignment has to replace everything, not just
  // the position.
  ptseq::lattice c = make(2, 7);
  c = b;
  EXPECT_EQ(c.dim(), 3);
  EXPECT_EQ(c.index(), b.index());
  EXPECT_EQ(draw(c, 4), draw(b, 4));
}

struct range_case {
  const char *name;
  std::uint64_t n;
  int m;
};

TEST(LatticeRange, TheLastIndexIsDrawableAndOnePastIsRefused) {
  const range_case cases[] = {{"rule of 64", 64, 20}, {"sequence of 2^6", 0, 6}, {"rule of 61", 61, 20}};
  for (const range_case &c : cases) {
    SCOPED_TRACE(c.name);
    ptseq::lattice l = make(3, c.n, c.m);
    // Indices count from 0: the rule of 64 and the sequence of 2^6 end at 63, the rule of 61 at
    // 60.
    const std::uint64_t last = c.n == 0 ? (std::uint64_t{1} << c.m) - 1 : c.n - 1;
    EXPECT_EQ(l.index_max(), last);
    EXPECT_EQ(l.limits().index_max, last);
    EXPECT_FALSE(l.limits().hint.empty());
    l.seek(last);
    const points one = draw(l, 1);
    EXPECT_EQ(l.index(), last + 1);
    // At the end: refused, nothing written, the index kept.
    points out(3, -1.0);
    try {
      l.draw(1, out.data());
      ADD_FAILURE() << "a draw at the end was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::out_of_range);
      EXPECT_EQ(e.parameter(), "n");
    }
    EXPECT_EQ(out, points(3, -1.0));
    EXPECT_EQ(l.index(), last + 1);
    EXPECT_THROW(l.seek(last + 2), ptseq::error);
    // A leap that lands on the last index is accepted, one more is not.
    l.seek(last - 26);
    // A leap of 13 is a step of 14, so the third point would be at last - 26 + 28 = last + 2. The
    // whole draw is refused and the index stays.
    EXPECT_THROW(l.draw(3, out.data(), ptseq::layout::rows, 13), ptseq::error);
    EXPECT_EQ(l.index(), last - 26);
    const points two = draw(l, 3, ptseq::layout::rows, 12);
    // With a step of 13 the third point is exactly the last. The dropped points after it would
    // carry the index to last + 13, but it stops at last + 1.
    EXPECT_EQ(l.index(), last + 1);
    EXPECT_EQ(points(two.begin() + 6, two.end()), one);
  }
}

}  // namespace
