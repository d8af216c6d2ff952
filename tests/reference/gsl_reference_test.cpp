// The process-wide generators against GSL's quasi-random generators, which
// implement the same mathematics independently. GSL's sequences start at
// index 1 (index 0 is the origin) and draw one point per call.
#include <gsl/gsl_qrng.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/reference/reference.h"

using reference_test::gray;
using reference_test::truncated;
using reference_test::ulps_apart;

namespace {

struct gsl_free {
  void operator()(gsl_qrng *q) const { gsl_qrng_free(q); }
};
using gsl_generator = std::unique_ptr<gsl_qrng, gsl_free>;

gsl_generator make_gsl(const gsl_qrng_type *type, int dim) {
  return gsl_generator(gsl_qrng_alloc(type, static_cast<unsigned int>(dim)));
}

struct halton_case {
  int dim;
  int points;
};
// GSL's largest Halton dimension is 1229.
const halton_case HALTON_CASES[] = {{1, 1 << 16}, {10, 1 << 16}, {100, 4000}, {1229, 400}};

// GSL sums the digits in another order than ours, so a coordinate may differ
// in its last binary places.
TEST(ReferenceGsl, HaltonEqualsGslHaltonUpToTheSumOrder) {
  for (const halton_case &c : HALTON_CASES) {
    ptseq_test::channel_capture capture;
    const std::vector<int> zeros(c.dim, 0), ones(c.dim, 1);
    halton_start(c.dim, zeros.data(), zeros.data(), ones.data());
    gsl_generator q = make_gsl(gsl_qrng_halton, c.dim);
    ASSERT_NE(q, nullptr);
    std::vector<double> ours(c.dim), theirs(c.dim);
    std::int64_t worst = 0;
    for (int k = 1; k <= c.points; k++) {
      halton(k, ours.data());
      gsl_qrng_get(q.get(), theirs.data());
      for (int d = 0; d < c.dim; d++) worst = std::max(worst, ulps_apart(ours[d], theirs[d]));
    }
    halton_stop();
    EXPECT_LE(worst, reference_test::SUM_ORDER_ULPS) << "dim " << c.dim;
    EXPECT_TRUE(capture.errors().empty()) << "dim " << c.dim;
  }
}

// GSL's reverse Halton permutes each digit a to (b - a) mod b: the digits
// b - a of ours, the same sequence.
TEST(ReferenceGsl, ReverseHaltonEqualsGslReverseHaltonUpToTheSumOrder) {
  for (const halton_case &c : HALTON_CASES) {
    ptseq_test::channel_capture capture;
    std::vector<int> bases(c.dim);
    for (int d = 0; d < c.dim; d++) bases[d] = prime(d + 1);
    reversehalton_start(c.dim, bases.data());
    gsl_generator q = make_gsl(gsl_qrng_reversehalton, c.dim);
    ASSERT_NE(q, nullptr);
    std::vector<double> ours(c.dim), theirs(c.dim);
    std::int64_t worst = 0;
    for (int k = 1; k <= c.points; k++) {
      reversehalton(k, ours.data());
      gsl_qrng_get(q.get(), theirs.data());
      for (int d = 0; d < c.dim; d++) worst = std::max(worst, ulps_apart(ours[d], theirs[d]));
    }
    reversehalton_stop();
    EXPECT_LE(worst, reference_test::SUM_ORDER_ULPS) << "dim " << c.dim;
    EXPECT_TRUE(capture.errors().empty()) << "dim " << c.dim;
  }
}

// The objects' bulk draws (digits kept from point to point, not recomputed)
// against the same GSL sequences.
template <typename object_type>
std::int64_t worst_object_distance(const gsl_qrng_type *type, int dim, int points) {
  object_type ours(dim);
  ours.seek(1);
  std::vector<double> drawn(static_cast<std::size_t>(dim) * points);
  ours.draw(static_cast<std::uint64_t>(points), drawn.data());
  gsl_generator q = make_gsl(type, dim);
  std::vector<double> theirs(dim);
  std::int64_t worst = 0;
  for (int k = 0; k < points; k++) {
    gsl_qrng_get(q.get(), theirs.data());
    for (int d = 0; d < dim; d++)
      worst = std::max(worst, ulps_apart(drawn[static_cast<std::size_t>(k) * dim + d], theirs[d]));
  }
  return worst;
}

TEST(ReferenceGsl, HaltonObjectsEqualGslUpToTheSumOrder) {
  for (const halton_case &c : HALTON_CASES) {
    EXPECT_LE(worst_object_distance<ptseq::halton>(gsl_qrng_halton, c.dim, c.points),
              reference_test::SUM_ORDER_ULPS)
        << "Halton, dim " << c.dim;
    EXPECT_LE(worst_object_distance<ptseq::reverse_halton>(gsl_qrng_reversehalton, c.dim, c.points),
              reference_test::SUM_ORDER_ULPS)
        << "reverse Halton, dim " << c.dim;
  }
}

// GSL's Sobol table (Bratley and Fox, 40 dimensions) has the same primitive
// polynomials as ours; in these nine dimensions it keeps older initial
// direction numbers, so its points there are another sequence.
const int GSL_SOBOL_OLDER_DIMS[] = {21, 23, 27, 29, 31, 33, 37, 38, 40};

TEST(ReferenceGsl, SobolEqualsGslSobolWhereTheDirectionNumbersAgree) {
  constexpr int DIM = 40, POINTS = 1 << 16;
  ptseq_test::channel_capture capture;
  i4_sobol_start(DIM);
  gsl_generator q = make_gsl(gsl_qrng_sobol, DIM);
  ASSERT_NE(q, nullptr);
  std::vector<bool> compared(DIM, true);
  for (int d : GSL_SOBOL_OLDER_DIMS) compared[d - 1] = false;
  std::vector<float> ours(DIM);
  std::vector<double> theirs(DIM);
  std::vector<int> mismatches(DIM, 0);
  for (int k = 1; k <= POINTS; k++) {
    int seed = k;
    i4_sobol(&seed, ours.data());
    gsl_qrng_get(q.get(), theirs.data());
    // GSL's double is the numerator over 2^30; ours is its float.
    for (int d = 0; d < DIM; d++) mismatches[d] += static_cast<float>(theirs[d]) != ours[d];
  }
  i4_sobol_stop();
  for (int d = 0; d < DIM; d++) {
    if (!compared[d]) continue;
    EXPECT_EQ(mismatches[d], 0) << "dimension " << d + 1;
  }
  EXPECT_TRUE(capture.errors().empty());
}

// GSL visits the base-2 Niederreiter points in Gray-code order (call k gives
// the point of index gray(k)) with 31 binary digits; ours keep 20, which
// are the leading digits of GSL's. GSL's largest dimension is 12.
TEST(ReferenceGsl, NiederreiterBase2EqualsGslInGrayCodeOrder) {
  constexpr int POINTS = 1 << 14;
  for (int dim : {1, 2, 4, 7, 12}) {
    const std::vector<double> ours = reference_test::niederreiter_base2_points(dim, POINTS);
    ASSERT_EQ(ours.size(), static_cast<std::size_t>(dim) * POINTS);
    gsl_generator q = make_gsl(gsl_qrng_niederreiter_2, dim);
    ASSERT_NE(q, nullptr);
    std::vector<double> theirs(dim);
    int mismatches = 0;
    for (std::uint64_t k = 0; k < POINTS; k++) {
      gsl_qrng_get(q.get(), theirs.data());
      for (int d = 0; d < dim; d++) {
        const double x = ours[gray(k) * dim + d];
        mismatches += truncated(theirs[d], reference_test::NIEDERREITER_BITS) != x;
      }
    }
    EXPECT_EQ(mismatches, 0) << "dim " << dim;
  }
}

}  // namespace
