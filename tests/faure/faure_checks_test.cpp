// What Faure objects accept and refuse, in the user's words: the
// parameters, the range of the indices, the scrambling's memory, and the
// objects' value semantics.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "faure/faure.h"
#include "faure/faure.hpp"
#include "faure/faure_engine_internal.h"
#include "tests/support/channel_capture.h"

namespace {

const double SENTINEL = -7.5;
const std::uint64_t U64_MAX = UINT64_MAX;

bool prime_by_trial(std::int64_t n) {
  if (n < 2) return false;
  for (std::int64_t d = 2; d * d <= n; d++)
    if (n % d == 0) return false;
  return true;
}

std::vector<double> draw(ptseq::faure &g, std::uint64_t n, std::uint64_t leap = 0) {
  std::vector<double> out(n * static_cast<std::uint64_t>(g.dim()), SENTINEL);
  g.draw(n, out.data(), ptseq::layout::rows, leap);
  return out;
}

// A text in the user's words: one sentence, no routine name, no upper-case
// variable, no "Error!" or "Fatal", no line break.
void expect_plain_sentence(const std::string &text, const std::string &name) {
  EXPECT_FALSE(text.empty()) << name;
  EXPECT_EQ(text.find('\n'), std::string::npos) << name << ": " << text;
  for (const char *word : {"faure", "Error", "Fatal", "PRIME_GE", "DIM_NUM", "draw -", "start"})
    EXPECT_EQ(text.find(word), std::string::npos) << name << ": " << text << " names " << word;
  for (char ch : text) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << name << ": " << text;
}

TEST(FaureChecks, RefusesADimOrBaseThatGivesNoFaureSequence) {
  struct {
    int dim, base;
    std::string parameter, text;
  } cases[] = {
      {0, 0, "dim", "dim must be at least 1 (got 0)"},
      {-3, 5, "dim", "dim must be at least 1 (got -3)"},
      {INT_MIN, 0, "dim", "dim must be at least 1 (got -2147483648)"},
      {3, -2, "base", "base must be a prime at least dim, or 0 for the smallest such prime (got -2)"},
      {2, 1, "base", "base must be a prime (got 1)"},
      {3, 4, "base", "base must be a prime (got 4)"},
      {2, 9, "base", "base must be a prime (got 9)"},
      {1, 2147483646, "base", "base must be a prime (got 2147483646)"},
      {5, 3, "base",
       "base must be at least the dimension 5 (got 3): in a smaller base coordinate i + 3 "
       "repeats coordinate i"},
      {12, 11, "base",
       "base must be at least the dimension 12 (got 11): in a smaller base coordinate i + 11 "
       "repeats coordinate i"},
  };
  for (const auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base);
    try {
      ptseq::faure g(c.dim, c.base);
      ADD_FAILURE() << name << " was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << name;
      EXPECT_EQ(e.parameter(), c.parameter) << name;
      EXPECT_EQ(std::string(e.what()), c.text) << name;
      expect_plain_sentence(e.what(), name);
    }
  }
}

// What the refusals above guard against: in a base q below the dimension,
// coordinate i + q equals coordinate i at every index (P^q = I modulo q).
TEST(FaureChecks, ASmallerBaseRepeatsCoordinatesInTheModule) {
  ptseq_test::channel_capture capture;
  faure_start(5, 3);
  for (int seed : {7, 100, 5000, 123456}) {
    int s = seed;
    double r[5];
    faure(&s, r);
    // Coordinate 0 is summed by Horner's rule, the others from the top
    // down, so that those two agree to a rounding only.
    EXPECT_NEAR(r[3], r[0], 1e-15) << "seed " << seed;
    EXPECT_EQ(r[4], r[1]) << "seed " << seed;
    EXPECT_NE(r[2], r[1]) << "seed " << seed;
  }
  faure_stop();
  EXPECT_TRUE(capture.errors().empty());
}

TEST(FaureChecks, BaseZeroPicksTheSmallestPrimeAtLeastDim) {
  for (int dim : {1, 2, 3, 4, 8, 13, 1600, 13499, 13500, 13514, 46349, 1000000, 2147483629, INT_MAX}) {
    const ptseq::faure g(dim);
    const int q = g.base();
    EXPECT_TRUE(prime_by_trial(q)) << "dim " << dim << " base " << q;
    EXPECT_GE(q, dim) << "dim " << dim;
    for (std::int64_t n = dim; n < q; n++) EXPECT_FALSE(prime_by_trial(n)) << "dim " << dim << " skips " << n;
    EXPECT_EQ(ptseq::faure(dim, q).base(), q) << "dim " << dim;
  }
  // The same points as with that base given.
  ptseq::faure chosen(8), given(8, 11);
  chosen.seek(1234);
  given.seek(1234);
  EXPECT_EQ(draw(chosen, 40), draw(given, 40));
}

