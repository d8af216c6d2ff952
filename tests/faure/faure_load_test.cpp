// Runs in a process of its own: the module must be exactly as loaded.
#include <gtest/gtest.h>

#include "faure/faure.h"
#include "faure/faure_internal.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

TEST(FaureAtLoad, StateAndMisuseBeforeAnyStart) {
  channel_capture capture;
  EXPECT_FALSE(faure_isstart());
  EXPECT_EQ(faure_baseget(), -1);
  EXPECT_EQ(faure_dimget(), 0);
  EXPECT_EQ(ptseq::faure_top_digit_cached(), -1);
  EXPECT_TRUE(ptseq::faure_binomial().empty());
  EXPECT_TRUE(ptseq::faure_digits().empty());

  int seed = 2;
  double r[1] = {-7.5};
  faure(&seed, r);
  EXPECT_EQ(capture.last_error(), "faure - FAURE - Error!\n  Startup is not done.\n");
  EXPECT_EQ(seed, 2);
  EXPECT_EQ(r[0], -7.5);

  capture.clear();
  faure_stop();
  EXPECT_EQ(capture.last_error(), "faure - faure_stop - Error!\n  Shutdown is already done.\n");

  // A first start that fails on the dimension leaves it 0 and no base; a
  // draw must not write r[0] nor divide by the missing base.
  capture.clear();
  faure_start(0, 0);
  EXPECT_TRUE(faure_isstart());
  EXPECT_EQ(faure_dimget(), 0);
  EXPECT_EQ(faure_baseget(), -1);
  capture.clear();
  faure(&seed, r);
  EXPECT_EQ(capture.last_error(),
            "faure - FAURE - Error!\n  Startup failed; stop the generator and start it again.\n");
  EXPECT_EQ(seed, 2);
  EXPECT_EQ(r[0], -7.5);
  capture.clear();
  faure_stop();
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(faure_dimget(), 0);
}
