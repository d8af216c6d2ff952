// The memory of scrambled Faure objects: a scrambling whose tables would
// pass the bound of a draw is refused up front and changes nothing, the
// largest dimensions that fit draw the same bytes by runs and point by
// point, and the tables are held once for every object scrambled alike.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "faure/faure.hpp"
#include "faure/faure_engine_internal.h"

namespace {

std::vector<double> draw(ptseq::faure &g, std::uint64_t from, std::uint64_t n,
                         ptseq::layout order = ptseq::layout::rows) {
  g.seek(from);
  std::vector<double> out(n * static_cast<std::uint64_t>(g.dim()));
  g.draw(n, out.data(), order);
  return out;
}

// Every point of a draw of n from `from` in both layouts, against the
// points drawn one at a time.
void expect_runs_equal_single_points(ptseq::faure &g, std::uint64_t from, std::uint64_t n,
                                     const std::string &name) {
  const std::size_t dim = static_cast<std::size_t>(g.dim());
  const std::vector<double> rows = draw(g, from, n);
  const std::vector<double> columns = draw(g, from, n, ptseq::layout::columns);
  for (std::uint64_t p = 0; p < n; p++) {
    const std::vector<double> one = draw(g, from + p, 1);
    for (std::size_t i = 0; i < dim; i++) {
      ASSERT_EQ(rows[p * dim + i], one[i]) << name << " point " << p << " coord " << i;
      ASSERT_EQ(columns[p + i * n], one[i]) << name << " point " << p << " coord " << i;
      ASSERT_TRUE(one[i] >= 0.0 && one[i] < 1.0) << name << " point " << p << " coord " << i;
    }
  }
}

TEST(FaureMemory, ScramblingsPastTheBoundAreRefusedUpFrontAndTheRestDrawAlike) {
  struct {
    int dim;
    bool made;
  } cases[] = {
      {21201, true},     // the largest dimension every door must scramble
      {1000000, true},   // 36 bytes a coordinate: its runs go point by point
      {1900000, false},  // 68.4 MB of tables
      {3000000, false}, {INT_MAX, false},
  };
  for (const auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim);
    ptseq::faure g(c.dim);
    if (c.made) {
      g.scramble(17);
      EXPECT_TRUE(g.scrambled()) << name;
      expect_runs_equal_single_points(g, 1000, 3, name);
      continue;
    }
    g.seek(1u << 20);
    try {
      g.scramble(17);
      ADD_FAILURE() << name << ": a scrambling past the bound was made";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::no_memory) << name;
      EXPECT_EQ(e.parameter(), "dim") << name;
      EXPECT_NE(std::string(e.what()).find("67108864"), std::string::npos) << name << ": " << e.what();
    }
    EXPECT_FALSE(g.scrambled()) << name;
    EXPECT_EQ(g.seed(), 0u) << name;
    EXPECT_EQ(g.index(), 1u << 20) << name;
  }
}

// The bytes held for a scrambling, in the width its base needs.
std::uint64_t held_bytes(const ptseq::detail::faure_scramble_tables &t) {
  return t.narrow.size() + 2 * t.middle.size() + 4 * t.wide.size();
}

TEST(FaureMemory, ObjectsScrambledAlikeShareOneSetOfTables) {
  struct {
    int dim, base;
  } cases[] = {{2, 2}, {7, 251}, {3, 257}, {5, 65521}, {4, 65537}};
  for (const auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base);
    auto a = ptseq::detail::faure_tables_for(c.dim, c.base, 5);
    auto b = ptseq::detail::faure_tables_for(c.dim, c.base, 5);
    EXPECT_EQ(a.get(), b.get()) << name;
    EXPECT_EQ(held_bytes(*a), ptseq::detail::faure_table_bytes(c.dim, c.base)) << name;
    EXPECT_NE(ptseq::detail::faure_tables_for(c.dim, c.base, 6).get(), a.get()) << name;
    EXPECT_NE(ptseq::detail::faure_tables_for(c.dim + 1, c.base, 5).get(), a.get()) << name;
    // Once nothing holds them, the same tables are made again.
    const ptseq::detail::faure_scramble_tables kept = *a;
    a.reset();
    b.reset();
    auto again = ptseq::detail::faure_tables_for(c.dim, c.base, 5);
    EXPECT_EQ(again->narrow, kept.narrow) << name;
    EXPECT_EQ(again->middle, kept.middle) << name;
    EXPECT_EQ(again->wide, kept.wide) << name;
  }
  // Copies, and objects scrambled alike, draw the same points.
  ptseq::faure f(6);
  f.scramble(9);
  ptseq::faure copy = f, alike(6);
  alike.scramble(9);
  EXPECT_EQ(draw(copy, 40, 30), draw(f, 40, 30));
  EXPECT_EQ(draw(alike, 40, 30), draw(f, 40, 30));
}

}  // namespace
