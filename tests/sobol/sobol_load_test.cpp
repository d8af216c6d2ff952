// The load-time state of the generator, in a program of its own so that no
// other test has started it before.
#include <gtest/gtest.h>

#include <string>

#include "sobol/sobol.h"
#include "sobol/sobol64.h"
#include "sobol/sobol_internal.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

TEST(SobolAtLoad, NoValidStartYet) {
  EXPECT_EQ(i4_sobol_dimget(), 0);
  EXPECT_FALSE(i4_sobol_isstart());
  EXPECT_EQ(i8_sobol_dimget(), 0);
  EXPECT_FALSE(i8_sobol_isstart());
  EXPECT_EQ(ptseq::sobol_maxcol(), 0);
  EXPECT_EQ(ptseq::sobol64_maxcol(), 0);

  // A refused first start leaves MAXCOL at 0, so that every seed is too large.
  channel_capture capture;
  i4_sobol_start(0);
  EXPECT_TRUE(i4_sobol_isstart());
  EXPECT_EQ(i4_sobol_dimget(), 0);
  for (int s : {0, 1, -5}) {
    capture.clear();
    int seed = s;
    float quasi[1] = {-1.0f};
    i4_sobol(&seed, quasi);
    const int shown = s < 0 ? 0 : s;
    EXPECT_EQ(capture.last_error(),
              "sobol - i4_sobol - Error\n  The value of SEED seems to be too large\n  SEED =   " +
                  std::to_string(shown) + "\n  MAXCOL = 0\n");
    EXPECT_EQ(seed, shown);
    EXPECT_EQ(quasi[0], -1.0f);
  }
  capture.clear();
  i4_sobol_stop();
  EXPECT_TRUE(capture.errors().empty());
  // Starting the 64-bit module leaves the 32-bit one stopped.
  i8_sobol_start(2);
  EXPECT_FALSE(i4_sobol_isstart());
  EXPECT_EQ(i4_sobol_dimget(), 0);
  EXPECT_TRUE(capture.errors().empty());
}
