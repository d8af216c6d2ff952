// The generator over every kind: the one range rule at the last index, the
// error model, and the registry's parameters.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ptseq.hpp"

namespace {

// Puts the C++ generator through its range rule and its registry, most often by building one
// generator per table row and comparing what it does with that row. The RangeRule tests seek close
// to the last index, draw up to and past it, and check that a refusal leaves both position and
// buffer alone. The Registry tests build with bad or unusual parameters and compare the error's
// code and parameter name, then rebuild a generator from what it reports about itself. The last
// test writes table files to a scratch directory and builds generators from them.
struct kind_case {
  const char *kind;
  int dim;
  ptseq::parameter_list parameters;
};

const kind_case KINDS[] = {
    {"sobol", 3, {}},
    {"sobol", 3, {{"bits", "62"}}},
    {"halton", 3, {}},
    {"revhalton", 3, {}},
    {"faure", 3, {}},
    {"niederreiter", 3, {{"base", "3"}}},
    {"sobol", 3, {{"table", "tkrg-a-ap5"}}},
};

// Joins the kind with its parameters, such as "sobol bits=62", so that a failure tells apart rows
// which share a kind.
std::string name_of(const kind_case &c) {
  std::string name = c.kind;
  for (const auto &p : c.parameters) name += " " + p.name + "=" + p.value;
  return name;
}

// Draws n points row by row, so point k starts at element k * dim, and moves the caller's g on.
// The fill of -1.0 lies outside [0, 1), so a coordinate left unwritten fails the range check.
std::vector<double> draw(ptseq::generator &g, std::uint64_t n, std::uint64_t leap = 0) {
  std::vector<double> out(n * static_cast<std::uint64_t>(g.dim()), -1.0);
  g.draw(n, out.data(), ptseq::layout::rows, leap);
  return out;
}

TEST(RangeRule, LastIndexIsDrawableAndTheEndIsAPosition) {
  for (const kind_case &c : KINDS) {
    ptseq::generator g(c.kind, c.dim, c.parameters);
    const std::uint64_t last = g.index_max();
    SCOPED_TRACE(name_of(c));
    // A draw whose second point is the last index, with leap 10.
    g.seek(last - 11);
    std::vector<double> two = draw(g, 2, 10);
    // Two points at leap 10 would otherwise move the index by 2 * 11 = 22, to last + 11. Past the
    // last index the position stops at last + 1 instead.
    EXPECT_EQ(g.index(), last + 1);
    for (double x : two) EXPECT_TRUE(x >= 0.0 && x < 1.0) << x;
    // At the end: drawing refuses with out_of_range, changing nothing.
    std::vector<double> one(static_cast<std::size_t>(g.dim()), -1.0);
    try {
      g.draw(1, one.data());
      ADD_FAILURE() << "a draw at the end was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::out_of_range);
      EXPECT_EQ(e.parameter(), "n");
    }
    EXPECT_EQ(one, std::vector<double>(static_cast<std::size_t>(g.dim()), -1.0));
    EXPECT_EQ(g.index(), last + 1);
    // n = 0 is accepted there; seeking back works and gives the last point.
    g.draw(0, nullptr);
    g.seek(last);
    std::vector<double> again = draw(g, 1);
    // The second row of the leaped draw has to equal, bit for bit, the point reached by seeking
    // straight to the last index.
    EXPECT_EQ(std::vector<double>(two.begin() + c.dim, two.end()), again);
    // One past the end is no position (with the end at 2^64 - 1 no 64-bit
    // number is past it, and last + 2 wraps to 0).
    if (last + 2 > last) {
      EXPECT_THROW(g.seek(last + 2), ptseq::error);
    }
    // Drawing the last point ended here, and the refused seek must not have moved it.
    EXPECT_EQ(g.index(), last + 1);
  }
}

TEST(RangeRule, ARefusedDrawChangesNothingAndTheNextGoodOneFollows) {
  for (const kind_case &c : KINDS) {
    SCOPED_TRACE(name_of(c));
    ptseq::generator g(c.kind, c.dim, c.parameters);
    // h is the control: it takes the same seek but meets no refused draw, so a later difference
    // between the two comes from the refusals.
    ptseq::generator h = g;
    // From index_max - 1 two points are left, so asking for three is too many by exactly one.
    g.seek(g.index_max() - 1);
    h.seek(h.index_max() - 1);
    std::vector<double> out(3 * static_cast<std::size_t>(c.dim), -1.0);
    EXPECT_THROW(g.draw(3, out.data()), ptseq::error);
    // check_draw gives the same verdict with no buffer, so a caller can ask before allocating.
    EXPECT_THROW(g.check_draw(3), ptseq::error);
    // A refusal is all or nothing: the two points that were still in range are not written either.
    EXPECT_EQ(out, std::vector<double>(3 * static_cast<std::size_t>(c.dim), -1.0));
    EXPECT_EQ(g.index(), g.index_max() - 1);
    EXPECT_EQ(draw(g, 2), draw(h, 2));
  }
}

TEST(RangeRule, SizesThatWrapAreRefusedBeforeAnythingIsWritten) {
  ptseq::generator g("sobol", 8, {{"bits", "62"}});
  try {
    // 2^61 points of 8 coordinates are 2^64 values, which is 0 in 64-bit arithmetic. The count has
    // to be refused as no_memory, not taken for an empty draw.
    g.check_draw(std::uint64_t{1} << 61);
    ADD_FAILURE() << "accepted";
  } catch (const ptseq::error &e) {
    EXPECT_EQ(e.code(), ptseq::errc::no_memory);
  }
  // 2^62 points in 4 dimensions wrap to 0 values in the same way, though the indices themselves
  // are in range.
  EXPECT_FALSE(ptseq::draw_fits(0, std::uint64_t{1} << 62, 0, 4, UINT64_MAX - 1));
  EXPECT_TRUE(ptseq::draw_fits(0, 1000, 0, 4, UINT64_MAX - 1));
  // A single point at the last index fits whatever the leap, even where leap + 1 wraps to 0. With
  // two points the same leap puts the second at 2^64, which is out of range.
  EXPECT_TRUE(ptseq::draw_fits(UINT64_MAX - 1, 1, UINT64_MAX, 4, UINT64_MAX - 1));
  EXPECT_FALSE(ptseq::draw_fits(0, 2, UINT64_MAX, 4, UINT64_MAX - 1));
}

TEST(Registry, UnknownKindsAndParametersAreRefusedByName) {
  // A row is one refused construction with the exact message expected. The bits value 4294967326
  // is 2^32 + 30, so a parser that cut it to 32 bits would see 30 and accept it.
  struct refusal {
    const char *kind;
    int dim;
    ptseq::parameter_list parameters;
    const char *parameter;
    const char *text;
  } cases[] = {
      {"sobel",
       2,
       {},
       "kind",
       "unknown kind 'sobel' (the kinds are sobol, halton, revhalton, faure, niederreiter, lattice)"},
      {"halton",
       2,
       {{"table", "2008"}},
       "table",
       "halton has no parameter 'table' (its parameters are bases, offsets, steps)"},
      {"sobol", 2, {{"bits", "31"}}, "bits", "bits must be 30 or 62 (got 31)"},
      {"sobol", 2, {{"bits", "x"}}, "bits", "bits must be an integer (got 'x')"},
      {"sobol", 2, {{"bits", "4294967326"}}, "bits", "bits must be 30 or 62 (got 4294967326)"},
      {"sobol", 2, {{"table", "7"}}, "table", "table must be 2003, 2008 or tkrg-a-ap5 (got 7)"},
      {"sobol", 2, {{"table", "tkrg"}}, "table", "table must be 2003, 2008 or tkrg-a-ap5 (got tkrg)"},
      {"sobol",
       50001,
       {{"table", "tkrg-a-ap5"}},
       "dim",
       "dim must be between 1 and 50000 with the tkrg-a-ap5 table (got 50001)"},
      {"sobol",
       2,
       {{"table", "tkrg-a-ap5"}, {"directions", "own.txt"}},
       "directions",
       "table and directions both choose the direction numbers: give one of them"},
      {"sobol",
       1112,
       {{"bits", "62"}},
       "dim",
       "dim must be between 1 and 1111 with the 2003 table (got 1112); the 2008 table has up to 21201"},
      {"halton",
       2,
       {{"offsets", "1,-2"}},
       "offsets",
       "offsets entries must be nonnegative (got -2 at position 2)"},
      {"halton", 2, {{"bases", "2"}, {"bases", "3"}}, "bases", "bases is given twice"},
  };
  for (const refusal &c : cases) {
    try {
      ptseq::generator g(c.kind, c.dim, c.parameters);
      ADD_FAILURE() << c.text << ": accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << c.text;
      EXPECT_EQ(e.parameter(), c.parameter) << c.text;
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST(Registry, FaureTakesOnlyAPrimeBaseAtLeastTheDimension) {
  // The refused bases fail for different reasons: 4 and 9 are composite, 1 is no prime, and 3 is
  // prime but below dimension 5. Base 0 leaves the choice to the generator, and with dimension 0
  // the error names dim, not base.
  struct {
    int dim;
    const char *base;
    const char *parameter;  // nullptr: accepted
  } cases[] = {{3, "4", "base"}, {2, "1", "base"},  {5, "3", "base"},  {0, "0", "dim"},
               {3, "9", "base"}, {5, "0", nullptr}, {5, "7", nullptr}, {13500, "0", nullptr}};
  for (const auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + c.base;
    try {
      ptseq::generator g("faure", c.dim, {{"base", c.base}});
      EXPECT_EQ(c.parameter, nullptr) << name << ": accepted";
      // The parameter read back is the base in use, not the text given: for "0" it must already be
      // the chosen base, or the comparison with the dimension fails.
      const long long base = std::stoll(g.parameter("base"));
      EXPECT_GE(base, c.dim) << name;
    } catch (const ptseq::error &e) {
      // An unexpected refusal ends the test here, before the null name could reach the comparison
      // below.
      ASSERT_NE(c.parameter, nullptr) << name << ": " << e.what();
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << name;
      EXPECT_EQ(e.parameter(), c.parameter) << name;
    }
  }
}

TEST(Registry, ParametersInUseRebuildTheSamePoints) {
  ptseq::generator h("halton", 3, {{"steps", "1,2,3"}});
  // bases was not given, yet it is reported with the default primes filled in, so the list read
  // back is complete.
  EXPECT_EQ(h.parameter("bases"), "2,3,5");
  EXPECT_EQ(h.parameter("steps"), "1,2,3");
  EXPECT_THROW(h.parameter("table"), ptseq::error);
  // A table is named as it was given, a year spelt otherwise as the year.
  EXPECT_EQ(ptseq::generator("sobol", 2, {{"table", " tkrg-a-ap5 "}}).parameter("table"), "tkrg-a-ap5");
  EXPECT_EQ(ptseq::generator("sobol", 2, {{"table", "+2008"}}).parameter("table"), "2008");
  for (const kind_case &c : KINDS) {
    ptseq::generator g(c.kind, c.dim, c.parameters);
    g.scramble(7);
    ptseq::generator rebuilt(g.kind(), g.dim(), g.parameters());
    // The parameter list does not carry the scrambling, so the seed has to be handed over
    // separately for the points to match.
    rebuilt.scramble(g.seed());
    g.seek(12345);
    rebuilt.seek(12345);
    EXPECT_EQ(draw(g, 5, 1), draw(rebuilt, 5, 1)) << name_of(c);
    EXPECT_TRUE(g.scrambled());
    EXPECT_EQ(g.seed(), 7u);
  }
}

}  // namespace

namespace {

// A fresh directory under the system's temporary directory, removed at the
// end of its scope.
struct scratch_dir {
  // Stays empty when the directory could not be made, which the test checks before it writes
  // anything.
  std::filesystem::path path;
  scratch_dir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string of our own.
    std::string pattern = (std::filesystem::temp_directory_path() / "ptseq-tables-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~scratch_dir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

// Niederreiter's table files, written by the registry, are read back by a
// generator to the points of the tables computed in memory; the kinds with
// no table files, a missing directory and a file in its place are refused.
TEST(Registry, TableFilesAreWrittenIntoADirectoryAndReadBack) {
  for (const ptseq::kind_info &kind : ptseq::kinds()) {
    const std::size_t count = kind.name == "niederreiter" ? 2u : 0u;
    EXPECT_EQ(ptseq::table_files(kind.name).size(), count) << kind.name;
  }
  scratch_dir dir;
  ASSERT_FALSE(dir.path.empty());
  ptseq::write_table_files("niederreiter", dir.path.string());
  const std::vector<ptseq::table_file> tables = ptseq::table_files("niederreiter");
  ptseq::parameter_list files;
  // Each table file comes with the name of the parameter that reads it, so the pairs can go
  // straight into a constructor's list.
  for (const ptseq::table_file &t : tables) files.push_back({t.parameter, (dir.path / t.name).string()});
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].parameter + " " + tables[0].name, "arithmetic_file gfarit.txt");
  EXPECT_EQ(tables[1].parameter + " " + tables[1].name, "polynomial_file gfplys.txt");
  // 4, 9 and 49 are squares of primes, where arithmetic modulo the base is not a field and the
  // tables matter. One pair of files serves all three.
  for (int base : {4, 9, 49}) {
    // Copied afresh for each base, since a list that names a parameter twice is refused.
    ptseq::parameter_list read = files;
    read.push_back({"base", std::to_string(base)});
    ptseq::generator from_files("niederreiter", 5, read),
        computed("niederreiter", 5, {{"base", std::to_string(base)}});
    std::vector<double> a(5 * 300), b(5 * 300);
    from_files.draw(300, a.data());
    computed.draw(300, b.data());
    EXPECT_EQ(a, b) << "base " << base;
  }

  // This file was written above, so the path exists and only its type is wrong.
  const std::string not_a_directory = (dir.path / "gfarit.txt").string();
  const struct {
    const char *kind;
    std::string directory;
    ptseq::errc code;
    const char *parameter;
    std::string text;
  } refused[] = {
      {"sobol", dir.path.string(), ptseq::errc::bad_parameter, "kind", "sobol reads no table files"},
      {"sobel", dir.path.string(), ptseq::errc::bad_parameter, "kind",
       "unknown kind 'sobel' (the kinds are sobol, halton, revhalton, faure, niederreiter, lattice)"},
      {"niederreiter", (dir.path / "missing").string(), ptseq::errc::file, "directory",
       "the directory '" + (dir.path / "missing").string() + "' does not exist"},
      {"niederreiter", not_a_directory, ptseq::errc::file, "directory",
       "'" + not_a_directory + "' is not a directory"},
  };
  for (const auto &c : refused) {
    try {
      ptseq::write_table_files(c.kind, c.directory);
      ADD_FAILURE() << c.text << ": accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), c.code) << c.text;
      EXPECT_EQ(e.parameter(), c.parameter) << c.text;
      EXPECT_EQ(e.what(), c.text);
    }
  }
}
