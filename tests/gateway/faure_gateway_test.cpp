// The Faure host functions through the host.
#include "faure/faure.h"
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

TEST_F(gateway_test, faure_start_yields_dim_and_passes_the_base) {
  struct start_case {
    std::vector<mh::variable> inputs;
    int base;  // as the library then reports it
  };
  // Without a base the library takes the smallest prime not below dim.
  const start_case cases[] = {{{num(3)}, 3}, {{num(3), num(5)}, 5}, {{num(4)}, 5}, {{num(2), num(7)}, 7}};
  for (const start_case &c : cases) {
    std::string label =
        "start with " + std::to_string(c.inputs.size()) + " inputs, base " + std::to_string(c.base);
    expect_scalar(run(faurefstart, c.inputs), c.inputs[0].real[0], label);
    expect_scalar(run(faurefbaseget), c.base, label);
    expect_scalar(run(faurefdimget), c.inputs[0].real[0], label);
    expect_scalar(run(faurefisstart), 1, label);
    expect_scalar(run(faurefstop), 0, label);
    expect_scalar(run(faurefisstart), 0, label);
  }
}

TEST_F(gateway_test, faure_rows_follow_seed_and_leap) {
  const int dim = 2;
  ASSERT_TRUE(run(faurefstart, {num(dim)}).errors.empty());  // base 2
  struct draw {
    int seed, n, leap;
    std::vector<int> seeds;
  };
  const draw cases[] = {
      {0, 3, 0, {0, 1, 2}},
      {7, 3, 3, {7, 11, 15}},
      {4, 2, -1, {4, 5}},
      {-1, 2, 1, {15, 17}},  // a negative seed becomes base^4 - 1
  };
  for (const draw &c : cases) {
    std::string label = "seed " + std::to_string(c.seed) + " leap " + std::to_string(c.leap);
    mh::call_result r = run(faurefnext, {num(c.seed), num(c.n), num(c.leap)});
    expect_matrix(r, c.n, dim, label);
    for (int i = 0; i < c.n; i++) {
      double point[dim];
      int s = c.seeds[i];
      faure(&s, point);
      for (int j = 0; j < dim; j++) EXPECT_EQ(at(r.value, i, j), point[j]) << label << " row " << i;
    }
  }
  // The first coordinate is the radical inverse of the seed in base 2.
  mh::call_result r = run(faurefnext, {num(1), num(3), num(0)});
  EXPECT_EQ(at(r.value, 0, 0), 0.5);
  EXPECT_EQ(at(r.value, 1, 0), 0.25);
  EXPECT_EQ(at(r.value, 2, 0), 0.75);
}

TEST_F(gateway_test, faure_bad_base_argument_and_library_errors) {
  expect_error(run(faurefstart, {num(3), mh::string("5")}), 204,
               "_ptseq_faurefstart: Wrong type for input argument #2: Matrix expected.\n", "string base");
  expect_scalar(run(faurefisstart), 0, "not started by a refused call");
  // Stopped: the draw is reported once.
  mh::call_result r = run(faurefstop);
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.error(), 999);
  r = run(faurefnext, {num(0), num(2), num(0)});
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.errors.size(), 1u);
}

}  // namespace
