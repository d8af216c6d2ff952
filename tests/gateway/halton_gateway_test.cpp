// The Halton host functions through the host.
#include "halton/halton.h"
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// Prefix of each refusal text expected from the gateway's own argument checks on a start.
const char *const H_START = "_ptseq_haltonfstart";

// Radical inverse of i in base b, computed independently of the library.
double radical_inverse(int i, int b) {
  double value = 0.0;
  double scale = 1.0 / b;
  // Takes the digits of i from the lowest up and weights them 1/b, 1/b^2 and so on. For i = 5, b =
  // 2 the digits 1, 0, 1 give 0.5 + 0 + 0.125 = 0.625. An i of 0 runs no round and gives 0.
  for (; i > 0; i /= b, scale /= b) value += (i % b) * scale;
  return value;
}

// Needs a stopped generator, since a start while started is an error. A failure here is recorded,
// but the calling test still runs on, because the assertions return only from the helper.
void start_2d() {
  mh::call_result r = run(haltonfstart, {num(2), mh::row({2, 3}), mh::row({0, 0})});
  expect_scalar(r, 0, "start dim 2, bases 2 3, seeds 0 0");
}

TEST_F(gateway_test, halton_points_follow_index_and_leap) {
  start_2d();
  struct draw {
    int index, n, leap;
    std::vector<int> indices;  // indices of the rows
  };
  // Row i has index + i * (1 + leap): 5 with leap 2 gives 5, 8, 11, 14. A negative leap counts as
  // 0, so 7 with leap -3 gives 7, 8. With n = 0 the result is still a matrix, 0 x 2.
  const draw cases[] = {
      {0, 3, 0, {0, 1, 2}}, {0, 3, 1, {0, 2, 4}}, {5, 4, 2, {5, 8, 11, 14}},
      {7, 2, -3, {7, 8}},   {0, 0, 0, {}},
  };
  for (const draw &c : cases) {
    std::string label =
        "index " + std::to_string(c.index) + " n " + std::to_string(c.n) + " leap " + std::to_string(c.leap);
    mh::call_result r = run(haltonfnext, {num(c.index), num(c.n), num(c.leap)});
    expect_matrix(r, c.n, 2, label);
    for (int i = 0; i < c.n; i++) {
      // Compared within a few units in the last place, since the two sides may round their sums
      // differently.
      EXPECT_DOUBLE_EQ(at(r.value, i, 0), radical_inverse(c.indices[i], 2)) << label << " row " << i;
      EXPECT_DOUBLE_EQ(at(r.value, i, 1), radical_inverse(c.indices[i], 3)) << label << " row " << i;
    }
  }
  // The printed values of the first three points.
  mh::call_result r = run(haltonfnext, {num(0), num(3), num(0)});
  // Index 2 is 10 in base 2, giving 0.25, and the single digit 2 in base 3, giving 2/3.
  const double expected[3][2] = {{0, 0}, {0.5, 1.0 / 3}, {0.25, 2.0 / 3}};
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 2; j++)
      EXPECT_DOUBLE_EQ(at(r.value, i, j), expected[i][j]) << "row " << i << " column " << j;
  }
}

TEST_F(gateway_test, halton_rows_read_back_the_start) {
  ASSERT_TRUE(run(haltonfstart, {num(3), mh::row({0, 7, 0}), mh::row({4, 0, 9})}).errors.empty());
  struct getter {
    int fin;
    std::vector<double> row;
  };
  // Zero bases become the primes of their place; every leap is 1.
  const getter cases[] = {
      {haltonfbaseget, {2, 7, 5}}, {haltonfseedget, {4, 0, 9}}, {haltonfleapget, {1, 1, 1}}};
  for (const getter &c : cases) {
    mh::call_result r = run(c.fin);
    expect_matrix(r, 1, 3, "getter " + std::to_string(c.fin));
    EXPECT_EQ(r.value.real, c.row) << "getter " << c.fin;
  }
  expect_scalar(run(haltonfdimget), 3, "dimget");
  // A stop releases the rows but keeps the dimension: the library fills
  // nothing, and the row reads as zeros rather than stale storage.
  ASSERT_TRUE(run(haltonfstop).errors.empty());
  for (const getter &c : cases) {
    mh::call_result r = run(c.fin);
    expect_matrix(r, 1, 3, "getter after stop " + std::to_string(c.fin));
    EXPECT_EQ(r.value.real, (std::vector<double>{0, 0, 0})) << "getter after stop " << c.fin;
  }
}

TEST_F(gateway_test, halton_started_state_through_the_host) {
  // Holds after other tests in the same process only because the fixture's teardown stops what
  // they left started.
  expect_scalar(run(haltonfisstart), 0, "before start");
  start_2d();
  expect_scalar(run(haltonfisstart), 1, "after start");
  expect_scalar(run(haltonfstop), 0, "stop");
  expect_scalar(run(haltonfisstart), 0, "after stop");
  // n = 0 calls nothing: no not-started error although stopped.
  expect_matrix(run(haltonfnext, {num(0), num(0), num(0)}), 0, 2, "n 0 while stopped");
}

