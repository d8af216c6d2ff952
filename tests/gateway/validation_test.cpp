// Argument checks as every host function applies them, seen through the
// host: scalar integers, their conversion, rows, columns and types.
#include <cmath>
#include <limits>
#include <map>

#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// Gives host functions bad and borderline arguments and compares the error number and the whole
// message with text rebuilt here. The small builders below hold the wording, one for each kind of
// refusal, and the tests feed them from tables of cases. Wrong types are expected as error 204,
// other refused arguments as 999 and a result that does not fit as 112. Tests that expect points
// start the generator first. The last two tests change the host's capacity and translations and
// put them back before checking results.
const double inf = std::numeric_limits<double>::infinity();
// NaN fails every ordered comparison, so neither range limit catches it. It is expected to be
// reported as a wrong integer, with 0 as the closest one.
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// printf's %e of the value, as the messages format it.
std::string e_format(double value) {
  // The longest output for a double, such as -1.797693e+308, is far shorter than this buffer.
  char text[64];
  // Six decimals cannot show a difference of one near the limits: 2147483648 and 2147483646.5 both
  // print as 2.147484e+09. The rest of the message has to tell such cases apart.
  std::snprintf(text, sizeof text, "%e", value);
  return text;
}

std::string too_large(const char *name, int arg, double value) {
  return std::string(name) + ": Too large integer value in argument #" + std::to_string(arg) + ": found " +
         e_format(value) + " while maximum value is 2147483647.\n";
}
// Opens with the same words as too_large; only the limit at the end tells the two apart.
std::string too_small(const char *name, int arg, double value) {
  return std::string(name) + ": Too large integer value in argument #" + std::to_string(arg) + ": found " +
         e_format(value) + " while minimum value is -2147483648.\n";
}
// The closest integer is given by the caller and not computed here, so each case fixes the
// rounding it expects.
std::string not_integer(const char *name, int arg, double value, int closest) {
  return std::string(name) + ": Wrong integer in argument #" + std::to_string(arg) + ": found " +
         e_format(value) + " which is different from the closest integer " + std::to_string(closest) + ".\n";
}
// Shares its opening with columns_message. An empty matrix where a scalar is expected gives "found
// 0 rows but 1 rows expected".
std::string rows_message(const char *name, int arg, int found, int expected) {
  return std::string(name) + ": Wrong number of columns in argument #" + std::to_string(arg) + ": found " +
         std::to_string(found) + " rows but " + std::to_string(expected) + " rows expected.\n";
}
std::string columns_message(const char *name, int arg, int found, int expected) {
  return std::string(name) + ": Wrong number of columns in argument #" + std::to_string(arg) + ": found " +
         std::to_string(found) + " columns but " + std::to_string(expected) + " columns expected.\n";
}
// The word for the expected type is "Matrix" or "String" in these tests; the type actually found
// is not mentioned.
std::string type_message(const char *name, int arg, const char *what) {
  return std::string(name) + ": Wrong type for input argument #" + std::to_string(arg) + ": " + what +
         " expected.\n";
}

struct bad_scalar {
  const char *label;
  mh::variable value;
  // 204 for a wrong type, 999 for a wrong shape or value.
  int number;
  std::string text;  // for argument 1 of "_ptseq_sobolfstart"
};

TEST_F(gateway_test, scalar_integer_arguments_are_checked_in_order) {
  const char *name = "_ptseq_sobolfstart";
  // The first two values lie one step outside the int range on either side. Halves are expected to
  // round to the even neighbour: 2.5 gives 2, -2.5 gives -2 and 0.5 gives 0. The empty matrix has
  // neither one row nor one column and is reported for its rows, so rows are checked before
  // columns.
  const bad_scalar cases[] = {
      {"2147483648", num(2147483648.0), 999, too_large(name, 1, 2147483648.0)},
      {"-2147483649", num(-2147483649.0), 999, too_small(name, 1, -2147483649.0)},
      {"+Inf", num(inf), 999, too_large(name, 1, inf)},
      {"-Inf", num(-inf), 999, too_small(name, 1, -inf)},
      {"NaN", num(nan_value), 999, not_integer(name, 1, nan_value, 0)},
      {"2.7", num(2.7), 999, not_integer(name, 1, 2.7, 3)},
      {"-7.9", num(-7.9), 999, not_integer(name, 1, -7.9, -8)},
      {"2.5", num(2.5), 999, not_integer(name, 1, 2.5, 2)},
      {"-2.5", num(-2.5), 999, not_integer(name, 1, -2.5, -2)},
      {"0.5", num(0.5), 999, not_integer(name, 1, 0.5, 0)},
      {"2147483646.5", num(2147483646.5), 999, not_integer(name, 1, 2147483646.5, 2147483646)},
      {"empty matrix", mh::empty(), 999, rows_message(name, 1, 0, 1)},
      {"1 x 3 row", mh::row({1, 2, 3}), 999, columns_message(name, 1, 3, 1)},
      {"2 x 1 column", mh::matrix(2, 1, {1, 2}), 999, rows_message(name, 1, 2, 1)},
      {"string", mh::string("3"), 204, type_message(name, 1, "Matrix")},
      {"2 x 2 string matrix", mh::strings(2, 2, {"a", "b", "c", "d"}), 204, type_message(name, 1, "Matrix")},
      {"boolean", mh::boolean(true), 204, type_message(name, 1, "Matrix")},
  };
  for (const bad_scalar &c : cases) {
    // The generator is never started in this test, so the isstart call that follows must still
    // answer 0.
    expect_error(run(sobolfstart, {c.value}), c.number, c.text, c.label);
    // Nothing reached the library.
    expect_scalar(run(sobolfisstart), 0, std::string("isstart after ") + c.label);
  }
}

