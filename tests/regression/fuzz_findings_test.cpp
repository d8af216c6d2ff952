// Inputs the fuzz targets found to misbehave, each kept as a test of the
// sound behaviour.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ptseq.h"
#include "tests/support/channel_capture.h"

namespace {

// faure_columns with the largest leap: the step between two seeds, 1 + leap,
// overflowed a 32-bit int. The first point is drawn; the next seed is past
// the 32-bit range, so the call stops there with one report.
TEST(FuzzFindings, FaureColumnsWithTheLargestLeap) {
  ptseq_test::channel_capture capture;
  faure_start(2, 0);
  std::vector<double> expected(2);
  int seed = 5;
  faure(&seed, expected.data());
  ASSERT_TRUE(capture.errors().empty());

  std::vector<double> out(4, -1.0);
  seed = 5;
  faure_columns(&seed, 2, INT_MAX, out.data());
  faure_stop();
  EXPECT_EQ(out[0], expected[0]);
  EXPECT_EQ(out[2], expected[1]);
  EXPECT_EQ(seed, 6);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "faure - FAURE - Error!\n  Seed " +
                                     std::to_string(5 + 1 + static_cast<long long>(INT_MAX)) +
                                     " is too large for base 2: it must be below 1073741824.\n");
}

}  // namespace
