// The gateway table and the entry: every function number runs the host
// function of that name, with the count checks of its signature.
#include <climits>

#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// Calls the gateway by function number and compares what the memory host records with a table of
// names and input counts. Row fin - 1 describes function number fin, so the order of the rows is
// itself under test. The count tests walk the whole table with zeros as inputs, just outside the
// allowed counts. Further tests cover numbers outside the table, unusual input and output counts,
// and the single heap request. The last test puts the generators in the stopped state and checks
// the error and console text of draws and stops.
struct signature {
  // Expected both as the context name of the call and as the start of its error messages.
  const char *name;
  // Fewest inputs accepted. It equals rhs_max when the count is fixed; faurefstart, with 1 and 2,
  // has an optional input.
  int rhs_min;
  int rhs_max;
};

// Table order, names and input counts of the host functions.
const signature table[] = {
    {"_ptseq_startup", 0, 0},
    {"_ptseq_shutdown", 0, 0},
    {"_ptseq_sobolfnext", 3, 3},
    {"_ptseq_sobolfstart", 1, 1},
    {"_ptseq_sobolfstop", 0, 0},
    {"_ptseq_sobolfdimget", 0, 0},
    {"_ptseq_sobolfisstart", 0, 0},
    {"_ptseq_haltonfnext", 3, 3},
    {"_ptseq_haltonfstart", 3, 3},
    {"_ptseq_haltonfstop", 0, 0},
    {"_ptseq_haltonfdimget", 0, 0},
    {"_ptseq_haltonfbaseget", 0, 0},
    {"_ptseq_haltonfseedget", 0, 0},
    {"_ptseq_haltonfleapget", 0, 0},
    {"_ptseq_haltonfisstart", 0, 0},
    {"_ptseq_faurefbaseget", 0, 0},
    {"_ptseq_faurefnext", 3, 3},
    {"_ptseq_faurefstart", 1, 2},
    {"_ptseq_faurefstop", 0, 0},
    {"_ptseq_faurefisstart", 0, 0},
    {"_ptseq_faurefdimget", 0, 0},
    {"_ptseq_revhaltfnext", 3, 3},
    {"_ptseq_revhaltfstart", 2, 2},
    {"_ptseq_revhaltfstop", 0, 0},
    {"_ptseq_revhaltfbaseget", 0, 0},
    {"_ptseq_revhaltfdimget", 0, 0},
    {"_ptseq_revhaltfisstart", 0, 0},
    {"_ptseq_niedfnext", 2, 2},
    {"_ptseq_niedfstart", 6, 6},
    {"_ptseq_niedfstop", 0, 0},
    {"_ptseq_niedfbaseget", 0, 0},
    {"_ptseq_niedfdimget", 0, 0},
    {"_ptseq_niedfskipget", 0, 0},
    {"_ptseq_niedfisstart", 0, 0},
    // The generator objects' functions follow the 34.
    {"_ptseq_objnew", 4, 4},
    {"_ptseq_objnext", 2, 3},
    {"_ptseq_objseek", 2, 2},
    {"_ptseq_objfree", 1, 1},
    {"_ptseq_objget", 2, 2},
    {"_ptseq_objlist", 0, 0},
    // Then the transforms'.
    {"_ptseq_scale", 3, 3},
    {"_ptseq_normal", 1, 3},
    {"_ptseq_discrepancy", 2, 2},
    {"_ptseq_brownian", 4, 4},
};
// The loops read table[fin - 1] up to PTSEQ_GATEWAY_SIZE, so a missing row would be read past the
// end. This checks only the number of rows; the order is checked by name when the tests run.
static_assert(sizeof(table) / sizeof(table[0]) == PTSEQ_GATEWAY_SIZE, "one row per host function");

// The memory host's count messages.
std::string count_message(const std::string &name, const char *what, int low, int high) {
  // A fixed count prints one number and an optional one a range: 3 and 3 give "3 expected", 1 and
  // 3 give "1 to 3 expected".
  std::string range = low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
  return name + ": Wrong number of " + what + " argument(s): " + range + " expected.\n";
}

// The count must not be negative, because the cast would turn -1 into a huge size.
std::vector<mh::variable> zeros(int n) { return std::vector<mh::variable>(static_cast<size_t>(n), num(0)); }

TEST_F(gateway_test, each_number_runs_its_name_and_refuses_too_many_inputs) {
  // Function numbers start at 1 and table rows at 0, hence the fin - 1 below.
  for (int fin = 1; fin <= PTSEQ_GATEWAY_SIZE; fin++) {
    const signature &s = table[fin - 1];
    // One input above the maximum is enough to be refused; for a function without inputs that is a
    // single zero.
    mh::call_result r = run(fin, zeros(s.rhs_max + 1));
    // A call refused for its count still counts as run, which tells it apart from a number outside
    // the table.
    EXPECT_TRUE(r.ran) << s.name;
    EXPECT_EQ(r.context_name, s.name);
    expect_error(r, 77, count_message(s.name, "input", s.rhs_min, s.rhs_max), s.name);
  }
}

TEST_F(gateway_test, too_few_inputs_and_too_many_outputs_are_refused) {
  for (int fin = 1; fin <= PTSEQ_GATEWAY_SIZE; fin++) {
    const signature &s = table[fin - 1];
    // A function that accepts zero inputs has no smaller count to try, and zeros(-1) must not be
    // built.
    if (s.rhs_min > 0) {
      expect_error(run(fin, zeros(s.rhs_min - 1)), 77, count_message(s.name, "input", s.rhs_min, s.rhs_max),
                   std::string(s.name) + " with too few inputs");
    }
    // The input count passes, so the output count is what fails.
    expect_error(run(fin, zeros(s.rhs_min), 2), 78, count_message(s.name, "output", 0, 1),
                 std::string(s.name) + " with two outputs");
  }
}

