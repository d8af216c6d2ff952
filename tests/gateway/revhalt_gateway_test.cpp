// The reverse Halton host functions through the host.
#include <cmath>

#include "halton/reversehalton.h"
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// Start returns nothing to the host, so its effect is read back through the query functions: the
// flag goes to 1, and the dimension and bases match the inputs. Stop must then bring the flag back
// to 0.
TEST_F(gateway_test, revhalt_start_yields_no_value) {
  mh::call_result r = run(revhaltfstart, {num(2), mh::row({2, 3})});
  EXPECT_TRUE(r.ran);
  EXPECT_TRUE(r.errors.empty()) << r.error_text();
  EXPECT_FALSE(r.has_value);
  expect_scalar(run(revhaltfisstart), 1, "after start");
  expect_scalar(run(revhaltfdimget), 2, "dimget");
  mh::call_result bases = run(revhaltfbaseget);
  expect_matrix(bases, 1, 2, "baseget");
  EXPECT_EQ(bases.value.real, (std::vector<double>{2, 3}));
  expect_scalar(run(revhaltfstop), 0, "stop");
  expect_scalar(run(revhaltfisstart), 0, "after stop");
}

// The dimension of 3 stays in force after the error, so the base row still has three columns. The
// message counts from zero: idim=2 is the third base, the -1.
TEST_F(gateway_test, revhalt_bases_after_a_failed_start_hold_only_the_accepted_ones) {
  // The library keeps the bases before the refused one; the rest read as 0.
  mh::call_result r = run(revhaltfstart, {num(3), mh::row({2, 3, -1})});
  EXPECT_EQ(r.error_text(),
            library_error("reversehalton - revhal_baseset - Error!\n  Negative prime base at index idim=2, "
                          "newbase[i] = -1\n"));
  mh::call_result bases = run(revhaltfbaseget);
  expect_matrix(bases, 1, 3, "baseget after the failed start");
  EXPECT_EQ(bases.value.real, (std::vector<double>{2, 3, 0}));
}

TEST_F(gateway_test, revhalt_start_arguments_are_refused_before_the_library) {
  const std::string name = "_ptseq_revhaltfstart";
  struct bad_start {
    const char *label;
    std::vector<mh::variable> inputs;
    int number;
    std::string text;
  };
  // Wrong types give error number 204; bad sizes and non-integer values give 999. The -7.9 case
  // pins rounding to nearest: the message must name -8, where truncation would give -7.
  const bad_start cases[] = {
      {"3 bases for dim 2",
       {num(2), mh::row({2, 3, 5})},
       999,
       name + ": Wrong number of columns in argument #2: found 3 columns but 2 columns expected.\n"},
      {"base -7.9",
       {num(2), mh::row({2, -7.9})},
       999,
       name + ": Wrong integer in argument #2: found -7.900000e+00 which is different from the closest "
              "integer -8.\n"},
      {"boolean base",
       {num(1), mh::boolean(true)},
       204,
       name + ": Wrong type for input argument #2: Matrix expected.\n"},
      {"NaN dim",
       {num(std::nan("")), mh::row({2})},
       999,
       name + ": Wrong integer in argument #1: found nan which is different from the closest integer 0.\n"},
  };
  for (const bad_start &c : cases) {
    expect_error(run(revhaltfstart, c.inputs), c.number, c.text, c.label);
    // A flag still at 0 shows that the refused call did not start the sequence.
    expect_scalar(run(revhaltfisstart), 0, std::string("isstart after ") + c.label);
  }
}

TEST_F(gateway_test, revhalt_rows_follow_index_and_leap) {
  const int dim = 3;
  // A failed start ends the test here, since the draws below need a started sequence of this
  // dimension.
  ASSERT_TRUE(run(revhaltfstart, {num(dim), mh::row({2, 3, 5})}).errors.empty());
  struct draw {
    int index, n, leap;
    std::vector<int> indices;
  };
  // Row i has index + i * (leap + 1): index 2 with leap 4 steps by 5, giving 2, 7, 12. A negative
  // leap acts as 0, so 9 with leap -2 gives 9, 10 and not 9, 8.
  const draw cases[] = {{0, 3, 0, {0, 1, 2}}, {2, 3, 4, {2, 7, 12}}, {9, 2, -2, {9, 10}}};
  for (const draw &c : cases) {
    std::string label = "index " + std::to_string(c.index) + " leap " + std::to_string(c.leap);
    mh::call_result r = run(revhaltfnext, {num(c.index), num(c.n), num(c.leap)});
    expect_matrix(r, c.n, dim, label);
    for (int i = 0; i < c.n; i++) {
      double point[dim];
      // The direct call relies on the dimension and bases set through the host start above. Values
      // are compared exactly, with no tolerance.
      reversehalton(c.indices[i], point);
      for (int j = 0; j < dim; j++) EXPECT_EQ(at(r.value, i, j), point[j]) << label << " row " << i;
    }
  }
}

}  // namespace
