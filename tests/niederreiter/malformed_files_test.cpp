// Table files are the one place where outside data reaches the generator:
// malformed ones are refused with an error naming the file, and never make
// the start read or write outside its tables or loop without end.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

using nied_test::read_file;
using nied_test::temp_dir;
using nied_test::write_file;
using ptseq_test::channel_capture;

namespace {

// Addition rows and then multiplication rows for order 4, without the order line, so that a case
// can put a good or a bad order in front.
const std::string FOUR_TABLES =
    " 0 1 2 3\n 1 0 3 2\n 2 3 0 1\n 3 2 1 0\n 0 0 0 0\n 0 1 2 3\n 0 2 3 1\n 0 3 1 2\n";

// A polynomial-table section of order q holding 50 copies of the line.
std::string section(int q, const std::string &line) {
  // One repeated line is enough because the reader accepts equal polynomials, as the good-files
  // case shows. A defect in the line is met at the first polynomial read.
  std::string text = std::to_string(q) + "\n";
  for (int i = 0; i < 50; ++i) text += line + "\n";
  return text;
}

class MalformedFiles : public nied_test::stopped_generator {
 protected:
  // Has to be declared before the two paths: members are initialised in declaration order, and
  // both call dir.file().
  temp_dir dir;
  std::string arith = dir.file("gfarit.txt");
  std::string plys = dir.file("gfplys.txt");

  // The one error of a start with base 4 (or the given base) on these file
  // contents, or "".
  std::string start_error(const std::string &arith_text, const std::string &plys_text, int base = 4,
                          int dim = 3) {
    // Both files are rewritten on each call, so no case depends on what an earlier one left
    // behind.
    write_file(arith, arith_text);
    write_file(plys, plys_text);
    channel_capture capture;
    niederreiter_start(dim, base, 0, arith.c_str(), plys.c_str(), false);
    // Copied before the stop, so that nothing reported while stopping can take its place.
    std::string error = capture.last_error();
    niederreiter_stop();
    return error;
  }
};

}  // namespace