// Every argument of every host function with inputs names its own number
// in its message: a bad element at argument k, good ones before it.
TEST_F(gateway_test, each_argument_is_reported_under_its_own_number) {
  struct signature {
    int fin;
    const char *name;
    const char *kinds;  // per argument: i scalar integer, r 1 x 1 row, s string
  };
  // Each string has one letter per input, and its length sets how many inputs are passed.
  // faurefstart is called with its optional second input so that this one is checked too.
  const signature cases[] = {
      {sobolfnext, "_ptseq_sobolfnext", "iii"},     {sobolfstart, "_ptseq_sobolfstart", "i"},
      {haltonfnext, "_ptseq_haltonfnext", "iii"},   {haltonfstart, "_ptseq_haltonfstart", "irr"},
      {faurefnext, "_ptseq_faurefnext", "iii"},     {faurefstart, "_ptseq_faurefstart", "ii"},
      {revhaltfnext, "_ptseq_revhaltfnext", "iii"}, {revhaltfstart, "_ptseq_revhaltfstart", "ir"},
      {niedfnext, "_ptseq_niedfnext", "ii"},        {niedfstart, "_ptseq_niedfstart", "iiissi"},
  };
  for (const signature &c : cases) {
    const std::string kinds = c.kinds;
    // Each pass spoils one position and keeps all the others good, so the message can only come
    // from that position.
    for (size_t bad = 0; bad < kinds.size(); bad++) {
      // Good values: dim 1 (or index 0), a one-entry row, a file name.
      std::vector<mh::variable> inputs;
      // For haltonfstart with bad = 2 the inputs become 1, the row 2 and the row 0.5, and the
      // message must name argument 3.
      for (size_t k = 0; k < kinds.size(); k++) {
        char kind = kinds[k];
        // A string argument is spoiled by passing a number, which is a wrong type. The other two
        // kinds are spoiled by 0.5, whose type and shape are right but which is not an integer.
        if (kind == 's')
          inputs.push_back(k == bad ? num(0) : mh::string("unused"));
        else if (kind == 'r')
          inputs.push_back(mh::row({k == bad ? 0.5 : 2}));
        else
          inputs.push_back(num(k == bad ? 0.5 : (k == 0 ? 1 : 0)));
      }
      // Positions in the string start at 0, argument numbers in the messages at 1.
      int arg = static_cast<int>(bad) + 1;
      std::string label = std::string(c.name) + " argument " + std::to_string(arg);
      if (kinds[bad] == 's')
        expect_error(run(c.fin, inputs), 204, type_message(c.name, arg, "String"), label);
      else
        expect_error(run(c.fin, inputs), 999, not_integer(c.name, arg, 0.5, 0), label);
    }
  }
}

TEST_F(gateway_test, first_failing_argument_ends_the_call) {
  const char *name = "_ptseq_haltonfnext";
  // Argument 1 is wholly checked before argument 2, and so on.
  expect_error(run(haltonfnext, {num(0.5), mh::string("x"), num(1e300)}), 999, not_integer(name, 1, 0.5, 0),
               "bad argument 1");
  // Argument 1 is good now. Argument 3 is still out of range, so this answer shows that the string
  // at argument 2 is refused first.
  expect_error(run(haltonfnext, {num(0), mh::string("x"), num(1e300)}), 204, type_message(name, 2, "Matrix"),
               "bad argument 2");
  // With the first two arguments good, the check finally reaches the third.
  expect_error(run(haltonfnext, {num(0), num(1), num(1e300)}), 999, too_large(name, 3, 1e300),
               "bad argument 3");
}

