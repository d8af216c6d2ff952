// Lattice objects refuse bad parameters with the parameter's name and a
// plain sentence giving the valid range and what was got.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lattice/lattice.hpp"

namespace {

// One refused or accepted object. The text is a fragment looked for within the message, so a case
// can check only the part it cares about. The test of accepted limits leaves both strings empty.
struct bad_case {
  const char *name;
  int dim;
  ptseq::lattice_options options;
  const char *parameter;
  const char *text;
};

// Empty weights stand for none given. Unlike the text parameters, the options may carry m beside a
// nonzero n, so cases about the size keep m at a valid 20.
ptseq::lattice_options with(std::uint64_t n, int m, int alpha, std::vector<double> weights = {}) {
  ptseq::lattice_options options;
  options.n = n;
  options.m = m;
  options.alpha = alpha;
  options.weights = std::move(weights);
  return options;
}

TEST(LatticeParameters, BadValuesAreRefusedByName) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A size must pass two checks: 2^25 = 33554432 is a power of 2 but exceeds the limit 2^24 =
  // 16777216, while 6 is within range but neither a prime nor a power of 2. The NaN case checks
  // only the position, not how the value is printed.
  const bad_case cases[] = {
      {"dim 0", 0, with(0, 20, 2), "dim", "dim must be at least 1 (got 0)"},
      {"n 6", 2, with(6, 20, 2), "size",
       "size must be a prime or a power of 2 between 2 and 16777216, or 0 for the extensible sequence (got "
       "6)"},
      {"n 1", 2, with(1, 20, 2), "size", "(got 1)"},
      {"n 2^25", 2, with(std::uint64_t{1} << 25, 20, 2), "size", "(got 33554432)"},
      {"a prime past 2^24", 2, with(16777259, 20, 2), "size", "(got 16777259)"},
      {"m 0", 2, with(0, 0, 2), "m", "m must be between 1 and 24 (got 0)"},
      {"m 25", 2, with(0, 25, 2), "m", "m must be between 1 and 24 (got 25)"},
      {"alpha 3", 2, with(64, 20, 3), "alpha", "alpha must be 2, 4 or 6 (got 3)"},
      {"two weights for three", 3, with(64, 20, 2, {1.0, 0.5}), "weights",
       "weights must have one entry per dimension, 3 (got 2)"},
      {"a zero weight", 2, with(64, 20, 2, {1.0, 0.0}), "weights",
       "weights must be positive finite numbers (got 0 at position 2)"},
      {"a NaN weight", 2, with(64, 20, 2, {nan, 1.0}), "weights", "at position 1)"},
      {"an infinite weight", 1, with(64, 20, 2, {HUGE_VAL}), "weights", "(got inf at position 1)"},
  };
  for (const bad_case &c : cases) {
    try {
      ptseq::lattice l(c.dim, c.options);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const ptseq::error &e) {
      const std::string text = e.what();
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << c.name;
      EXPECT_EQ(e.parameter(), c.parameter) << c.name;
      EXPECT_NE(text.find(c.text), std::string::npos) << c.name << ": " << text;
      // One sentence in the user's words: no routine, no capitals, no newline.
      EXPECT_EQ(text.find('\n'), std::string::npos) << c.name;
      // The cast is needed because isupper is undefined for a negative char.
      for (char ch : text)
        EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << c.name << ": " << text;
    }
  }
}

// Values at or near the edge of what is valid must give usable points too. Sizes 2 and 3 are drawn
// in 3 dimensions, more than they have nonzero residues.
TEST(LatticeParameters, TheLimitsThemselvesAreAccepted) {
  const bad_case cases[] = {
      {"n 2", 3, with(2, 20, 2), "", ""},
      {"n 3", 3, with(3, 20, 2), "", ""},
      {"m 1", 2, with(0, 1, 2), "", ""},
      {"alpha 6", 3, with(509, 20, 6), "", ""},
      {"small weights", 2, with(64, 20, 4, {0.01, 0.01}), "", ""},
  };
  for (const bad_case &c : cases) {
    ptseq::lattice l(c.dim, c.options);
    std::vector<double> out(l.points() * static_cast<std::uint64_t>(l.dim()));
    l.draw(l.points(), out.data());
    // Written as comparisons inside EXPECT_TRUE so that a NaN fails too, as does a coordinate of
    // exactly 1.
    for (double v : out) EXPECT_TRUE(v >= 0.0 && v < 1.0) << c.name;
    EXPECT_TRUE(l.criterion() > 0.0) << c.name;
  }
}

}  // namespace