TEST_F(MalformedFiles, EachKindIsRefusedInClearWords) {
  const std::string good_arith = " 4\n" + FOUR_TABLES;
  const std::string good_plys = section(4, "1 0 1");
  // The wording separates two failures: a value that was read but is not allowed is bad "in" the
  // file, while one that could not be read is missing "from" it.
  const std::string in_arith = " in the input file: \"" + arith + "\"\n";
  const std::string from_arith = " from the input file: \"" + arith + "\"\n";
  const std::string in_plys = " in the input file: \"" + plys + "\"\n";
  const std::string from_plys = " from the input file: \"" + plys + "\"\n";
  const std::string setfld = "niederreiter - SETFLD - Error!\n";
  const std::string calcc = "niederreiter - CALCC - Error!\n";
  // Starts use base 4 and dimension 3, so the section for 4 is the one used and a section for 2 in
  // front of it is skipped, though still checked. Three polynomials are needed: two are too few,
  // and a zero leading coefficient in the third is still noticed. In the cut-short table the
  // reader does not look at line ends, so the 8 of a following section is taken as the fifth entry
  // and exceeds 3.
  const struct {
    const char *name;
    std::string arith_text, plys_text;
    std::string error;
  } cases[] = {
      {"good files", good_arith, good_plys, ""},
      {"order not a number", " four\n" + FOUR_TABLES, good_plys,
       setfld + "  Could not read a section order" + from_arith},
      {"order too large for the tables", " 51\n" + FOUR_TABLES, good_plys,
       setfld + "  Bad section order N = 51" + in_arith},
      {"order out of the integer range", " 99999999999\n" + FOUR_TABLES, good_plys,
       setfld + "  Could not read a section order" + from_arith},
      {"entry not a number", " 4\n 0 1 2 x\n", good_plys,
       setfld + "  Could not read the tables for Q = 4" + from_arith},
      {"entry above Q - 1", " 4\n 0 1 2 4\n", good_plys, setfld + "  Bad table entry 4 for Q = 4" + in_arith},
      {"negative entry", " 4\n 0 1 2 -1\n", good_plys, setfld + "  Bad table entry -1 for Q = 4" + in_arith},
      {"table cut short", " 4\n 0 1 2 3\n 1 0 3 2\n", good_plys,
       setfld + "  Could not read the tables for Q = 4" + from_arith},
      {"earlier section with an entry above its order", " 2\n 0 1\n 1 2\n" + good_arith, good_plys,
       setfld + "  Bad table entry 2 for Q = 2" + in_arith},
      {"section cut short, next order read as an entry", " 4\n 0 1 2 3\n 8\n", good_plys,
       setfld + "  Bad table entry 8 for Q = 4" + in_arith},
      {"empty file", "", good_plys, setfld + "  Could not find tables for Q = 4\n"},
      {"polynomial order not a number", good_arith, "x\n",
       calcc + "  Could not read a section order" + from_plys},
      {"polynomial order too large", good_arith, "64\n", calcc + "  Bad section order N = 64" + in_plys},
      {"skipped degree too large", good_arith, section(2, "51 0 1") + good_plys,
       calcc + "  Bad polynomial degree 51 for Q = 2" + in_plys},
      {"skipped section cut short", good_arith, "2\n 1 0 1\n",
       calcc + "  Could not read the polynomials for Q = 2" + from_plys},
      {"used degree zero", good_arith, section(4, "0 1"),
       calcc + "  Bad polynomial degree 0 for Q = 4" + in_plys},
      {"used degree negative", good_arith, section(4, "-2"),
       calcc + "  Bad polynomial degree -2 for Q = 4" + in_plys},
      {"used degree too large", good_arith, section(4, "60"),
       calcc + "  Bad polynomial degree 60 for Q = 4" + in_plys},
      {"coefficient above Q - 1", good_arith, section(4, "1 4 1"),
       calcc + "  Bad coefficient 4 for Q = 4" + in_plys},
      {"negative coefficient", good_arith, section(4, "1 -1 1"),
       calcc + "  Bad coefficient -1 for Q = 4" + in_plys},
      {"leading coefficient zero", good_arith, "4\n 1 0 1\n 1 1 1\n 1 1 0\n",
       calcc + "  Bad leading coefficient 0 for Q = 4" + in_plys},
      {"leading coefficient not one", good_arith, section(4, "2 1 0 3"),
       calcc + "  Bad leading coefficient 3 for Q = 4" + in_plys},
      {"coefficient not a number", good_arith, "4\n 1 0 z\n",
       calcc + "  Could not read the polynomials for Q = 4" + from_plys},
      {"fewer polynomials than dimensions", good_arith, "4\n 1 0 1\n 1 1 1\n",
       calcc + "  Could not read the polynomials for Q = 4" + from_plys},
      {"section missing", good_arith, section(2, "1 0 1"),
       "niederrreiter - CALCC - Error!\n  Could not find tables for Q = 4\n"},
  };
  // The comparison is non-fatal and carries the case name, so one wrong message does not hide the
  // others.
  for (const auto &c : cases) EXPECT_EQ(start_error(c.arith_text, c.plys_text), c.error) << c.name;
}

// Polynomials of every degree a record holds keep the generator inside its
// arrays, also where the powers and their recurrences grow longest (base 2,
// 20 digits).
TEST_F(MalformedFiles, PolynomialsOfAnyDegreeStayWithinTheGenerator) {
  // The values lie on both sides of the 20 digits and reach up to 50, the highest degree accepted.
  for (int degree : {9, 13, 19, 20, 21, 30, 49, 50}) {
    std::string line = std::to_string(degree) + " 1";
    // Builds degree + 1 coefficients: a constant 1, a 1 at multiples of 3, and the leading 1 added
    // afterwards. Degree 9 gives "9 1 0 0 1 0 0 1 0 0 1".
    for (int k = 1; k < degree; ++k) line += k % 3 ? " 0" : " 1";
    line += " 1";
    // The arithmetic file is left unwritten, since base 2 is prime and its tables need no file.
    write_file(plys, section(2, line));
    channel_capture capture;
    // Dimension 50 makes the start use all the polynomials of the section and matches the length
    // of the point array.
    niederreiter_start(50, 2, 12345, arith.c_str(), plys.c_str(), false);
    EXPECT_TRUE(capture.errors().empty()) << degree;
    double point[50];
    for (int n = 0; n < 100; ++n) {
      niederreiter(point);
      // Written as one positive condition so that a NaN fails too.
      for (double x : point) ASSERT_TRUE(x >= 0.0 && x < 1.0) << degree;
    }
    niederreiter_stop();
  }
}