TEST_F(gateway_test, range_limits_are_accepted) {
  // With no point to draw, the index may sit at either end of the range.
  ASSERT_TRUE(run(haltonfstart, {num(1), mh::row({2}), mh::row({0})}).errors.empty());
  // With n = 0 the index after the last point is the index itself, so even 2147483647 does not
  // leave the range.
  for (double index : {2147483647.0, -2147483648.0}) {
    // No rows, but still one column for the dimension the generator was started with.
    expect_matrix(run(haltonfnext, {num(index), num(0), num(0)}), 0, 1, "index " + e_format(index));
  }
  // Leaps at the ends of the range are accepted too, as long as the index
  // after the last point stays in range: -1 + 1 * (1 + 2147483647) does.
  const double leaps[][2] = {{-1, 2147483647.0}, {0, -2147483648.0}};
  // A negative leap counts as 0, so the second case ends at 0 + 1 * (1 + 0) = 1.
  for (const auto &c : leaps) {
    expect_matrix(run(haltonfnext, {num(c[0]), num(1), num(c[1])}), 1, 1, "leap " + e_format(c[1]));
  }
}

TEST_F(gateway_test, negative_point_counts_are_refused) {
  struct point_function {
    int fin;
    const char *name;
    std::vector<mh::variable> inputs;
    // The point count is the second input of four of these functions but the first of niedfnext,
    // which takes no index.
    int arg;
  };
  const point_function cases[] = {
      {sobolfnext, "_ptseq_sobolfnext", {num(0), num(-1), num(0)}, 2},
      {haltonfnext, "_ptseq_haltonfnext", {num(0), num(-1), num(0)}, 2},
      {faurefnext, "_ptseq_faurefnext", {num(0), num(-1), num(0)}, 2},
      {revhaltfnext, "_ptseq_revhaltfnext", {num(0), num(-1), num(0)}, 2},
      {niedfnext, "_ptseq_niedfnext", {num(-1), num(0)}, 1},
  };
  // No generator is started in this test, so the count has to be refused before the draw would
  // reach the library and bring its own error.
  for (const point_function &c : cases) {
    std::string text = std::string(c.name) + ": Wrong number of points in argument #" +
                       std::to_string(c.arg) + ": found -1 while minimum value is 0.\n";
    expect_error(run(c.fin, c.inputs), 999, text, c.name);
  }
}

TEST_F(gateway_test, indices_that_would_leave_the_integer_range_are_refused) {
  struct range_case {
    int fin;
    const char *name;
    // Held as double because the host passes numbers that way; they are whole values within the
    // int range.
    double index, n, leap;
    long long last;  // index + n * (1 + max(leap, 0)), or 0 when accepted
  };
  // Each generator is started, so a draw that is let through yields points.
  ASSERT_TRUE(run(sobolfstart, {num(1)}).errors.empty());
  ASSERT_TRUE(run(haltonfstart, {num(1), mh::row({2}), mh::row({0})}).errors.empty());
  ASSERT_TRUE(run(faurefstart, {num(1)}).errors.empty());
  ASSERT_TRUE(run(revhaltfstart, {num(1), mh::row({2})}).errors.empty());
  // 2147483640 + 8 is one too many, while 2147483637 + 10 is exactly the maximum and is accepted.
  // A leap of 2147483647 with two points ends at 2 * 2147483648 = 4294967296, which needs 64-bit
  // arithmetic to be reported correctly. The leap of -5 counts as 0, so 2147483640 + 7 just fits.
  const range_case cases[] = {
      {haltonfnext, "_ptseq_haltonfnext", 2147483640, 8, 0, 2147483648LL},
      {haltonfnext, "_ptseq_haltonfnext", 2147483637, 10, 0, 0},
      {haltonfnext, "_ptseq_haltonfnext", 0, 2, 2147483647, 4294967296LL},
      {haltonfnext, "_ptseq_haltonfnext", 2147483640, 7, -5, 0},
      {revhaltfnext, "_ptseq_revhaltfnext", 2000000000, 3, 100000000, 2300000003LL},
      {faurefnext, "_ptseq_faurefnext", 2147483000, 1000, 0, 2147484000LL},
      // A negative Faure seed is drawn as base^4 - 1 = 15 (base 2 for dim 1).
      {faurefnext, "_ptseq_faurefnext", -1, 2147483633, 0, 2147483648LL},
      // A negative Sobol seed is drawn as 0.
      {sobolfnext, "_ptseq_sobolfnext", -2147483648.0, 2, 1073741823, 2147483648LL},
  };
  for (const range_case &c : cases) {
    std::string label = std::string(c.name) + " from " + std::to_string(c.index);
    mh::call_result r = run(c.fin, {num(c.index), num(c.n), num(c.leap)});
    // 0 can mark an accepted draw because a refused one has a last index above 2147483647.
    if (c.last == 0) {
      // Each generator was started with dimension 1, so the result has one column and n rows.
      expect_matrix(r, static_cast<int>(c.n), 1, label);
      continue;
    }
    std::string text = std::string(c.name) +
                       ": Too large index in argument #1: the index after the last point would be " +
                       std::to_string(c.last) + " while maximum value is 2147483647.\n";
    expect_error(r, 999, text, label);
  }
}

