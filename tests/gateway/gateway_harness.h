// Drives the gateway through the in-memory host, the way a host does: by
// function number, with a stack of typed inputs.
#ifndef PTSEQ_TESTS_GATEWAY_HARNESS_H
#define PTSEQ_TESTS_GATEWAY_HARNESS_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gateway/ptseqgateway.h"
#include "host/memory/memory_host.h"

namespace gw {

namespace mh = ptseq_memory_host;

// Function numbers: the place of each name in the gateway table.
enum fn : int {
  startup = 1,
  shutdown,
  sobolfnext,
  sobolfstart,
  sobolfstop,
  sobolfdimget,
  sobolfisstart,
  haltonfnext,
  haltonfstart,
  haltonfstop,
  haltonfdimget,
  haltonfbaseget,
  haltonfseedget,
  haltonfleapget,
  haltonfisstart,
  faurefbaseget,
  faurefnext,
  faurefstart,
  faurefstop,
  faurefisstart,
  faurefdimget,
  revhaltfnext,
  revhaltfstart,
  revhaltfstop,
  revhaltfbaseget,
  revhaltfdimget,
  revhaltfisstart,
  niedfnext,
  niedfstart,
  niedfstop,
  niedfbaseget,
  niedfdimget,
  niedfskipget,
  niedfisstart,
};

inline mh::call_result run(int fin, const std::vector<mh::variable> &inputs = {}, int lhs = 1) {
  return mh::call(ptseqgateway_, fin, inputs, lhs);
}

inline mh::variable num(double value) { return mh::scalar(value); }

// Text a library error becomes on the host side.
inline std::string library_error(const std::string &text) {
  return "Ptseq: Error at the library level:\n" + text + "\n";
}

const char BANNER[] = "Ptseq Module Error !";

// The call failed with exactly one error (number, text) and yielded nothing.
inline void expect_error(const mh::call_result &r, int number, const std::string &text,
                         const std::string &label) {
  EXPECT_FALSE(r.has_value) << label;
  ASSERT_EQ(r.errors.size(), 1u) << label;
  EXPECT_EQ(r.errors[0].number, number) << label;
  EXPECT_EQ(r.errors[0].text, text) << label;
}

// The call succeeded with a 1 x 1 result.
inline void expect_scalar(const mh::call_result &r, double value, const std::string &label) {
  ASSERT_TRUE(r.errors.empty()) << label << ": " << r.error_text();
  ASSERT_TRUE(r.has_value) << label;
  ASSERT_EQ(r.value.type, mh::kind::matrix) << label;
  ASSERT_EQ(r.value.rows, 1) << label;
  ASSERT_EQ(r.value.columns, 1) << label;
  EXPECT_EQ(r.value.real[0], value) << label;
}

// The call succeeded with a rows x columns real matrix.
inline void expect_matrix(const mh::call_result &r, int rows, int columns, const std::string &label) {
  ASSERT_TRUE(r.errors.empty()) << label << ": " << r.error_text();
  ASSERT_TRUE(r.has_value) << label;
  ASSERT_EQ(r.value.type, mh::kind::matrix) << label;
  ASSERT_EQ(r.value.rows, rows) << label;
  ASSERT_EQ(r.value.columns, columns) << label;
  ASSERT_EQ(r.value.real.size(), static_cast<size_t>(rows) * static_cast<size_t>(columns)) << label;
}

// Element (i, j) of a column-major result; NaN (equal to nothing) when the
// result has no such element, so that a wrong shape fails without a crash.
inline double at(const mh::variable &v, int i, int j) {
  size_t k = static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(v.rows);
  return i < v.rows && j < v.columns && k < v.real.size() ? v.real[k] : std::nan("");
}

// Installs the callbacks, and stops every generator a test left started.
class gateway_test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run(startup).errors.empty()); }
  void TearDown() override {
    const int pairs[][2] = {{sobolfisstart, sobolfstop},
                            {haltonfisstart, haltonfstop},
                            {faurefisstart, faurefstop},
                            {revhaltfisstart, revhaltfstop},
                            {niedfisstart, niedfstop}};
    for (const auto &p : pairs) {
      mh::call_result started = run(p[0]);
      if (at(started.value, 0, 0) == 1.0) run(p[1]);
    }
  }
};

}  // namespace gw

#endif
