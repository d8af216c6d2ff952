// Helpers of the reference tests: the distance of two doubles in units in
// the last place, the Gray code that orders the peers' base-2 sequences,
// the table files of the Niederreiter module, and the error channel recorded.
#ifndef PTSEQ_TESTS_REFERENCE_REFERENCE_H
#define PTSEQ_TESTS_REFERENCE_REFERENCE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ptseq.h"
#include "ptseq.hpp"
#include "tests/support/channel_capture.h"

namespace reference_test {

// How many doubles lie between a and b (0 for equal values); both finite
// and of the same sign, as coordinates in [0, 1) are.
inline std::int64_t ulps_apart(double a, double b) {
  std::int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// Two sums of the same rounded digit terms in another order may differ in
// their last few binary places (measured: up to 4 units for Halton against
// GSL, 2 for Faure against Boost).
constexpr std::int64_t SUM_ORDER_ULPS = 4;

// The index visited k-th by a sequence in Gray-code order.
inline std::uint64_t gray(std::uint64_t k) { return k ^ (k >> 1); }

// A coordinate cut to its first `bits` binary digits.
inline double truncated(double x, int bits) {
  return std::floor(std::ldexp(x, bits)) / std::ldexp(1.0, bits);
}

// The first n points of the process-wide Niederreiter generator in base 2,
// point after point, with its table files written to a directory of their own.
inline std::vector<double> niederreiter_base2_points(int dim, int n) {
  ptseq_test::channel_capture capture;
  std::string pattern = (std::filesystem::temp_directory_path() / "ptseq-reference-XXXXXX").string();
  std::vector<double> points;
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "no temporary directory";
    return points;
  }
  const std::string arith = pattern + "/gfarit.txt", plys = pattern + "/gfplys.txt";
  niederreiter_start(dim, 2, 0, arith.c_str(), plys.c_str(), true);
  points.resize(static_cast<std::size_t>(dim) * n);
  for (int k = 0; k < n; k++) niederreiter(&points[static_cast<std::size_t>(k) * dim]);
  niederreiter_stop();
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
  return points;
}

// Digits the process-wide Niederreiter generator keeps in base 2.
constexpr int NIEDERREITER_BITS = 20;

}  // namespace reference_test

#endif