TEST_F(gateway_test, numbers_outside_the_table_run_nothing) {
  // 0 and PTSEQ_GATEWAY_SIZE + 1 are the nearest numbers on either side of the table. INT_MIN is
  // the value for which fin - 1 does not fit an int.
  for (int fin : {0, -1, PTSEQ_GATEWAY_SIZE + 1, 1000, INT_MAX, INT_MIN}) {
    mh::call_result r = run(fin);
    // An unknown number is ignored silently: nothing runs, no value comes back and no error is
    // raised.
    EXPECT_FALSE(r.ran) << fin;
    EXPECT_FALSE(r.has_value) << fin;
    EXPECT_TRUE(r.errors.empty()) << fin;
  }
}

TEST_F(gateway_test, entry_takes_a_negative_input_count_as_zero) {
  // The count -3 is passed apart from the empty input list. This function accepts exactly 0
  // inputs, so getting its result shows that the count was raised to 0.
  mh::call_result r = mh::call_with_count(ptseqgateway_, haltonfisstart, {}, -3, 1);
  expect_scalar(r, 0, "isstart with input count -3");
}

TEST_F(gateway_test, no_output_requested_still_hands_back_the_result) {
  expect_scalar(run(faurefisstart, {}, 0), 0, "isstart with output count 0");
}

TEST_F(gateway_test, api_context_is_obtained_once) {
  run(sobolfisstart);
  run(haltonfisstart);
  const std::vector<mh::heap_request> &heap = mh::heap_requests();
  // Two different host functions have run by now, yet one request is recorded. ASSERT is needed
  // because heap[0] is read next.
  ASSERT_EQ(heap.size(), 1u);
  // Size, file and line recorded with the request are compared exactly, so changing any of them in
  // the allocation shows up here.
  EXPECT_EQ(heap[0].size, 8u);
  EXPECT_EQ(heap[0].file, "ptseqgateway");
  EXPECT_EQ(heap[0].line, 84);
}

}  // namespace

namespace {

using namespace gw;

// A stopped generator: every library call the host function makes is
// reported, and no value is given. A draw asks the library once, whatever
// its point count and leap.
TEST_F(gateway_test, stopped_generators_report_every_library_call) {
  // Halton's dimension must be known (not -1) for its draw to reach the library.
  ASSERT_TRUE(run(haltonfstart, {num(1), mh::row({2}), mh::row({0})}).errors.empty());
  // Without this stop the haltonfnext row would find a running generator and return points instead
  // of an error.
  ASSERT_TRUE(run(haltonfstop).errors.empty());
  struct stopped_case {
    int fin;
    std::vector<mh::variable> inputs;
    // Number of library reports expected, which sets both the number of errors and the number of
    // banners on the console.
    size_t calls;
    std::string text;
  };
  const std::string sobol_draw = "sobol - i4_sobol - Fatal error!\n  startup is not done.\n";
  const std::string halton_draw = "halton - halton - Error!\n  Startup is not done.\n";
  const std::string faure_draw = "faure - FAURE - Error!\n  Startup is not done.\n";
  const std::string revhalt_draw = "reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n";
  const std::string nied_draw = "niederreiter - niederreiter - Error!\n  Startup is not done.\n";
  // The draws ask for two points and would give two errors if the library were called once per
  // point. The two niedfnext rows differ only in the sign of the leap. The stop rows show that
  // stopping a stopped generator is an error too.
  const stopped_case cases[] = {
      {sobolfnext, {num(0), num(2), num(1)}, 1, sobol_draw},
      {haltonfnext, {num(0), num(2), num(1)}, 1, halton_draw},
      {faurefnext, {num(0), num(2), num(1)}, 1, faure_draw},
      {revhaltfnext, {num(0), num(2), num(1)}, 1, revhalt_draw},
      {niedfnext, {num(2), num(1)}, 1, nied_draw},
      {niedfnext, {num(2), num(-3)}, 1, nied_draw},
      {sobolfstop, {}, 1, "sobol - i4_sobol_stop - Fatal error!\n  startup is not done.\n"},
      {haltonfstop, {}, 1, "halton - halton_stop - Error!\n  Startup is not done.\n"},
      {faurefstop, {}, 1, "faure - faure_stop - Error!\n  Shutdown is already done.\n"},
      {revhaltfstop, {}, 1, "reversehalton - reversehalton_shutdown - Error!\n  Shutdown is already done.\n"},
      {niedfstop, {}, 1, "niederreiter - niederreiter_stop - Error!\n  Startup is not done.\n"},
  };
  for (const stopped_case &c : cases) {
    std::string label = "function " + std::to_string(c.fin) + " with " + std::to_string(c.inputs.size()) +
                        " inputs, " + std::to_string(c.calls) + " calls";
    mh::call_result r = run(c.fin, c.inputs);
    EXPECT_TRUE(r.ran) << label;
    EXPECT_FALSE(r.has_value) << label;
    // ASSERT ends the test at the first wrong count, with the label naming the case.
    ASSERT_EQ(r.errors.size(), c.calls) << label;
    for (const mh::error_record &e : r.errors) {
      EXPECT_EQ(e.number, 999) << label;
      EXPECT_EQ(e.text, library_error(c.text)) << label;
    }
    // The console must hold one banner per library call and nothing else.
    std::string banners;
    for (size_t i = 0; i < c.calls; i++) banners += BANNER;
    EXPECT_EQ(r.console, banners) << label;
  }
}

}  // namespace
