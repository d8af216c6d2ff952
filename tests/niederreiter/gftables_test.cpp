/*
 * Checks the readers and writers of finite-field tables against independent arithmetic, along with
 * the exact bytes and error texts they produce. Small reference routines compute sums and products
 * from digit vectors, and irreducible polynomials by trial division. The tests write tables into a
 * temporary directory, load them with setfld and compare them through one shared reference to the
 * current field. That field is global state, so an order must be loaded before a helper that works
 * over it is called. Later tests deal with outputs that fail: paths that cannot be opened, a
 * file-size limit set in a child process, directories and pipes.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using nied_test::read_file;
using nied_test::split_lines;
using nied_test::temp_dir;
using nied_test::write_file;
// Bound once to the library's current field, so a later setfld shows through it without a new
// lookup. The polynomial helpers below compute over whichever order was loaded last.
static const ptseq::gf_field &field = ptseq::current_field();
using ptseq_test::channel_capture;
using ptseq_test::run_in_child;

namespace {

// Prime powers up to 50 with an exponent above one, in the order of their sections in the
// arithmetic file; the layout test pairs section s with entry s. They add up to 170, which fixes
// that file's line count.
const int NON_PRIME_ORDERS[] = {4, 8, 9, 16, 25, 27, 32, 49};
// The 23 orders of the polynomial file, ascending. Tests pick sections by this position: 0 is
// order 2, 1 is order 3 and 22 is order 49.
const int PRIME_POWERS[] = {2,  3,  4,  5,  7,  8,  9,  11, 13, 16, 17, 19,
                            23, 25, 27, 29, 31, 32, 37, 41, 43, 47, 49};

// The defining polynomials of the non-prime fields: p, then the coefficients
// of f, constant term first.
struct defining {
  int p;
  // Holds k + 1 coefficients for a field of p^k elements, the last one 1. reference_mul takes k
  // from this length and relies on the leading 1 when it reduces.
  std::vector<int> f;
};
// The polynomial itself matters, not just its degree: another irreducible one gives an isomorphic
// field but different products of codes, so the comparison with the file would fail. A prime order
// has no entry here, and at() throws for it.
const std::map<int, defining> MODULI = {
    {4, {2, {1, 1, 1}}},  {8, {2, {1, 1, 0, 1}}},  {9, {3, {1, 0, 1}}},           {16, {2, {1, 1, 0, 0, 1}}},
    {25, {5, {2, 0, 1}}}, {27, {3, {1, 2, 0, 1}}}, {32, {2, {1, 0, 1, 0, 0, 1}}}, {49, {7, {1, 0, 1}}},
};

// Product of two element codes of GF(p^k) = GF(p)[x] / f, computed with plain
// integer arithmetic on digit vectors.
int reference_mul(int q, int a, int b) {
  const defining &d = MODULI.at(q);
  const int p = d.p, k = static_cast<int>(d.f.size()) - 1;
  // The product of two k-digit factors fills 2k - 1 digits; the one above them stays zero and
  // costs the reduction one idle step.
  std::vector<int> x(k), y(k), z(2 * k, 0);
  // Peels off base-p digits, lowest first, so x[i] is the coefficient of x^i. For q = 9, code 5
  // becomes {2, 1}, that is x + 2.
  for (int i = 0; i < k; ++i, a /= p, b /= p) x[i] = a % p, y[i] = b % p;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) z[i + j] = (z[i + j] + x[i] * y[j]) % p;
  // Each pass subtracts c times f, shifted so that its leading 1 cancels the top digit; going
  // downwards lets lower digits absorb the result before their own turn. For q = 4 and 2 * 2, z
  // starts as {0, 0, 1, 0}, and subtracting x^2 + x + 1 leaves {1, 1, 0, 0}, which is code 3.
  for (int top = 2 * k - 1; top >= k; --top) {  // f is monic
    int c = z[top];
    // The remainder of a negative number is not positive in C++, so p is added before the second
    // reduction to keep digits in 0 ... p - 1.
    for (int i = 0; i <= k; ++i) z[top - k + i] = ((z[top - k + i] - c * d.f[i]) % p + p) % p;
  }
  int code = 0;
  for (int i = k - 1; i >= 0; --i) code = code * p + z[i];
  return code;
}

// Adds digit by digit in base p without carrying, which is what sets field addition apart from
// integer addition. For q = 9, 5 + 7 has digits {2, 1} and {1, 2}, both sums are 3 mod 3, and the
// result is 0.
int reference_add(int q, int a, int b) {
  const int p = MODULI.at(q).p;
  int code = 0;
  for (int weight = 1; weight < q; weight *= p, a /= p, b /= p) code += ((a % p + b % p) % p) * weight;
  return code;
}

// The good arithmetic-table file written into dir.
std::string write_arith(const temp_dir &dir) {
  std::string path = dir.file("gfarit.txt");
  // A non-fatal expectation, because the fatal kind returns without a value and cannot be used in
  // a function that returns a string.
  EXPECT_EQ(ptseq::gfarit(path.c_str()), 1);
  return path;
}

// Sections of a table file: (order, lines after the order line).
std::vector<std::pair<int, std::vector<std::string>>> sections(const std::string &text,
                                                               int lines_per_section) {
  std::vector<std::pair<int, std::vector<std::string>>> result;
  auto lines = split_lines(text);
  for (std::size_t at = 0; at < lines.size();) {
    int order = std::stoi(lines[at]);
    // A count of zero selects the arithmetic layout, where an order Q is followed by Q addition
    // rows and Q multiplication rows. The polynomial file passes its fixed 50 instead.
    std::size_t size = lines_per_section > 0 ? lines_per_section : 2 * order;
    // The end is clamped to the last line, so a file cut short yields a shorter body for the
    // callers' size checks to catch instead of reading past the vector.
    std::vector<std::string> body(lines.begin() + at + 1,
                                  lines.begin() + std::min(lines.size(), at + 1 + size));
    result.emplace_back(order, body);
    at += 1 + size;
  }
  return result;
}

// Numbers right-aligned in 3 characters, as the polynomial-table file lays them out.
std::string right3(std::initializer_list<int> numbers) {
  std::string line;
  for (int n : numbers) {
    std::string s = std::to_string(n);
    // The numbers may have at most three characters: the subtraction is unsigned and would wrap
    // for longer ones.
    line += std::string(3 - s.size(), ' ') + s;
  }
  return line;
}

// Polynomials over the current field as coefficient vectors, constant first.
using coefs = std::vector<int>;
// Reads the code as a number in base Q. Over order 2, code 11 gives {1, 1, 0, 1}, or x^3 + x + 1.
// The last coefficient is nonzero, so size() - 1 is the degree; code 0 gives an empty vector.
coefs coefs_of_code(int code) {
  coefs c;
  for (; code > 0; code /= field.Q) c.push_back(code % field.Q);
  return c;
}
// Whether the monic divisor d divides a, by long division with the field tables.
bool divides(const coefs &d, coefs a) {
  // Expects a to have at least the degree of d, since the remainder check reads a's first m
  // coefficients. The dividend is passed by value because the division overwrites it.
  const int m = static_cast<int>(d.size()) - 1;
  for (int top = static_cast<int>(a.size()) - 1; top >= m; --top) {
    // With a monic divisor the top coefficient is already the quotient digit, so no inverse is
    // needed. Over order 2, dividing {1, 0, 1} by {1, 1} gives {1, 1, 0} and then {0, 0, 0}, so x
    // + 1 divides x^2 + 1.
    int c = a[top];
    for (int i = 0; i <= m; ++i) a[top - m + i] = field.gf_sub[a[top - m + i]][field.gf_mul[c][d[i]]];
  }
  for (int i = 0; i < m; ++i)
    if (a[i] != 0) return false;
  return true;
}
// The first 50 monic irreducible polynomials over the current field, in code
// order, each by trial division by every monic polynomial of at most half its
// degree.
std::vector<coefs> reference_irreducibles() {
  std::vector<coefs> found;
  // Power is Q to the current degree, and codes from power up to 2 * power - 1 are those with
  // leading digit 1, the monic polynomials of that degree. For Q = 3 the first round covers 3, 4
  // and 5: x, x + 1 and x + 2.
  for (int power = field.Q; found.size() < 50; power *= field.Q) {
    for (int code = power; code < 2 * power && found.size() < 50; ++code) {
      coefs a = coefs_of_code(code);
      const int deg = static_cast<int>(a.size()) - 1;
      bool irreducible = true;
      // Divisors start at code Q, which is x, since constants divide everything. A linear
      // candidate meets the degree break at once and counts as irreducible.
      for (int dcode = field.Q; irreducible; ++dcode) {
        coefs d = coefs_of_code(dcode);
        // A reducible polynomial has a factor of at most half its degree, and codes grow with
        // degree, so the search can end at the first divisor beyond that.
        if (2 * (static_cast<int>(d.size()) - 1) > deg) break;
        if (d.back() == 1 && divides(d, a)) irreducible = false;
      }
      if (irreducible) found.push_back(a);
    }
  }
  return found;
}

}  // namespace

TEST(Setfld, RefusedOrdersAndUnchangedFieldOnRangeError) {
  channel_capture capture;
  // Loading 5 first gives the refusals a known order to leave in place.
  ASSERT_EQ(ptseq::setfld(5, "unused"), 1);
  const struct {
    int Q;
    const char *text;
    // Out-of-range orders are turned away before the field changes, while 6 is in range and
    // becomes the current order although the call fails. That row therefore has to stay last: the
    // rows before it expect 5.
    int order_after;
  } cases[] = {
      {1, "niederreiter - SETFLD - Error!\n  Bad value of Q = 1\n", 5},
      {51, "niederreiter - SETFLD - Error!\n  Bad value of Q = 51\n", 5},
      {-3, "niederreiter - SETFLD - Error!\n  Bad value of Q = -3\n", 5},
      {6, "niederreiter - SETFLD - Error!\n  There is no field of order Q = 6\n", 6},
  };
  for (const auto &c : cases) {
    capture.clear();
    EXPECT_EQ(ptseq::setfld(c.Q, "unused"), 0) << c.Q;
    EXPECT_EQ(capture.last_error(), c.text) << c.Q;
    EXPECT_EQ(field.Q, c.order_after) << c.Q;
  }
}

TEST(Setfld, PrimeOrderNeedsNoFileNonPrimeOrderQuotesTheMissingFile) {
  channel_capture capture;
  temp_dir dir;
  // Spaces and quotes in the name show that the message carries the path as given, without
  // escaping.
  const std::string missing = dir.file("no such \"file\".txt");
  // Success with a path that does not exist shows that prime orders get their tables from plain
  // modular arithmetic.
  for (int Q : {2, 3, 7, 47}) {
    ASSERT_EQ(ptseq::setfld(Q, missing.c_str()), 1) << Q;
    for (int a = 0; a < Q; ++a)
      for (int b = 0; b < Q; ++b) {
        ASSERT_EQ(field.gf_add[a][b], (a + b) % Q);
        ASSERT_EQ(field.gf_mul[a][b], a * b % Q);
        ASSERT_EQ(field.gf_sub[a][b], (a - b + Q) % Q);
      }
  }
  // Must precede the call for 4, which does report an error.
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(ptseq::setfld(4, missing.c_str()), 0);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - SETFLD - Error!\n  Could not open the input file: \"" + missing + "\"\n");
}

TEST(Setfld, FileWithOnlyTheSectionForFour) {
  channel_capture capture;
  temp_dir dir;
  const std::string path = dir.file("four.txt");
  // One section: the order, four rows of addition, then four of multiplication. Subtraction has no
  // rows of its own, so the check of gf_sub below also covers how it is derived from addition.
  write_file(path, " 4\n 0 1 2 3\n 1 0 3 2\n 2 3 0 1\n 3 2 1 0\n 0 0 0 0\n 0 1 2 3\n 0 2 3 1\n 0 3 1 2\n");
  ASSERT_EQ(ptseq::setfld(4, path.c_str()), 1);
  EXPECT_EQ(field.gf_mul[2][2], 3);
  // 3 + 2 = 1 in the addition rows, hence 1 - 2 = 3.
  EXPECT_EQ(field.gf_sub[1][2], 3);
  // The search for 8 passes through the section for 4 and reaches the end of the file, with the
  // order already switched to 8.
  EXPECT_EQ(ptseq::setfld(8, path.c_str()), 0);
  EXPECT_EQ(capture.last_error(), "niederreiter - SETFLD - Error!\n  Could not find tables for Q = 8\n");
  EXPECT_EQ(field.Q, 8);
  EXPECT_EQ(field.gf_mul[2][2], 3) << "the section read before the end stays in the tables";
}

TEST(Gfarit, FileLayout) {
  channel_capture capture;
  temp_dir dir;
  const std::string text = read_file(write_arith(dir));
  // Eight order lines and two rows per element: 8 + 2 * 170 = 348.
  EXPECT_EQ(split_lines(text).size(), 348u);
  auto found = sections(text, 0);
  ASSERT_EQ(found.size(), 8u);
  for (std::size_t s = 0; s < found.size(); ++s) {
    const int Q = NON_PRIME_ORDERS[s];
    EXPECT_EQ(found[s].first, Q);
    ASSERT_EQ(found[s].second.size(), 2u * Q);
    for (const std::string &line : found[s].second) {
      std::istringstream numbers(line);
      int count = 0;
      for (int v; numbers >> v;) ++count;
      EXPECT_EQ(count, Q) << "Q = " << Q << ": " << line;
      // Together with the two checks after it, this pins one leading space, single separators and
      // no trailing space.
      EXPECT_EQ(line.find("  "), std::string::npos) << line;
      EXPECT_NE(line.back(), ' ') << line;
      EXPECT_EQ(line.front(), ' ') << line;
    }
  }
  // Entries for order 4 stay below 4, so the first " 8" line is the next section's order and
  // everything before it is the whole first section.
  EXPECT_EQ(text.substr(0, text.find(" 8\n")),
            " 4\n 0 1 2 3\n 1 0 3 2\n 2 3 0 1\n 3 2 1 0\n 0 0 0 0\n 0 1 2 3\n 0 2 3 1\n 0 3 1 2\n");
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(dir.entries().size(), 1u) << "no temporary file is left beside the table file";
}

TEST(Gfarit, TablesReadBackAreTheFieldsOfTheDefiningPolynomials) {
  channel_capture capture;
  temp_dir dir;
  const std::string path = write_arith(dir);
  for (int Q : NON_PRIME_ORDERS) {
    ASSERT_EQ(ptseq::setfld(Q, path.c_str()), 1) << Q;
    const auto &add = field.gf_add, &mul = field.gf_mul, &sub = field.gf_sub;
    for (int a = 0; a < Q; ++a) {
      // Zero needs no inverse, so it starts out as satisfied; other elements must find a b whose
      // product with them is 1.
      bool has_inverse = a == 0;
      for (int b = 0; b < Q; ++b) {
        ASSERT_EQ(add[a][b], reference_add(Q, a, b)) << Q << ": " << a << " + " << b;
        ASSERT_EQ(mul[a][b], reference_mul(Q, a, b)) << Q << ": " << a << " * " << b;
        // Subtraction is tested through addition, (a + b) - a = b. As b runs over the field so
        // does a + b, which reaches each entry of the table.
        ASSERT_EQ(sub[add[a][b]][a], b) << Q;
        ASSERT_EQ(add[a][b], add[b][a]) << Q;
        ASSERT_EQ(mul[a][b], mul[b][a]) << Q;
        if (mul[a][b] == 1) has_inverse = true;
        // Associativity and distributivity are tried on all triples, 49^3 = 117649 of them for the
        // largest order.
        for (int c = 0; c < Q; ++c) {
          ASSERT_EQ(add[add[a][b]][c], add[a][add[b][c]]) << Q;
          ASSERT_EQ(mul[mul[a][b]][c], mul[a][mul[b][c]]) << Q;
          ASSERT_EQ(mul[a][add[b][c]], add[mul[a][b]][mul[a][c]]) << Q;
        }
      }
      EXPECT_TRUE(has_inverse) << Q << ": " << a;
    }
  }
  // The loop ends on order 49, so 9 has to be loaded again. Code 3 has digits {0, 1} and stands
  // for x; its square is -1, which is code 2 modulo 3.
  ASSERT_EQ(ptseq::setfld(9, path.c_str()), 1);
  EXPECT_EQ(field.gf_mul[3][3], 2) << "x^2 = -1 in GF(9)";
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Gfplys, FileLayoutAndTheFirstFiftyIrreduciblesOfEveryField) {
  channel_capture capture;
  temp_dir dir;
  const std::string arith = write_arith(dir);
  const std::string plys = dir.file("gfplys.txt");
  ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  const std::string text = read_file(plys);
  // 23 sections of one order line and 50 polynomials: 23 * 51 = 1173.
  EXPECT_EQ(split_lines(text).size(), 1173u);
  auto found = sections(text, 50);
  ASSERT_EQ(found.size(), 23u);

  const auto &two = found[0].second;
  EXPECT_EQ(split_lines(text)[0], right3({2}));
  // A line holds the degree and then the coefficients, constant first. These six are x, x + 1, x^2
  // + x + 1, x^3 + x + 1, x^3 + x^2 + 1 and x^4 + x + 1.
  const std::vector<std::string> two_begins = {right3({1, 0, 1}),       right3({1, 1, 1}),
                                               right3({2, 1, 1, 1}),    right3({3, 1, 1, 0, 1}),
                                               right3({3, 1, 0, 1, 1}), right3({4, 1, 1, 0, 0, 1})};
  EXPECT_EQ(std::vector<std::string>(two.begin(), two.begin() + 6), two_begins);
  EXPECT_EQ(two.back(), right3({8, 1, 1, 0, 0, 0, 1, 1, 0, 1}));
  const auto &three = found[1].second;
  EXPECT_EQ(std::vector<std::string>(three.begin(), three.begin() + 4),
            (std::vector<std::string>{right3({1, 0, 1}), right3({1, 1, 1}), right3({1, 2, 1}),
                                      right3({2, 1, 0, 1})}));
  EXPECT_EQ(three.back().substr(0, 3), right3({5}));
  // Order 49 has exactly 49 monic linear polynomials, x + 0 to x + 48, so index 48 is the last of
  // them and index 49 the first quadratic.
  EXPECT_EQ(found[22].second[48], right3({1, 48, 1}));
  EXPECT_EQ(found[22].second[49].substr(0, 3), right3({2}));

  for (std::size_t s = 0; s < found.size(); ++s) {
    const int Q = PRIME_POWERS[s];
    ASSERT_EQ(found[s].first, Q);
    // Needed before the reference list is built, because its trial divisions use the tables of the
    // current field.
    ASSERT_EQ(ptseq::setfld(Q, arith.c_str()), 1);
    const auto expected = reference_irreducibles();
    ASSERT_EQ(found[s].second.size(), 50u);
    for (int i = 0; i < 50; ++i) {
      const std::string &line = found[s].second[i];
      std::string want = right3({static_cast<int>(expected[i].size()) - 1});
      for (int c : expected[i]) want += right3({c});
      EXPECT_EQ(line, want) << "Q = " << Q << ", polynomial " << i;
    }
  }
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(dir.entries().size(), 2u);
}

// GFTAB writes sections only for non-prime orders and IRRED only for prime
// powers; both refuse orders outside 2 ... 50 before writing anything.
TEST(SectionWriters, RangeErrorsAndNothingWrittenForOrdersWithoutSections) {
  channel_capture capture;
  using writer = int (*)(std::FILE *, int, const char *);
  const struct {
    const char *name;
    writer write;
    int Q;
    // An order in range without a section counts as success with nothing to write, so a caller can
    // loop over all orders without sorting them first.
    int result;
    const char *text;
  } cases[] = {
      {"GFTAB", ptseq::gftab, 1, 0, "niederreiter - GFTAB - Error!\n  Bad value of Q_INIT.\n"},
      {"GFTAB", ptseq::gftab, 51, 0, "niederreiter - GFTAB - Error!\n  Bad value of Q_INIT.\n"},
      {"GFTAB", ptseq::gftab, 7, 1, ""},
      {"GFTAB", ptseq::gftab, 12, 1, ""},
      {"IRRED", ptseq::irred, 1, 0,
       "\nniederreiter - IRRED - Fatal error!\n  Bad value of Q = 1 is greater than Q_MAX = 50\n"},
      {"IRRED", ptseq::irred, 51, 0,
       "\nniederreiter - IRRED - Fatal error!\n  Bad value of Q = 51 is greater than Q_MAX = 50\n"},
      {"IRRED", ptseq::irred, 6, 1, ""},
  };
  for (const auto &c : cases) {
    // Without this, a row that expects no message would see the one left by an earlier row.
    capture.clear();
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(c.write(out, c.Q, "unused"), c.result) << c.name << " " << c.Q;
    // A fresh stream still at position 0 has received no bytes.
    EXPECT_EQ(std::ftell(out), 0L) << c.name << " " << c.Q << ": nothing written";
    std::fclose(out);
    EXPECT_EQ(capture.last_error(), c.text) << c.name << " " << c.Q;
  }
}

// A writer that cannot open its output reports it; one whose writes fail
// (here a file-size limit) reports that and leaves the earlier file in place,
// with no temporary file beside it.
TEST(Writers, OpenAndWriteFailuresAreReportedAndKeepTheEarlierFile) {
  temp_dir dir;
  const std::string arith = dir.file("gfarit.txt");
  const std::string plys = dir.file("gfplys.txt");
  // The parent directory does not exist, so opening fails whatever permissions the test runs with.
  const std::string missing_dir = dir.file("missing/table.txt");
  {
    channel_capture capture;
    EXPECT_EQ(ptseq::gfarit(missing_dir.c_str()), 0);
    EXPECT_EQ(capture.last_error(),
              "niederreiter - GFARIT - Error!\n  Could not open the output file: \"" + missing_dir + "\"\n");
    capture.clear();
    // The arithmetic file has not been written yet either, and still the last error must name the
    // output.
    EXPECT_EQ(ptseq::gfplys(arith.c_str(), missing_dir.c_str()), 0);
    EXPECT_EQ(capture.last_error(),
              "niederreiter - GFPLYS - Error!\n  Could not open the output file: \"" + missing_dir + "\"\n");
    ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
    ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  }
  const std::string good_arith = read_file(arith), good_plys = read_file(plys);

  const struct {
    const char *name;
    // A plain function pointer, which the captureless lambdas convert to; that is why both paths
    // arrive as arguments.
    int (*write)(const std::string &, const std::string &);
    std::string text;
  } cases[] = {
      {"GFARIT", [](const std::string &a, const std::string &) { return ptseq::gfarit(a.c_str()); },
       "niederreiter - GFARIT - Error!\n  Could not write the output file: \"" + arith + "\"\n"},
      {"GFPLYS",
       [](const std::string &a, const std::string &p) { return ptseq::gfplys(a.c_str(), p.c_str()); },
       "niederreiter - GFPLYS - Error!\n  Could not write the output file: \"" + plys + "\"\n"},
  };
  for (const auto &c : cases) {
    // The size limit and the ignored signal belong to a process, so setting them in a child keeps
    // them from the remaining tests.
    auto child = run_in_child([&] {
      channel_capture capture;
      // By default this signal ends the process. Once it is ignored, a write beyond the limit
      // fails with an error that the writer can report.
      std::signal(SIGXFSZ, SIG_IGN);
      // Both table files are longer than 4096 bytes, so each writer runs into the limit partway
      // through.
      rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      int result = c.write(arith, plys);
      std::printf("%d|%s", result, capture.last_error().c_str());
    });
    ASSERT_TRUE(child.exited) << c.name;
    EXPECT_EQ(child.out, "0|" + c.text) << c.name;
    EXPECT_EQ(read_file(arith), good_arith) << c.name;
    EXPECT_EQ(read_file(plys), good_plys) << c.name;
    EXPECT_EQ(dir.entries().size(), 2u) << c.name << ": no temporary file left";
  }
}

// A rewrite behaves like writing into the named file: through a symbolic
// link, keeping the file's permission bits; it is refused for a directory and
// for a pipe, which stay in place.
TEST(Writers, ReplacementWritesThroughLinksKeepsPermissionsAndRefusesDirectoriesAndPipes) {
  namespace fs = std::filesystem;
  channel_capture capture;
  temp_dir dir;
  const std::string real = dir.file("real.txt"), link = dir.file("link.txt");
  // The old content makes it visible whether the writer reached the target of the link.
  write_file(real, "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, link);
  ASSERT_EQ(ptseq::gfarit(link.c_str()), 1);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(split_lines(read_file(real)).size(), 348u);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The link and its target, and nothing else.
  EXPECT_EQ(dir.entries().size(), 2u);

  const std::string folder = dir.file("folder");
  fs::create_directory(folder);
  // The first argument now holds valid tables, so the failure comes from the directory alone.
  EXPECT_EQ(ptseq::gfplys(real.c_str(), folder.c_str()), 0);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - GFPLYS - Error!\n  Could not open the output file: \"" + folder + "\"\n");
  EXPECT_TRUE(fs::is_directory(folder));

  const std::string pipe = dir.file("pipe");
  // Opening a pipe for writing normally blocks until a reader appears. No reader exists here, so
  // the writer must refuse it without waiting.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  capture.clear();
  EXPECT_EQ(ptseq::gfarit(pipe.c_str()), 0);
  EXPECT_EQ(capture.last_error(),
            "niederreiter - GFARIT - Error!\n  Could not open the output file: \"" + pipe + "\"\n");
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(dir.entries().size(), 4u) << "no temporary file left";
}

// The writer from the tables in memory gives the bytes of gfarit and
// gfplys (which sieve over the tables they read back), leaves the current
// field and the error channel alone, and refuses an output it cannot open
// or finish with the file's parameter.
TEST(Writers, TablesFromMemoryAreTheBytesTheStartWrites) {
  temp_dir dir;
  const std::string arith = dir.file("gfarit.txt"), plys = dir.file("gfplys.txt");
  const std::string from_memory_arith = dir.file("a.txt"), from_memory_plys = dir.file("p.txt");
  channel_capture capture;
  ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
  ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  // Loaded after gfplys has run, so that a change of order by the next call would show.
  ASSERT_EQ(ptseq::setfld(7, ""), 1);
  // Returns no status; failures arrive as exceptions, which the second half of the test catches.
  ptseq::write_tables_from_memory(from_memory_arith, from_memory_plys);
  EXPECT_EQ(read_file(from_memory_arith), read_file(arith));
  EXPECT_EQ(read_file(from_memory_plys), read_file(plys));
  EXPECT_EQ(ptseq::current_field().Q, 7) << "the current field changed";
  EXPECT_TRUE(capture.errors().empty());

  const std::string missing = dir.file("missing/table.txt");
  const struct {
    std::string arith, plys, parameter;
  } refused[] = {{missing, from_memory_plys, "arithmetic_file"},
                 {from_memory_arith, missing, "polynomial_file"}};
  // Each row spoils one of the two outputs, and the exception must name the parameter belonging to
  // it.
  for (const auto &c : refused) {
    try {
      ptseq::write_tables_from_memory(c.arith, c.plys);
      ADD_FAILURE() << c.parameter << ": not refused";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::file) << c.parameter;
      EXPECT_EQ(e.parameter(), c.parameter);
      EXPECT_EQ(std::string(e.what()), c.parameter + " '" + missing + "' cannot be opened for writing");
    }
  }
  auto child = run_in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The child hands the message back through its output. If nothing were thrown the output would
    // be empty and the comparison below would fail.
    try {
      ptseq::write_tables_from_memory(from_memory_arith, from_memory_plys);
    } catch (const ptseq::error &e) {
      std::printf("%s", e.what());
    }
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.out, "arithmetic_file '" + from_memory_arith + "' could not be written");
  // Both files were shown equal above, so the untouched one serves as the record of the earlier
  // content.
  EXPECT_EQ(read_file(from_memory_arith), read_file(arith)) << "the earlier file changed";
  EXPECT_TRUE(capture.errors().empty());
}
