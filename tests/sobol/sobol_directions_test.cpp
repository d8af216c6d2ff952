// Direction numbers of one's own: Joe and Kuo's files written from our own
// tables give exactly the tables' points, through the class and the
// registry; every bad line is refused with its line number, an unreadable
// file as a file error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/generator.hpp"
#include "sobol/sobol.hpp"

namespace {

using ptseq::sobol_directions;
using ptseq::sobol_table;

struct refusal {
  ptseq::errc code;
  std::string parameter;
  std::string text;
};

template <typename Body>
refusal refusal_of(Body body) {
  try {
    body();
  } catch (const ptseq::error &e) {
    return {e.code(), e.parameter(), e.what()};
  }
  return {ptseq::errc::no_memory, "", "(no error)"};
}

// A file in the test's scratch directory, removed at the end.
class scratch_file {
 public:
  explicit scratch_file(const std::string &name)
      : path_(testing::TempDir() + "ptseq_" + std::to_string(getpid()) + "_" + name) {}
  ~scratch_file() { std::remove(path_.c_str()); }
  const std::string &path() const { return path_; }
  void write(const std::string &text) const { std::ofstream(path_) << text; }

 private:
  std::string path_;
};

// Our data file of a table (sobol/sobol_directions_*.txt: "d s p m_1 ... m_s"
// with p the whole polynomial, dimension 1 included), one row per dimension.
std::vector<std::vector<std::uint64_t>> our_rows(sobol_table table) {
  const char *source = std::getenv("PTSEQ_SOURCE_DIR");
  const std::string name = table == sobol_table::joe_kuo_2003 ? "1111" : "21201";
  std::ifstream file(std::string(source ? source : ".") + "/sobol/sobol_directions_" + name + ".txt");
  std::vector<std::vector<std::uint64_t>> rows;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    rows.emplace_back();
    for (std::uint64_t v; fields >> v;) rows.back().push_back(v);
  }
  return rows;
}

// A row of ours in Joe and Kuo's coding: a holds the coefficients between
// the leading and the constant one.
sobol_directions::row joe_kuo_row(const std::vector<std::uint64_t> &ours) {
  sobol_directions::row row;
  row.degree = static_cast<int>(ours[1]);
  row.a = (ours[2] >> 1) & ((std::uint64_t{1} << (row.degree - 1)) - 1);
  row.m.assign(ours.begin() + 3, ours.end());
  return row;
}

// Joe and Kuo's text of a table: a header, then "d s a m_1 ... m_s" from
// dimension 2 on.
std::string joe_kuo_text(sobol_table table) {
  const std::vector<std::vector<std::uint64_t>> rows = our_rows(table);
  std::string text = "d       s       a       m_i\n";
  for (std::size_t r = 1; r < rows.size(); r++) {
    const sobol_directions::row row = joe_kuo_row(rows[r]);
    text += std::to_string(r + 1) + "\t" + std::to_string(row.degree) + "\t" + std::to_string(row.a);
    for (std::uint64_t m : row.m) text += "\t" + std::to_string(m);
    text += "\n";
  }
  return text;
}

// n points from index first, in rows, scrambled from seed unless it is 0.
std::vector<double> points(ptseq::sobol g, std::uint64_t first, std::uint64_t n, std::uint64_t seed) {
  if (seed != 0) g.scramble(seed);
  g.seek(first);
  std::vector<double> x(n * static_cast<std::uint64_t>(g.dim()));
  g.draw(n, x.data());
  return x;
}

}  // namespace

