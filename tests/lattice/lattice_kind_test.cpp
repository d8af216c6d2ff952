// The lattice kind through the registry, as every front door reaches it:
// its parameters in text, their round trip, and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generator/generator.hpp"
#include "lattice/lattice.hpp"

namespace {

// The buffer holds n times dim doubles. Drawing moves the generator on, so a second call gives the
// points after the first call's; the test of the registry relies on this.
std::vector<double> draw(ptseq::generator &g, std::uint64_t n) {
  std::vector<double> out(n * static_cast<std::uint64_t>(g.dim()));
  g.draw(n, out.data());
  return out;
}

// An overload for the lattice object, so that one expression can compare both sides coordinate by
// coordinate.
std::vector<double> draw(ptseq::lattice &l, std::uint64_t n) {
  std::vector<double> out(n * static_cast<std::uint64_t>(l.dim()));
  l.draw(n, out.data());
  return out;
}

// The same settings twice: as text for the registry and as options for a lattice built directly. A
// setting left out of the text has to match the value spelled out in the options, such as 20 for m
// and 2 for alpha.
struct kind_case {
  const char *name;
  ptseq::parameter_list given;
  ptseq::lattice_options options;
};

ptseq::lattice_options with(std::uint64_t n, int m, int alpha, std::vector<double> weights, bool tent) {
  ptseq::lattice_options options;
  options.n = n;
  options.m = m;
  options.alpha = alpha;
  options.weights = std::move(weights);
  options.tent = tent;
  return options;
}

TEST(LatticeKind, TheRegistryMakesTheObjectOfItsParameters) {
  // The last weights mix spaces, plain decimals and an exponent. 1, 0.5 and 2.5e-1 are exact in
  // binary, so the parsed values can equal the literals bit for bit.
  const kind_case cases[] = {
      {"defaults", {}, with(0, 20, 2, {}, false)},
      {"a prime rule", {{"size", "1021"}}, with(1021, 20, 2, {}, false)},
      {"a short sequence with the tent", {{"m", "10"}, {"tent", "1"}}, with(0, 10, 2, {}, true)},
      {"weights and alpha",
       {{"size", "512"}, {"alpha", "4"}, {"weights", " 1, 0.5,2.5e-1 "}},
       with(512, 20, 4, {1.0, 0.5, 0.25}, false)},
  };
  for (const kind_case &c : cases) {
    SCOPED_TRACE(c.name);
    ptseq::generator g("lattice", 3, c.given);
    ptseq::lattice l(3, c.options);
    // Both objects need the same seed, since the points are compared for exact equality.
    g.scramble(11);
    l.scramble(11);
    EXPECT_EQ(g.index_max(), l.index_max());
    EXPECT_EQ(draw(g, 100), draw(l, 100));
    // The parameters given back make the same points.
    ptseq::generator h("lattice", 3, g.parameters());
    h.scramble(11);
    // g has already given its points 0 to 99. Without this seek h would start at 0 and the next 50
    // points would not line up.
    h.seek(100);
    EXPECT_EQ(draw(h, 50), draw(g, 50));
  }
}

TEST(LatticeKind, ParametersReadBackResolved) {
  ptseq::generator g("lattice", 3, {{"size", "512"}, {"weights", "1,0.5,0.25"}});
  EXPECT_EQ(g.parameter("size"), "512");
  // Size and m exclude each other, and the one not in use reads back as 0: m here, size for d
  // below.
  EXPECT_EQ(g.parameter("m"), "0");
  EXPECT_EQ(g.parameter("weights"), "1,0.5,0.25");
  EXPECT_EQ(g.parameter("alpha"), "2");
  EXPECT_EQ(g.parameter("tent"), "0");
  ptseq::generator d("lattice", 2, {{"m", "8"}});
  EXPECT_EQ(d.parameter("size"), "0");
  EXPECT_EQ(d.parameter("m"), "8");
  // No weights were given to d, so the text shows the ones chosen for it, one for each of its 2
  // dimensions.
  EXPECT_EQ(d.parameter("weights"), "1,0.25");
  // m of 8 means 2^8 = 256 points, so the last index is 255.
  EXPECT_EQ(d.index_max(), 255u);
}

struct refusal {
  const char *name;
  ptseq::parameter_list given;
  const char *parameter;
  const char *text;
};

TEST(LatticeKind, BadTextIsRefusedByName) {
  // Each case is tried in 3 dimensions, which is why two weights are too few. Positions in the
  // messages count from 1: in "1,a,1" the bad entry is at position 2.
  const refusal cases[] = {
      {"n -1", {{"size", "-1"}}, "size", "(got -1)"},
      {"n 100", {{"size", "100"}}, "size", "(got 100)"},
      {"tent 2", {{"tent", "2"}}, "tent", "tent must be 0 or 1 (got 2)"},
      {"n and m", {{"size", "64"}, {"m", "6"}}, "m", "give size or m, not both"},
      {"a word for a weight",
       {{"weights", "1,a,1"}},
       "weights",
       "weights must be a list of decimal numbers separated by commas (got 'a' at position 2)"},
      {"an empty weight", {{"weights", "1,,1"}}, "weights", "(got '' at position 2)"},
      {"a hexadecimal weight", {{"weights", "1,0x1p-2,1"}}, "weights", "(got '0x1p-2' at position 2)"},
      {"an infinite weight", {{"weights", "1,inf,1"}}, "weights", "(got 'inf' at position 2)"},
      {"a weight with a tail", {{"weights", "1,0.5x,1"}}, "weights", "(got '0.5x' at position 2)"},
      {"too few weights", {{"weights", "1,0.5"}}, "weights", "one entry per dimension, 3 (got 2)"},
      {"a negative weight", {{"weights", "1,-0.5,1"}}, "weights", "(got -0.5 at position 2)"},
      {"m too large", {{"m", "40"}}, "m", "m must be between 1 and 24 (got 40)"},
      {"alpha 8", {{"alpha", "8"}}, "alpha", "(got 8)"},
  };
  for (const refusal &c : cases) {
    try {
      ptseq::generator g("lattice", 3, c.given);
      // Reached only when the constructor did not throw. The failure is recorded without leaving
      // the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << c.name;
      EXPECT_EQ(e.parameter(), c.parameter) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(LatticeKind, TheKindIsListedWithHelpForEveryParameter) {
  const ptseq::kind_info &info = ptseq::find_kind("lattice");
  std::vector<std::string> names;
  for (const ptseq::parameter_info &p : info.parameters) {
    names.push_back(p.name);
    EXPECT_FALSE(p.help.empty()) << p.name;
  }
  // Comparing whole vectors fixes the order of the parameters as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"size", "m", "alpha", "weights", "tent"}));
  EXPECT_FALSE(info.help.empty());
}

}  // namespace
