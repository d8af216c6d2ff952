// Draws after a refused start of the process-wide generator are refused
// with one text, writing nothing and keeping the seed, until a stop and a
// valid start; the start's own texts and the getters stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol_internal.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;
using sobol_test::reference_point;

namespace {

const std::string FAILED_START =
    "sobol - i4_sobol - Fatal error!\n  startup did not succeed; stop and start again.\n";
const std::string STARTED_ERROR = "sobol - i4_sobol_start - Fatal error!\n  startup is already done.\n";

std::string dimension_error(int dim_num) {
  return "sobol - i4_sobol_start - Fatal Error\n  The spatial dimension DIM_NUM should satisfy\n"
         "    1 <= DIM_NUM <= 1111\n  But this input value is DIM_NUM = " +
         std::to_string(dim_num) + "\n";
}

// A good run of dim_num dimensions up to index 127, a stop and the refused
// start of bad dimensions.
void good_run_then_refused_start(channel_capture &capture, int dim_num, int bad) {
  if (i4_sobol_isstart()) i4_sobol_stop();
  i4_sobol_start(dim_num);
  std::vector<float> point(dim_num);
  int seed = 127;
  i4_sobol(&seed, point.data());
  i4_sobol_stop();
  ASSERT_TRUE(capture.errors().empty()) << capture.errors().front();
  i4_sobol_start(bad);
  ASSERT_EQ(capture.last_error(), dimension_error(bad));
  capture.clear();
}

}  // namespace

TEST(SobolFailedStart, DrawsAreRefusedUntilAValidStart) {
  const int dim_num = 40;
  channel_capture capture;
  for (int bad : {0, 1112, -4}) {
    const std::string label = "after DIM_NUM " + std::to_string(bad);
    good_run_then_refused_start(capture, dim_num, bad);
    // Point draws, with negative, small and too large seeds alike.
    for (int s : {128, 0, -3, 5, 1073741823}) {
      int seed = s;
      std::vector<float> quasi(dim_num, -1.0f);
      i4_sobol(&seed, quasi.data());
      EXPECT_EQ(capture.last_error(), FAILED_START) << label << ", seed " << s;
      EXPECT_EQ(quasi, std::vector<float>(dim_num, -1.0f)) << label << ", seed " << s;
      EXPECT_EQ(seed, s) << label;
      capture.clear();
    }
    // Column draws, with and without a leap; no points, nothing to refuse.
    for (int leap : {0, 3}) {
      int seed = 10;
      std::vector<double> out(3 * dim_num, -1.0);
      i4_sobol_columns(&seed, 3, leap, out.data());
      EXPECT_EQ(capture.last_error(), FAILED_START) << label << ", leap " << leap;
      EXPECT_EQ(out, std::vector<double>(3 * dim_num, -1.0)) << label << ", leap " << leap;
      EXPECT_EQ(seed, 10) << label;
      capture.clear();
    }
    int seed = 10;
    i4_sobol_columns(&seed, 0, 0, nullptr);
    EXPECT_TRUE(capture.errors().empty()) << label;
    // A second start is refused as while started, and changes nothing.
    i4_sobol_start(dim_num);
    EXPECT_EQ(capture.last_error(), STARTED_ERROR) << label;
    capture.clear();
    float quasi[1] = {-1.0f};
    seed = 1;
    i4_sobol(&seed, quasi);
    EXPECT_EQ(capture.last_error(), FAILED_START) << label << ", after the second start";
    capture.clear();
    // The getters keep the last valid start.
    EXPECT_TRUE(i4_sobol_isstart()) << label;
    EXPECT_EQ(i4_sobol_dimget(), dim_num) << label;
    EXPECT_EQ(ptseq::sobol_maxcol(), 30) << label;
    // A stop and a valid start draw again.
    i4_sobol_stop();
    i4_sobol_start(3);
    std::vector<float> point(3);
    seed = 5;
    i4_sobol(&seed, point.data());
    EXPECT_EQ(point, reference_point(3, 5)) << label;
    EXPECT_EQ(seed, 6) << label;
    EXPECT_TRUE(capture.errors().empty()) << label;
  }
  i4_sobol_stop();
}

// Without an error function a refused draw ends the process with the text.
TEST(SobolFailedStart, ARefusedDrawWithoutErrorFunctionEndsTheProcess) {
  {
    channel_capture capture;
    good_run_then_refused_start(capture, 2, 0);
  }
  EXPECT_TRUE(ptseq_test::ends_process_with_error(
      [] {
        int seed = 0;
        float quasi[2] = {-1.0f, -1.0f};
        i4_sobol(&seed, quasi);
      },
      FAILED_START));
  channel_capture capture;
  i4_sobol_stop();
}
