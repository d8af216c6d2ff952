// The load-time state of the Halton module, in a process that nothing else
// has touched.
#include <gtest/gtest.h>

#include <vector>

#include "halton/halton.h"
#include "tests/halton/halton_fixture.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

using namespace halton_test;

namespace {

TEST_F(Halton, BeforeAnyStart) {
  EXPECT_FALSE(halton_isstart());
  EXPECT_EQ(halton_dim_num_get(), -1);
  for (const getter &g : GETTERS) EXPECT_EQ(read_back(g.get, 4), padded({}, 4)) << g.name;

  double r[2] = {UNTOUCHED, UNTOUCHED};
  halton(0, r);
  EXPECT_EQ(channel.last_error(), NOT_DONE);
  EXPECT_EQ(r[0], UNTOUCHED);
  channel.clear();
  halton_stop();
  EXPECT_EQ(channel.last_error(), "halton - halton_stop - Error!\n  Startup is not done.\n");

  // A refused dimension keeps the load-time value.
  channel.clear();
  halton_start(0, nullptr, nullptr, nullptr);
  EXPECT_EQ(channel.last_error(),
            "halton - halton_start - Error\n  The spatial dimension DIM_NUM is lower than 1.\n"
            "  But this input value is DIM_NUM = 0\n");
  EXPECT_TRUE(halton_isstart());
  EXPECT_EQ(halton_dim_num_get(), -1);
}

}  // namespace
