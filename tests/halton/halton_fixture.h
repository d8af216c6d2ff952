// What the Halton module's test programs share: sentinels, the getters as a
// table, and a fixture that leaves the module stopped after each test.
#ifndef PTSEQ_TESTS_HALTON_HALTON_FIXTURE_H
#define PTSEQ_TESTS_HALTON_HALTON_FIXTURE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "halton/halton.h"
#include "tests/support/channel_capture.h"

namespace halton_test {

using ptseq_test::channel_capture;

const int SENTINEL = -77;
const double UNTOUCHED = -99.0;
const char NOT_DONE[] = "halton - halton - Error!\n  Startup is not done.\n";

struct getter {
  const char *name;
  void (*get)(int *);
};
const getter GETTERS[] = {{"base", halton_base_get}, {"seed", halton_seed_get}, {"leap", halton_leap_get}};

// What a getter writes into an array of `room` sentinels.
std::vector<int> read_back(void (*get)(int *), std::size_t room) {
  std::vector<int> out(room, SENTINEL);
  get(out.data());
  return out;
}

std::vector<int> padded(std::vector<int> values, std::size_t room) {
  values.resize(room, SENTINEL);
  return values;
}

class Halton : public ::testing::Test {
 protected:
  channel_capture channel;
  void TearDown() override {
    if (halton_isstart()) halton_stop();
  }
};

}  // namespace halton_test

#endif
