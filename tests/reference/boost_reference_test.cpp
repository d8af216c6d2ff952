// The process-wide generators against Boost.Random's quasi-random engines,
// which implement the same mathematics independently. An engine gives one
// coordinate per call, point after point.
#include <gtest/gtest.h>

#include <boost/random/faure.hpp>
#include <boost/random/niederreiter_base2.hpp>
#include <boost/random/sobol.hpp>
#include <cstdint>
#include <vector>

#include "tests/reference/reference.h"

using reference_test::gray;
using reference_test::truncated;
using reference_test::ulps_apart;

namespace {

// Boost's Faure engine takes the smallest prime not below the dimension as
// base, as faure_start(dim, 0) does, and starts at the seed it is given.
// Its digit sums run in another order, so a coordinate may differ from ours
// in its last binary places.
TEST(ReferenceBoost, FaureEqualsBoostFaureUpToTheSumOrder) {
  struct faure_case {
    int dim;
    int first_seed;
    int points;
  };
  const faure_case cases[] = {{2, 0, 20000},      {10, 0, 20000},       {40, 0, 5000},
                              {2, 1 << 29, 2000}, {10, 10000000, 2000}, {40, 10000000, 500}};
  for (const faure_case &c : cases) {
    ptseq_test::channel_capture capture;
    faure_start(c.dim, 0);
    boost::random::faure engine(c.dim);
    engine.seed(static_cast<std::uint64_t>(c.first_seed));
    std::vector<double> ours(c.dim);
    int seed = c.first_seed;
    std::int64_t worst = 0;
    for (int k = 0; k < c.points; k++) {
      faure(&seed, ours.data());
      for (int d = 0; d < c.dim; d++) worst = std::max(worst, ulps_apart(ours[d], engine()));
    }
    faure_stop();
    EXPECT_LE(worst, reference_test::SUM_ORDER_ULPS) << "dim " << c.dim << " from seed " << c.first_seed;
    EXPECT_TRUE(capture.errors().empty()) << "dim " << c.dim << " from seed " << c.first_seed;
  }
}

// Boost's base-2 Niederreiter engine visits the points in Gray-code order
// from index 1 (its call j gives the point of index gray(j + 1)), with 64
// binary digits; ours keep the leading 20.
TEST(ReferenceBoost, NiederreiterBase2EqualsBoostInGrayCodeOrder) {
  constexpr int POINTS = 1 << 14;
  for (int dim : {1, 4, 12, 20}) {
    const std::vector<double> ours = reference_test::niederreiter_base2_points(dim, POINTS);
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(dim) * POINTS);
    boost::random::niederreiter_base2 engine(dim);
    int mismatches = 0;
    for (std::uint64_t j = 0; j + 1 < POINTS; j++) {
      for (int d = 0; d < dim; d++) {
        const double theirs = static_cast<double>(engine()) * 0x1p-64;
        mismatches += truncated(theirs, reference_test::NIEDERREITER_BITS) != ours[gray(j + 1) * dim + d];
      }
    }
    EXPECT_EQ(mismatches, 0) << "dim " << dim;
  }
}

// Boost's Sobol table is Joe and Kuo's of 2008; its first two dimensions
// (the van der Corput sequence and the polynomial x + 1 with m = 1) are the
// same as in ours of 2003, the others are other sequences. Both engines
// start at index 1, the 64-bit one with 64 binary digits (exact in a double
// for the first 2^30 points), the 32-bit one with 32.
template <typename engine_type>
void expect_first_two_dimensions_equal(double scale) {
  constexpr int DIM = 40, POINTS = 1 << 16;
  ptseq_test::channel_capture capture;
  i4_sobol_start(DIM);
  engine_type engine(DIM);
  std::vector<float> ours(DIM);
  int mismatches = 0;
  for (int k = 1; k <= POINTS; k++) {
    int seed = k;
    i4_sobol(&seed, ours.data());
    for (int d = 0; d < DIM; d++) {
      const float theirs = static_cast<float>(static_cast<double>(engine()) * scale);
      if (d < 2) mismatches += theirs != ours[d];
    }
  }
  i4_sobol_stop();
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(capture.errors().empty());
}

TEST(ReferenceBoost, SobolEqualsBoostSobolInItsFirstTwoDimensions) {
  expect_first_two_dimensions_equal<boost::random::sobol>(0x1p-64);
  expect_first_two_dimensions_equal<boost::random::sobol_engine<std::uint32_t, 32>>(0x1p-32);
}

}  // namespace

// The objects give the doubles themselves: the 30-bit numerator over 2^30
// and, on the 64-bit table, points far past 2^30 (Boost's discard moves its
// engine there), both exactly Boost's values in the first two dimensions.
TEST(ReferenceBoost, SobolObjectsEqualBoostSobolInTheFirstTwoDimensions) {
  constexpr int DIM = 2, POINTS = 1 << 14;
  ptseq::sobol ours(DIM);
  ours.seek(1);
  std::vector<double> points(static_cast<std::size_t>(DIM) * POINTS);
  ours.draw(POINTS, points.data());
  boost::random::sobol engine64(DIM);
  boost::random::sobol_engine<std::uint32_t, 32> engine32(DIM);
  int mismatches = 0;
  for (double x : points) {
    mismatches += static_cast<double>(engine64()) * 0x1p-64 != x;
    mismatches += static_cast<double>(engine32()) * 0x1p-32 != x;
  }
  EXPECT_EQ(mismatches, 0);

  const std::uint64_t far = (std::uint64_t{1} << 40) + 12345;
  ptseq::sobol ours64(DIM, ptseq::sobol_table::joe_kuo_2003, 62);
  ours64.seek(far);
  ours64.draw(POINTS, points.data());
  boost::random::sobol far_engine(DIM);
  far_engine.discard((far - 1) * DIM);  // its first value is index 1's
  mismatches = 0;
  for (double x : points) mismatches += static_cast<double>(far_engine()) * 0x1p-64 != x;
  EXPECT_EQ(mismatches, 0);
}

// On Joe and Kuo's 2008 table, Boost's, the objects are Boost's sequence in
// every one of Boost's 3667 dimensions, before 2^30 and past 2^40.
TEST(ReferenceBoost, SobolObjectsOnThe2008TableEqualBoostSobolInEveryDimension) {
  constexpr int DIM = 3667, POINTS = 512;
  std::vector<double> points(static_cast<std::size_t>(DIM) * POINTS);
  ptseq::sobol ours(DIM, ptseq::sobol_table::joe_kuo_2008);
  ours.seek(1);
  ours.draw(POINTS, points.data());
  boost::random::sobol engine(DIM);
  std::vector<int> mismatches(DIM, 0);
  for (std::size_t k = 0; k < points.size(); k++)
    mismatches[k % DIM] += static_cast<double>(engine()) * 0x1p-64 != points[k];

  const std::uint64_t far = (std::uint64_t{1} << 40) + 12345;
  ptseq::sobol ours64(DIM, ptseq::sobol_table::joe_kuo_2008, 62);
  ours64.seek(far);
  ours64.draw(POINTS, points.data());
  boost::random::sobol far_engine(DIM);
  far_engine.discard((far - 1) * DIM);
  for (std::size_t k = 0; k < points.size(); k++)
    mismatches[k % DIM] += static_cast<double>(far_engine()) * 0x1p-64 != points[k];
  int differing = 0, first = 0;
  for (int d = DIM - 1; d >= 0; d--) {
    if (mismatches[d] == 0) continue;
    differing++;
    first = d + 1;
  }
  EXPECT_EQ(differing, 0) << "dimensions differ, the first is " << first;
}