TEST_F(gateway_test, a_result_the_host_cannot_make_gives_no_memory) {
  ASSERT_TRUE(run(haltonfstart, {num(2), mh::row({2, 3}), mh::row({0, 0})}).errors.empty());
  // set_capacity returns the earlier capacity, which is needed to put it back.
  size_t former = mh::set_capacity(5);
  mh::call_result r = run(haltonfnext, {num(0), num(3), num(0)});
  // Restored before anything is checked, so later tests run with the normal capacity whatever the
  // outcome here.
  mh::set_capacity(former);
  // 3 x 2 points do not fit: no point is drawn, no value given.
  expect_error(r, 112, "_ptseq_haltonfnext: No more memory.\n", "3 x 2 result in a stack of 5");
  // The library's reports would print a banner; an empty console shows that none was made.
  EXPECT_EQ(r.console, "");
}

}  // namespace

namespace {

using namespace gw;

// Every argument message reaches Scierror through the message catalogue.
TEST_F(gateway_test, argument_messages_are_translated) {
  // Listed in the same order as the cases below, so formats[i] is the message that cases[i] should
  // bring about. An entry added to one list needs its partner at the same place in the other.
  const char *const formats[] = {
      "%s: Wrong type for input argument #%d: Matrix expected.\n",
      "%s: Wrong type for input argument #%d: String expected.\n",
      "%s: Wrong number of columns in argument #%d: found %d rows but %d rows expected.\n",
      "%s: Wrong number of columns in argument #%d: found %d columns but %d columns expected.\n",
      "%s: Too large integer value in argument #%d: found %e while maximum value is %d.\n",
      "%s: Too large integer value in argument #%d: found %e while minimum value is %d.\n",
      "%s: Wrong integer in argument #%d: found %e which is different from the closest integer %d.\n",
      "%s: Wrong number of points in argument #%d: found %d while minimum value is %d.\n",
      // One format split over two lines.
      ("%s: Too large index in argument #%d: the index after the last point would be %lld while maximum "
       "value is %d.\n"),
  };
  std::map<std::string, std::string> catalogue;
  // The key is the untranslated format. The translation only adds a prefix, so the placeholders
  // keep their order and number and the arguments still fit.
  for (const char *f : formats) catalogue[f] = std::string("[fr] ") + f;
  mh::set_translations(catalogue);
  struct translated {
    int fin;
    std::vector<mh::variable> inputs;
  };
  // Each row fails in just one way. niedfstart gets a number at argument 4, where a string
  // belongs, and revhaltfnext would end at 2147483647 + 1.
  const translated cases[] = {
      {sobolfstart, {mh::string("1")}},
      {niedfstart, {num(1), num(2), num(0), num(0), mh::string("p"), num(0)}},
      {sobolfstart, {mh::empty()}},
      {sobolfstart, {mh::row({1, 2})}},
      {sobolfstart, {num(3e9)}},
      {sobolfstart, {num(-3e9)}},
      {sobolfstart, {num(1.25)}},
      {niedfnext, {num(-3), num(0)}},
      {revhaltfnext, {num(2147483647), num(1), num(0)}},
  };
  std::vector<std::string> texts;
  // The texts are collected first and checked later, so no check runs while the translations are
  // still set.
  for (const translated &c : cases) texts.push_back(run(c.fin, c.inputs).error_text());
  // Clears the catalogue so that later tests see the plain messages again.
  mh::set_translations({});
  // Searching backwards from position 0 can match only at the very start, so the prefix must open
  // the message.
  for (size_t i = 0; i < texts.size(); i++)
    EXPECT_EQ(texts[i].rfind("[fr] ", 0), 0u) << formats[i] << texts[i];
}

}  // namespace
