// The type check of the validation routines for every expected type code,
// run inside a host call so that the routine reads the host's stack.
#include <functional>

#include "gateway/validation_internal.h"
#include "gtest/gtest.h"
#include "host/memory/memory_host.h"

namespace {

namespace mh = ptseq_memory_host;

std::function<void()> body;
int run_body() {
  body();
  return 0;
}

struct type_case {
  int code;
  const char *expected;
};

const type_case cases[] = {
    {1, "Matrix"},
    {2, "Polynomial"},
    {4, "Boolean"},
    {5, "Sparse"},
    {7, "Matlab Sparse"},
    {8, "Integer"},
    {9, "Handle"},
    {10, "String"},
    {11, "U-Function"},
    {13, "C-Function"},
    {14, "Library"},
    {15, "List"},
    {16, "TList"},
    {17, "MList"},
    {128, "LUFACT"},
    {3, "<Unknown data type>"},
    {6, "<Unknown data type>"},
    {0, "<Unknown data type>"},
    {-1, "<Unknown data type>"},
};

TEST(gateway_validation, type_message_names_the_expected_type) {
  for (const type_case &c : cases) {
    int result = -1;
    // Argument 2 is a string matrix: every code but 10 fails.
    body = [&] { result = ptseq_gateway::check_arg_type("f", 2, c.code); };
    mh::call_result r = mh::call(run_body, 1, {mh::scalar(1), mh::string("s")});
    std::string label = "code " + std::to_string(c.code);
    if (c.code == 10) {
      EXPECT_EQ(result, 1) << label;
      EXPECT_TRUE(r.errors.empty()) << label;
      continue;
    }
    EXPECT_EQ(result, 0) << label;
    ASSERT_EQ(r.errors.size(), 1u) << label;
    EXPECT_EQ(r.errors[0].number, 204) << label;
    EXPECT_EQ(r.errors[0].text,
              std::string("f: Wrong type for input argument #2: ") + c.expected + " expected.\n")
        << label;
  }
}

TEST(gateway_validation, type_check_reads_the_argument_at_its_stack_index) {
  // Argument k is found at top - rhs + k whatever lies below the call.
  int first = -1;
  int second = -1;
  body = [&] {
    first = ptseq_gateway::check_arg_type("f", 1, ptseq_gateway::TYPE_MATRIX);
    second = ptseq_gateway::check_arg_type("f", 2, ptseq_gateway::TYPE_STRING);
  };
  mh::call_result r = mh::call(run_body, 1, {mh::scalar(1), mh::string("s")});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(r.errors.empty());
}

}  // namespace