// Both tables, written in Joe and Kuo's format and read back, give the
// table's points in every dimension, at both widths, near the start and far
// out, plain and scrambled.
TEST(SobolDirections, JoeKuoFilesOfOurTablesGiveTheirPoints) {
  for (sobol_table table : {sobol_table::joe_kuo_2003, sobol_table::joe_kuo_2008}) {
    const std::string label = "table " + std::to_string(static_cast<int>(table));
    scratch_file file("jk_" + std::to_string(static_cast<int>(table)) + ".txt");
    file.write(joe_kuo_text(table));
    const sobol_directions own = sobol_directions::read(file.path());
    const int dim = ptseq::sobol_table_dim_max(table);
    ASSERT_EQ(static_cast<int>(our_rows(table).size()), dim) << label;
    ASSERT_EQ(own.dim_max(), dim) << label;
    EXPECT_EQ(own.source(), file.path());
    struct {
      int bits;
      std::uint64_t first, n, seed;
    } runs[] = {{30, 0, 40, 0},
                {30, (1u << 30) - 3, 3, 0},
                {62, (std::uint64_t{1} << 61) + 12345, 2, 0},
                {30, 1000, 9, 77},
                {62, 5, 4, 77}};
    for (const auto &run : runs) {
      const std::string where = label + ", bits " + std::to_string(run.bits) + ", from " +
                                std::to_string(run.first) + (run.seed ? ", scrambled" : "");
      const ptseq::sobol mine(dim, own, run.bits);
      EXPECT_EQ(mine.table(), sobol_table::own);
      ASSERT_NE(mine.directions(), nullptr);
      EXPECT_EQ(points(mine, run.first, run.n, run.seed),
                points(ptseq::sobol(dim, table, run.bits), run.first, run.n, run.seed))
          << where;
    }
    // Fewer dimensions than the file holds.
    EXPECT_EQ(points(ptseq::sobol(7, own), 0, 16, 0), points(ptseq::sobol(7, table), 0, 16, 0)) << label;
  }
}

// Rows in memory, in the same coding.
TEST(SobolDirections, RowsInMemoryGiveTheTablesPoints) {
  const std::vector<std::vector<std::uint64_t>> ours = our_rows(sobol_table::joe_kuo_2003);
  std::vector<sobol_directions::row> rows;
  for (std::size_t r = 1; r < 12; r++) rows.push_back(joe_kuo_row(ours[r]));
  const sobol_directions own(rows);
  EXPECT_EQ(own.dim_max(), 12);
  EXPECT_EQ(own.source(), "");
  EXPECT_EQ(points(ptseq::sobol(12, own), 3, 50, 0), points(ptseq::sobol(12), 3, 50, 0));
  const refusal too_many = refusal_of([&] { ptseq::sobol g(13, own); });
  EXPECT_EQ(too_many.code, ptseq::errc::bad_parameter);
  EXPECT_EQ(too_many.parameter, "dim");
  EXPECT_EQ(too_many.text, "dim must be between 1 and 12 with these direction numbers (got 13)");
  // A bad row is named by its dimension.
  rows[4].m[0] = 2;
  const refusal bad = refusal_of([&] { sobol_directions d(rows); });
  EXPECT_EQ(bad.code, ptseq::errc::bad_parameter);
  EXPECT_EQ(bad.parameter, "directions");
  EXPECT_EQ(bad.text, "direction numbers of dimension 6 (row 4): m_1 = 2 is not odd and below 2");
}