TEST_F(gateway_test, halton_start_arguments_are_refused_before_the_library) {
  struct bad_start {
    const char *label;
    std::vector<mh::variable> inputs;
    int number;
    std::string text;
  };
  const std::string name = H_START;
  // The expected width of arguments 2 and 3 is the dim argument itself, hence the "-2 columns".
  // Rows are compared before columns: the empty base matches dim 0 in columns but is refused for
  // its 0 rows, and the 2 x 1 seeds are refused for their rows too. The closest integer of a tie
  // is the even one: 0.5 gives 0 and 2.5 gives 2.
  const bad_start cases[] = {
      {"3 bases for dim 2",
       {num(2), mh::row({2, 3, 5}), mh::row({0, 0})},
       999,
       name + ": Wrong number of columns in argument #2: found 3 columns but 2 columns expected.\n"},
      {"dim 0, empty base",
       {num(0), mh::empty(), mh::empty()},
       999,
       name + ": Wrong number of columns in argument #2: found 0 rows but 1 rows expected.\n"},
      {"negative dim",
       {num(-2), mh::row({2, 3}), mh::row({0, 0})},
       999,
       name + ": Wrong number of columns in argument #2: found 2 columns but -2 columns expected.\n"},
      {"seed 0.5",
       {num(2), mh::row({2, 3}), mh::row({0, 0.5})},
       999,
       name + ": Wrong integer in argument #3: found 5.000000e-01 which is different from the closest "
              "integer 0.\n"},
      {"base 2.5",
       {num(2), mh::row({2, 2.5}), mh::row({0, 0})},
       999,
       name + ": Wrong integer in argument #2: found 2.500000e+00 which is different from the closest "
              "integer 2.\n"},
      {"string seeds",
       {num(2), mh::row({2, 3}), mh::strings(1, 2, {"0", "0"})},
       204,
       name + ": Wrong type for input argument #3: Matrix expected.\n"},
      {"seed column",
       {num(2), mh::row({2, 3}), mh::matrix(2, 1, {0, 0})},
       999,
       name + ": Wrong number of columns in argument #3: found 2 rows but 1 rows expected.\n"},
      {"dim as row",
       {mh::row({2, 2}), mh::row({2, 3}), mh::row({0, 0})},
       999,
       name + ": Wrong number of columns in argument #1: found 2 columns but 1 columns expected.\n"},
  };
  for (const bad_start &c : cases) {
    expect_error(run(haltonfstart, c.inputs), c.number, c.text, c.label);
    // Tells a gateway refusal from a library one: a start that the library refuses for its bases
    // leaves the generator started.
    expect_scalar(run(haltonfisstart), 0, std::string("isstart after ") + c.label);
  }
}

TEST_F(gateway_test, halton_library_errors_arrive_as_999) {
  // A base of 1 gets past the gateway; the library refuses it and stays started.
  mh::call_result r = run(haltonfstart, {num(2), mh::row({2, 1}), mh::row({0, 0})});
  ASSERT_FALSE(r.has_value);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].number, 999);
  // The index in the message counts from 0, so base[1] is the second base. The library's text ends
  // in its own newline and the gateway adds another.
  EXPECT_EQ(
      r.errors[0].text,
      library_error("halton - halton_start - Error!\n  Bases must be greater than 1.\n  base[1] = 1\n"));
  EXPECT_EQ(r.console, BANNER);
  // This stop must succeed, or the draw below would not meet a stopped generator.
  expect_scalar(run(haltonfstop), 0, "stop after the failed start");

  // A stopped generator reports once, however many points are requested.
  r = run(haltonfnext, {num(0), num(3), num(0)});
  EXPECT_FALSE(r.has_value);
  ASSERT_EQ(r.errors.size(), 1u);
  for (const mh::error_record &e : r.errors) {
    EXPECT_EQ(e.number, 999);
    EXPECT_EQ(e.text, library_error("halton - halton - Error!\n  Startup is not done.\n"));
  }
  EXPECT_EQ(r.console, std::string(BANNER));

  r = run(haltonfstop);
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.error_text(), library_error("halton - halton_stop - Error!\n  Startup is not done.\n"));
}

TEST_F(gateway_test, halton_start_while_started_is_reported_by_the_library) {
  start_2d();
  // One base and one seed fit dim 1, so the gateway lets the call through and the refusal is the
  // library's. The dim differs from the running 2 so that the last check can show it was not
  // overwritten.
  mh::call_result r = run(haltonfstart, {num(1), mh::row({5}), mh::row({0})});
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.error_text(), library_error("halton - halton_start - Error!\n  Startup is already done.\n"));
  expect_scalar(run(haltonfdimget), 2, "dim kept");
}

}  // namespace
