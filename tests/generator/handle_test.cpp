// The generator's C handle: statuses by the error model, and a refused call
// that changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ptseq.h"

namespace {

// Drives the C interface through the life of a handle and through its refusals. A handle is made,
// queried, drawn from, moved, scrambled, copied and freed, and refused calls in between must leave
// its index where it was. The other tests cover what a failed creation leaves behind, and the name
// of the last refused parameter, which is kept per thread and outlives later successes.
TEST(Handle, DrawsSeeksAndRefusesWithTheCodeOfTheCause) {
  const char *names[] = {"table"};
  const char *values[] = {"2008"};
  char err[256] = "";
  ptseq_generator_t *g = nullptr;
  ASSERT_EQ(ptseq_generator_new(&g, "sobol", 2, names, values, 1, err, sizeof err), PTSEQ_OK) << err;
  EXPECT_STREQ(ptseq_generator_kind(g), "sobol");
  EXPECT_EQ(ptseq_generator_dim(g), 2);
  char value[8];
  // The return value is the length of the text without its terminator, 4 for "2008", or -1 for a
  // parameter this kind does not have.
  EXPECT_EQ(ptseq_generator_parameter(g, "table", value, sizeof value), 4);
  EXPECT_STREQ(value, "2008");
  EXPECT_EQ(ptseq_generator_parameter(g, "bases", value, sizeof value), -1);
  EXPECT_STREQ(ptseq_generator_parameter_name(g, 1), "bits");
  // Position 2 is past sobol's two parameters, and the null there is what ends a loop over the
  // names.
  EXPECT_EQ(ptseq_generator_parameter_name(g, 2), nullptr);

  std::vector<double> x(4, -1.0);
  ASSERT_EQ(ptseq_generator_next(g, 2, x.data(), PTSEQ_COLUMNS, 0, err, sizeof err), PTSEQ_OK);
  // The points are (0, 0) and (0.5, 0.5). By columns the first coordinates come first, giving 0,
  // 0.5, 0, 0.5, where rows would give 0, 0, 0.5, 0.5.
  EXPECT_EQ(x, (std::vector<double>{0.0, 0.5, 0.0, 0.5}));
  const uint64_t last = ptseq_generator_index_max(g);
  ASSERT_EQ(ptseq_generator_seek(g, last, err, sizeof err), PTSEQ_OK);
  // Only one point is left at the last index, so two are refused.
  EXPECT_EQ(ptseq_generator_next(g, 2, x.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(ptseq_generator_check(g, 2, 0, nullptr, 0), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(ptseq_generator_index(g), last);
  // One point would fit here, so the layout 7 is the sole cause, and it gets the general error
  // status.
  EXPECT_EQ(ptseq_generator_next(g, 1, x.data(), 7, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(ptseq_generator_index(g), last);
  // last + 1 is still a position, the end, so last + 2 is the first one refused.
  EXPECT_EQ(ptseq_generator_seek(g, last + 2, err, sizeof err), PTSEQ_OUT_OF_RANGE);
  EXPECT_EQ(ptseq_generator_reset(g, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_generator_index(g), 0u);
  EXPECT_EQ(ptseq_generator_scramble(g, 5, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_generator_scrambled(g), 1);
  EXPECT_EQ(ptseq_generator_seed(g), 5u);

  ptseq_generator_t *copy = nullptr;
  // The copy is taken after the scrambling and has to carry both it and the position, as the equal
  // draws below show. It is a handle of its own and is freed separately.
  ASSERT_EQ(ptseq_generator_copy(&copy, g, err, sizeof err), PTSEQ_OK);
  std::vector<double> a(6), b(6);
  ASSERT_EQ(ptseq_generator_next(g, 3, a.data(), PTSEQ_ROWS, 1, err, sizeof err), PTSEQ_OK);
  ASSERT_EQ(ptseq_generator_next(copy, 3, b.data(), PTSEQ_ROWS, 1, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(a, b);
  ptseq_generator_free(copy);
  ptseq_generator_free(g);
  ptseq_generator_free(nullptr);
}

TEST(Handle, RefusedMakingLeavesNoHandleAndCutsTheText) {
  ptseq_generator_t *g = nullptr;
  // Eight bytes hold seven characters and the terminator, so the message is cut to "unknown".
  char small[8];
  EXPECT_EQ(ptseq_generator_new(&g, "grid", 2, nullptr, nullptr, 0, small, sizeof small), PTSEQ_ERROR);
  EXPECT_EQ(g, nullptr);
  EXPECT_STREQ(small, "unknown");
  EXPECT_EQ(ptseq_generator_new(nullptr, "sobol", 2, nullptr, nullptr, 0, nullptr, 0), PTSEQ_ERROR);
  EXPECT_EQ(ptseq_generator_next(nullptr, 1, nullptr, PTSEQ_ROWS, 0, nullptr, 0), PTSEQ_ERROR);
  std::vector<std::string> kinds;
  // Walks the names until the null and then compares with the count, so the two ways of listing
  // the kinds must agree.
  for (size_t i = 0; ptseq_kind_name(i) != nullptr; ++i) kinds.push_back(ptseq_kind_name(i));
  EXPECT_EQ(kinds.size(), ptseq_kind_count());
  EXPECT_STREQ(ptseq_kind_parameter("halton", 1), "offsets");
  EXPECT_EQ(ptseq_kind_parameter("halton", 3), nullptr);
}

}  // namespace

namespace {

// Each refused call names the parameter it is about, for its own thread
// only; a call that succeeds leaves the last refusal's name.
TEST(Handle, TheLastRefusalNamesItsParameter) {
  const char *names[] = {"base"};
  const char *six[] = {"6"};
  ptseq_generator_t *g = nullptr;
  ASSERT_EQ(ptseq_generator_new(&g, "sobol", 2, nullptr, nullptr, 0, nullptr, 0), PTSEQ_OK);
  // The end is itself a valid position, so the seek case below uses end + 1.
  const uint64_t end = ptseq_generator_index_max(g) + 1;
  ptseq_generator_t *refused = nullptr;
  const struct {
    const char *label;
    // Held as a function so that the refusal happens inside the loop, just before its name is
    // read. The calls capture g by reference, so it is freed only after the loop.
    std::function<int()> call;
    const char *parameter;
  } cases[] = {
      {"base 6", [&] { return ptseq_generator_new(&refused, "niederreiter", 2, names, six, 1, nullptr, 0); },
       "base"},
      {"dim 0",
       [&] { return ptseq_generator_new(&refused, "niederreiter", 0, nullptr, nullptr, 0, nullptr, 0); },
       "dim"},
      {"seek past the end", [&] { return ptseq_generator_seek(g, end + 1, nullptr, 0); }, "index"},
      {"draw past the end", [&] { return ptseq_generator_check(g, end + 1, 0, nullptr, 0); }, "n"},
      {"bad layout", [&] { return ptseq_generator_next(g, 1, nullptr, 9, 0, nullptr, 0); }, "layout"},
      {"null handle", [&] { return ptseq_generator_seek(nullptr, 0, nullptr, 0); }, ""},
      {"unknown kind",
       [&] { return ptseq_generator_new(&refused, "grid", 2, nullptr, nullptr, 0, nullptr, 0); }, "kind"},
  };
  for (const auto &c : cases) {
    // The bad layout case passes a null output for one point, so the layout has to be refused
    // before anything is written.
    EXPECT_NE(c.call(), PTSEQ_OK) << c.label;
    EXPECT_STREQ(ptseq_last_error_parameter(), c.parameter) << c.label;
    EXPECT_EQ(ptseq_generator_seek(g, 0, nullptr, 0), PTSEQ_OK);
    EXPECT_STREQ(ptseq_last_error_parameter(), c.parameter) << c.label << ": after a success";
  }
  // This thread's last refusal named "kind", and the starting text is not empty, so an empty
  // result can only come from the new thread's own state.
  std::string other_thread = "unset";
  std::thread([&] { other_thread = ptseq_last_error_parameter(); }).join();
  EXPECT_EQ(other_thread, "") << "another thread saw this one's refusal";
  ptseq_generator_free(g);
}

}  // namespace
