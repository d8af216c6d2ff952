/*
 * Checks the 62-bit Sobol module through its direction table, its start/stop state and the exact
 * text of its errors. That state is process-wide and outlives a test, so each test begins with
 * restart64, which brings the module to a known dimension whatever ran before. The table is
 * compared cell by cell with an independent reference and with the 32-bit module, which is started
 * alongside it for that purpose.
 */
#include "sobol/sobol64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sobol/sobol.h"
#include "sobol/sobol_internal.h"
#include "tests/sobol/sobol_reference.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

std::string dimension_error(int dim_num) {
  return "sobol - i8_sobol - Error\n  The spatial dimension DIM_NUM should satisfy\n"
         "    1 <= DIM_NUM <= 1111\n  But this input value is DIM_NUM = " +
         std::to_string(dim_num) + "\n";
}

// Stops a running module first, because a start on a started one is refused and keeps the old
// dimension. The ASSERT returns from this helper only, so the calling test goes on after a
// failure.
void restart64(channel_capture &capture, int dim_num) {
  capture.clear();
  if (i8_sobol_isstart()) i8_sobol_stop();
  i8_sobol_start(dim_num);
  ASSERT_TRUE(capture.errors().empty()) << capture.errors().front();
}

}  // namespace

TEST(Sobol64, FirstDimension) {
  channel_capture capture;
  restart64(capture, 1);
  // With m_1 = 1 the first cell is 2^61, which the scale 2^-62 turns into 0.5; the last column is
  // shifted by nothing and stays 1.
  EXPECT_EQ(ptseq::sobol64_direction(0, 0), std::int64_t{1} << 61);
  EXPECT_EQ(ptseq::sobol64_direction(0, 61), 1);
  EXPECT_EQ(ptseq::sobol64_maxcol(), 62);
  EXPECT_EQ(ptseq::sobol64_scale(), 0x1p-62);
  EXPECT_EQ(i8_sobol_dimget(), 1);
  EXPECT_TRUE(i8_sobol_isstart());
}

// Cell j is m_(j+1) 2^(61-j): the 62-bit model, and in its first 30 columns
// the 32-bit generator's cells times 2^32.
TEST(Sobol64, TableMatchesTheRecurrenceAndTheThirtyTwoBitTable) {
  channel_capture capture;
  if (i4_sobol_isstart()) i4_sobol_stop();
  i4_sobol_start(1111);
  restart64(capture, 1111);
  for (int d = 1; d <= 1111; d++) {
    const std::vector<std::uint64_t> v = sobol_test::reference_directions(d, 62);
    for (int j = 0; j < 62; j++) {
      const std::int64_t cell = ptseq::sobol64_direction(d - 1, j);
      ASSERT_EQ(static_cast<std::uint64_t>(cell), v[j]) << "dimension " << d << " column " << j;
      ASSERT_LT(cell, std::int64_t{1} << 62) << "dimension " << d << " column " << j;
      // Column 0 of dimension 1, for example, is 2^29 in the 32-bit table, and 2^29 * 2^32 = 2^61.
      if (j < 30) {
        ASSERT_EQ(cell, std::int64_t{ptseq::sobol_direction(d - 1, j)} << 32)
            << "dimension " << d << " column " << j;
      }
    }
  }
  i4_sobol_stop();
  EXPECT_TRUE(capture.errors().empty());
}

TEST(Sobol64, ErrorsAndTheirState) {
  channel_capture capture;
  if (i4_sobol_isstart()) i4_sobol_stop();
  restart64(capture, 6);

  i8_sobol_start(3);
  EXPECT_EQ(capture.last_error(), "sobol - i8_sobol_start - Error!\n  startup is already done.\n");
  EXPECT_EQ(i8_sobol_dimget(), 6);
  EXPECT_FALSE(i4_sobol_isstart()) << "the 64-bit start touched the 32-bit module";

  capture.clear();
  i8_sobol_stop();
  i8_sobol_stop();
  EXPECT_EQ(capture.last_error(), "sobol - i8_sobol_stop - Error!\n  startup is not done.\n");
  EXPECT_EQ(i8_sobol_dimget(), 6) << "stop keeps the dimension";

  // The values just outside 1..1111. A refused dimension still leaves the module started, with the
  // earlier dimension 6 and an unscaled table.
  for (int bad : {0, 1112}) {
    capture.clear();
    i8_sobol_start(bad);
    EXPECT_EQ(capture.last_error(), dimension_error(bad));
    EXPECT_TRUE(i8_sobol_isstart());
    EXPECT_EQ(i8_sobol_dimget(), 6);
    EXPECT_EQ(ptseq::sobol64_maxcol(), 62);
    // Only the initial values: dimension 6 holds 1, 3, 1, 1 and zeros.
    const std::int64_t row5[] = {1, 3, 1, 1, 0, 0};
    for (int j = 0; j < 6; j++) EXPECT_EQ(ptseq::sobol64_direction(5, j), row5[j]) << "DIM_NUM " << bad;
    EXPECT_EQ(ptseq::sobol64_direction(0, 1), 0);
    capture.clear();
    i8_sobol_start(2);
    EXPECT_EQ(capture.last_error(), "sobol - i8_sobol_start - Error!\n  startup is already done.\n");
    // Without this stop the next bad value would meet the "already done" error instead of the
    // dimension check.
    i8_sobol_stop();
  }
  EXPECT_FALSE(i4_sobol_isstart());
}
