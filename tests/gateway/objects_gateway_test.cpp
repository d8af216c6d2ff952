// The generator objects' host functions: a generator is a number that the
// gateway looks up among the live ones, so freed, unknown and forged numbers
// are errors; library errors arrive as error 999 naming the function.
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// Function numbers of the objects' functions, after the 34.
enum object_fn : int { objnew = niedfisstart + 1, objnext, objseek, objfree, objget };

const std::string LIVE = "A live ptseq generator expected (this one is freed or unknown).\n";

// objnew with kind and dim and every option absent.
mh::call_result make(const std::string &kind, double dim) {
  std::vector<mh::variable> in = {mh::string(kind), num(dim)};
  for (int k = 0; k < 8; ++k) in.push_back(mh::empty());
  return run(objnew, in);
}

TEST_F(gateway_test, object_draws_seeks_and_frees) {
  mh::call_result made = make("sobol", 2);
  expect_scalar(made, at(made.value, 0, 0), "new");
  mh::variable id = num(at(made.value, 0, 0));
  mh::call_result x = run(objnext, {id, num(4)});
  expect_matrix(x, 4, 2, "next");
  const double first[4][2] = {{0, 0}, {0.5, 0.5}, {0.75, 0.25}, {0.25, 0.75}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(at(x.value, i, j), first[i][j]) << i << "," << j;
  expect_scalar(run(objget, {id, mh::string("index")}), 4, "index after 4 points");
  expect_scalar(run(objseek, {id, num(1)}), 0, "seek");
  EXPECT_EQ(at(run(objnext, {id, num(1)}).value, 0, 1), 0.5) << "point 1 after seek";

  // A draw past the range draws nothing and leaves the index.
  run(objseek, {id, num(1073741822)});
  mh::call_result past = run(objnext, {id, num(5)});
  ASSERT_EQ(past.errors.size(), 1u);
  EXPECT_EQ(past.errors[0].number, 999);
  EXPECT_FALSE(past.has_value);
  expect_scalar(run(objget, {id, mh::string("index")}), 1073741822, "index kept");

  expect_scalar(run(objfree, {id}), 0, "free");
  expect_error(run(objnext, {id, num(1)}), 999, "_ptseq_objnext: Wrong value for input argument #1: " + LIVE,
               "next after free");
  expect_error(run(objfree, {id}), 999, "_ptseq_objfree: Wrong value for input argument #1: " + LIVE,
               "free twice");
}

TEST_F(gateway_test, forged_generator_numbers_are_refused) {
  for (double forged : {0.0, -1.0, 0.5, 1e6, 9007199254740994.0, std::nan(""), HUGE_VAL}) {
    expect_error(run(objnext, {num(forged), num(1)}), 999,
                 "_ptseq_objnext: Wrong value for input argument #1: " + LIVE, std::to_string(forged));
  }
  expect_error(run(objget, {mh::string("1"), mh::string("dim")}), 204,
               "_ptseq_objget: Wrong type for input argument #1: Matrix expected.\n",
               "a string as generator");
}

TEST_F(gateway_test, object_making_reports_bad_kinds_and_library_errors) {
  expect_error(make("sobel", 2), 999,
               "_ptseq_objnew: Wrong value for input argument #1: Must be in the set {\"sobol\", \"halton\", "
               "\"revhalton\", \"faure\", \"niederreiter\"}.\n",
               "unknown kind");
  mh::call_result bad = make("sobol", 0);
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].number, 999);
  EXPECT_EQ(bad.errors[0].text.rfind(
                "_ptseq_objnew: dim must be between 1 and 1111 with the 2003 table (got 0)", 0),
            0u)
      << bad.errors[0].text;
  EXPECT_FALSE(bad.has_value);
}

}  // namespace