// Each bad line after two good ones (dimensions 2 and 3 of Joe and Kuo's
// files) is refused with its line number and one sentence.
TEST(SobolDirections, BadLinesAreRefusedWithTheirLineNumber) {
  const std::string good = "d s a m_i\n2 1 0 1\n3 2 1 1 3\n";
  struct {
    std::string tail;
    int line;
    std::string reason;
  } cases[] = {
      {"4 2 1 1 2\n", 4, "m_2 = 2 is not odd and below 4"},
      {"4 2 1 1 5\n", 4, "m_2 = 5 is not odd and below 4"},
      {"4 3 1 1 3 9\n", 4, "m_3 = 9 is not odd and below 8"},
      {"4 2 1 1\n", 4, "2 initial values m_1 ... m_2 expected, got 1"},
      {"4 2 1 1 3 5\n", 4, "2 initial values m_1 ... m_2 expected, got 3"},
      {"4 2 2 1 3\n", 4, "a = 2 is not a polynomial of degree 2 (a must be below 2)"},
      {"4 0 0\n", 4, "the degree s = 0 must be between 1 and 30"},
      {"4 31 0 1\n", 4, "the degree s = 31 must be between 1 and 30"},
      {"5 2 1 1 3\n", 4, "dimension 5 where 4 was expected"},
      {"3 2 1 1 3\n", 4, "dimension 3 where 4 was expected"},
      {"4 2 1 1 x3\n", 4, "\"x3\" is not a nonnegative integer"},
      {"4 2 1 1 -3\n", 4, "\"-3\" is not a nonnegative integer"},
      {"4 2 1 1 99999999999999999999\n", 4, "\"99999999999999999999\" is not a nonnegative integer"},
      {"4 2\n", 4, "a line holds d s a m_1 ... m_s"},
      {"\n  \n4 2 1 1 4\n", 6, "m_2 = 4 is not odd and below 4"},
      {"4 2 1 1 3\n5 3 1 1 1 1\n6 3 4 1 1 1\n", 6,
       "a = 4 is not a polynomial of degree 3 (a must be below 4)"},
  };
  scratch_file file("bad.txt");
  for (const auto &c : cases) {
    file.write(good + c.tail);
    const refusal r = refusal_of([&] { sobol_directions::read(file.path()); });
    const std::string expected = file.path() + ", line " + std::to_string(c.line) + ": " + c.reason;
    EXPECT_EQ(r.code, ptseq::errc::bad_parameter) << expected;
    EXPECT_EQ(r.parameter, "directions") << expected;
    EXPECT_EQ(r.text, expected);
  }
  // The same lines are good once mended.
  file.write(good + "4 2 1 1 3\n\n5 3 1 1 1 1\n");
  EXPECT_EQ(sobol_directions::read(file.path()).dim_max(), 5);
  file.write("d s a m_i\n\n");
  const refusal empty = refusal_of([&] { sobol_directions::read(file.path()); });
  EXPECT_EQ(empty.code, ptseq::errc::bad_parameter);
  EXPECT_EQ(empty.text, file.path() + ": no direction numbers after the header line (dimension 2 on)");
}

TEST(SobolDirections, UnreadableFilesAreFileErrors) {
  scratch_file empty("empty.txt");
  empty.write("");
  for (const std::string &path :
       {testing::TempDir() + "ptseq_no_such_directions.txt", empty.path(), testing::TempDir()}) {
    const refusal r = refusal_of([&] { sobol_directions::read(path); });
    EXPECT_EQ(r.code, ptseq::errc::file) << path;
    EXPECT_EQ(r.parameter, "directions") << path;
    EXPECT_EQ(r.text, "cannot read the direction-number file " + path);
  }
}

// The registry's parameter: the points of the table written, the parameter
// in use reported, and a table beside it refused.
TEST(SobolDirections, TheRegistryReadsTheFile) {
  scratch_file file("jk_registry.txt");
  file.write(joe_kuo_text(sobol_table::joe_kuo_2008));
  for (int bits : {30, 62}) {
    const std::string b = std::to_string(bits);
    ptseq::generator own("sobol", 1500, {{"directions", file.path()}, {"bits", b}});
    ptseq::generator table("sobol", 1500, {{"table", "2008"}, {"bits", b}});
    std::vector<double> x(1500 * 10), y(1500 * 10);
    own.seek(99);
    table.seek(99);
    own.draw(10, x.data());
    table.draw(10, y.data());
    EXPECT_EQ(x, y) << "bits " << b;
    const ptseq::parameter_list in_use = own.parameters();
    ASSERT_EQ(in_use.size(), 2u);
    EXPECT_EQ(in_use[0].name, "directions");
    EXPECT_EQ(in_use[0].value, file.path());
    EXPECT_EQ(in_use[1].value, b);
  }
  const refusal both = refusal_of([&] {
    ptseq::generator g("sobol", 2, {{"directions", file.path()}, {"table", "2008"}});
  });
  EXPECT_EQ(both.code, ptseq::errc::bad_parameter);
  EXPECT_EQ(both.parameter, "directions");
  // The default table beside it, as a door that sends its defaults gives it.
  ptseq::generator with_default("sobol", 2, {{"directions", file.path()}, {"table", "2003"}});
  EXPECT_EQ(with_default.parameters()[0].name, "directions");
  const refusal missing = refusal_of([] {
    ptseq::generator g("sobol", 2, {{"directions", "/nonexistent/directions.txt"}});
  });
  EXPECT_EQ(missing.code, ptseq::errc::file);
  EXPECT_EQ(missing.text, "cannot read the direction-number file /nonexistent/directions.txt");
}