// Good files mutated at random (a token replaced, removed or duplicated, the
// file cut short or spliced): every start either succeeds and draws points in
// [0, 1), or fails with one error from the readers.
TEST_F(MalformedFiles, MutatedGoodFilesGiveCleanErrorsOrGoodPoints) {
  channel_capture capture;
  ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
  ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  // Indexed by which: 0 is the arithmetic file, 1 the polynomial file. These copies are the source
  // of each mutation and of the restored file.
  const std::string good[2] = {read_file(arith), read_file(plys)};
  // Includes non-numbers, a negative, values on both sides of the limit of 50, and one beyond a
  // 32-bit integer.
  const std::string replacements[] = {"x",  "-1", "0",    "1",           "3",  "4",
                                      "50", "51", "1000", "99999999999", "+2", "1e3"};
  // An error must begin with one of these texts exactly, so a change to a header in the readers
  // has to be repeated here.
  const std::string headers[] = {"niederreiter - SETFLD - Error!\n", "niederreiter - CALCC - Error!\n",
                                 "niederrreiter - CALCC - Error!\n", "niederreiter - PLYMUL - Error!\n"};
  const int bases[] = {2, 3, 4, 8, 9, 16, 25, 27, 32, 49};
  // The fixed seed makes the runs repeatable, so a trial number in a failure message identifies
  // the mutation. Adding or moving a draw changes the later trials.
  std::mt19937 random(20261221);
  int refused = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const int which = trial % 2;
    std::string text = good[which];
    // Only the start of each file is read for small bases: mutate there often.
    std::size_t span = random() % 2 ? text.size() : std::min<std::size_t>(text.size(), 4000);
    // A random position is moved back to the start of its token. In "12 7", position 1 goes back
    // to 0 and the token is "12".
    std::size_t at = random() % span;
    while (at > 0 && text[at - 1] != ' ' && text[at - 1] != '\n') --at;
    // If the position is a separator that follows another separator, the token is empty; replacing
    // it then inserts a token and erasing it changes nothing.
    std::size_t end = text.find_first_of(" \n", at);
    if (end == std::string::npos) end = text.size();
    switch (random() % 4) {
      case 0:
        text.replace(at, end - at, replacements[random() % std::size(replacements)]);
        break;
      case 1:
        // Removing a token, like doubling one, shifts all later numbers by one place, so orders,
        // entries and degrees are read in each other's position.
        text.erase(at, end - at);
        break;
      case 2:
        text.insert(at, text.substr(at, end - at) + " ");
        break;
      default:
        // Cuts the file just before the token; at position 0 this leaves an empty file.
        text.resize(at);
        break;
    }
    write_file(which == 0 ? arith : plys, text);
    capture.clear();
    const int base = bases[random() % std::size(bases)];
    niederreiter_start(50, base, 0, arith.c_str(), plys.c_str(), false);
    // The error channel decides between the two outcomes, which is why it is cleared before the
    // start.
    if (capture.errors().empty()) {
      double point[50];
      for (int n = 0; n < 4; ++n) {
        niederreiter(point);
        for (double x : point) ASSERT_TRUE(x >= 0.0 && x < 1.0) << "trial " << trial << ": " << x;
      }
    } else {
      ++refused;
      ASSERT_EQ(capture.errors().size(), 1u) << "trial " << trial;
      const std::string &error = capture.errors()[0];
      bool known = false;
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      for (const std::string &h : headers) known = known || error.rfind(h, 0) == 0;
      EXPECT_TRUE(known) << "trial " << trial << ": " << error;
      double point[50];
      niederreiter(point);  // stays inside the arrays after a failed start
    }
    // Runs after failed starts as well, so the next trial begins from a stopped generator.
    niederreiter_stop();
    // Undoes the mutation, so a trial has one damaged file at most and damage does not build up.
    write_file(which == 0 ? arith : plys, good[which]);
  }
  // These two bounds keep the test meaningful: both the refusing branch and the drawing branch
  // must have run at least once.
  EXPECT_GT(refused, 0) << "no mutation reached the readers' checks";
  EXPECT_LT(refused, 400) << "no mutated file was accepted";
}