TEST(FaureChecks, TheLastIndexIsDrawableAndTheEndIsAPosition) {
  for (int dim : {1, 3, 7}) {
    ptseq::faure g(dim);
    const std::string name = "dim " + std::to_string(dim);
    const std::uint64_t last = g.index_max(), end = last + 1;
    EXPECT_EQ(last, U64_MAX - 1) << name;
    EXPECT_EQ(g.limits().index_max, last) << name;
    EXPECT_EQ(g.limits().hint, "") << name;
    // The last two points in bulk, then the last one alone.
    g.seek(last - 1);
    const std::vector<double> both = draw(g, 2);
    EXPECT_EQ(g.index(), end) << name;
    for (double x : both) EXPECT_TRUE(x >= 0.0 && x < 1.0) << name << ": " << x;
    // At the end a draw is refused, writing nothing; a draw of no points is
    // accepted.
    std::vector<double> one(static_cast<size_t>(dim), SENTINEL);
    try {
      g.draw(1, one.data());
      ADD_FAILURE() << name << ": a draw at the end was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::out_of_range) << name;
      EXPECT_EQ(e.parameter(), "n") << name;
      expect_plain_sentence(e.what(), name);
    }
    EXPECT_EQ(one, std::vector<double>(static_cast<size_t>(dim), SENTINEL)) << name;
    g.draw(0, nullptr);
    EXPECT_EQ(g.index(), end) << name;
    // Every 64-bit index is a position: the end is 2^64 - 1. Seeking back works.
    EXPECT_EQ(end, U64_MAX) << name;
    g.seek(last);
    EXPECT_EQ(draw(g, 1), std::vector<double>(both.begin() + dim, both.end())) << name;
  }
}

TEST(FaureChecks, ConstructionIsCheapAndAScramblingThatCannotFitIsRefusedUpFront) {
  // No table is made until a draw needs it, in any dimension.
  ptseq::faure g(INT_MAX);
  EXPECT_EQ(g.base(), INT_MAX);
  try {
    g.scramble(5);
    ADD_FAILURE() << "a scrambling of 2^31 - 1 coordinates was accepted";
  } catch (const ptseq::error &e) {
    EXPECT_EQ(e.code(), ptseq::errc::no_memory);
    EXPECT_EQ(e.parameter(), "dim");
    expect_plain_sentence(e.what(), "scrambling");
  }
  EXPECT_FALSE(g.scrambled());
  EXPECT_EQ(g.seed(), 0u);
  // A large scrambling that fits is made.
  ptseq::faure h(200000);
  h.scramble(3);
  EXPECT_TRUE(h.scrambled());
}

TEST(FaureChecks, CopiesAndMovesKeepPointsIndexAndSeedApart) {
  ptseq::faure a(4);
  EXPECT_EQ(a.seed(), 0u);
  a.scramble(99);
  a.seek(300);
  EXPECT_EQ(a.seed(), 99u);
  ptseq::faure reference = a;
  const std::vector<double> expected = draw(reference, 30);

  ptseq::faure copy(a);
  ptseq::faure assigned(9, 11);
  assigned = a;
  ptseq::faure moved(std::move(copy));
  ptseq::faure move_assigned(2);
  move_assigned = ptseq::faure(a);
  for (ptseq::faure *g : {&a, &assigned, &moved, &move_assigned}) {
    EXPECT_EQ(g->dim(), 4);
    EXPECT_EQ(g->base(), 5);
    EXPECT_EQ(g->seed(), 99u);
    EXPECT_TRUE(g->scrambled());
    EXPECT_EQ(g->index(), 300u);
    EXPECT_EQ(draw(*g, 30), expected);
  }
  // Drawing from one left the others where they were.
  assigned.scramble(100);
  assigned.seek(300);
  EXPECT_NE(draw(assigned, 30), expected);
  a.seek(300);
  EXPECT_EQ(draw(a, 30), expected);
  EXPECT_EQ(a.seed(), 99u);
  const ptseq::faure &same = assigned;
  assigned = same;
  EXPECT_EQ(assigned.seed(), 100u);
}

// The module keeps accepting the bases the objects refuse, and draws the
// engine's points there.
TEST(FaureChecks, TheModuleStillDrawsInBasesTheObjectsRefuse) {
  ptseq_test::channel_capture capture;
  struct {
    int dim, base, first, n;
  } cases[] = {{4, 4, 60, 20}, {3, 2, (1 << 30) - 40, 40}, {6, 9, 700, 15}, {2, 8, 0, 70}};
  for (const auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base);
    EXPECT_THROW(ptseq::faure(c.dim, c.base), ptseq::error) << name;
    ptseq::detail::faure_work w = ptseq::detail::faure_work_for(c.dim, c.base);
    std::vector<double> expected(static_cast<size_t>(c.n) * c.dim);
    ptseq::detail::faure_draw(w, static_cast<std::uint64_t>(c.first), static_cast<std::uint64_t>(c.n),
                              expected.data(), ptseq::layout::rows, 0);
    faure_start(c.dim, c.base);
    EXPECT_EQ(faure_baseget(), c.base) << name;
    std::vector<double> points(static_cast<size_t>(c.n) * c.dim);
    for (int p = 0; p < c.n; p++) {
      int seed = c.first + p;
      faure(&seed, points.data() + static_cast<size_t>(p) * c.dim);
    }
    faure_stop();
    EXPECT_EQ(points, expected) << name;
  }
  EXPECT_TRUE(capture.errors().empty());
}

}  // namespace
