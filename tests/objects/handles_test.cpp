// The C handles of every generator: a dimension far too large with every
// other parameter left to its default is refused at once with the reason,
// not after allocating for every dimension (which could exhaust memory).
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ptseq.h"

namespace {

struct huge_case {
  const char *generator;
  std::function<int(int dim, char *err, std::size_t errlen)> make;
};

const huge_case HUGE_CASES[] = {
    {"sobol",
     [](int dim, char *err, std::size_t len) {
       ptseq_sobol_t *g = nullptr;
       const int status = ptseq_sobol_new(&g, dim, 0, err, len);
       ptseq_sobol_free(g);
       return status;
     }},
    {"halton",
     [](int dim, char *err, std::size_t len) {
       ptseq_halton_t *g = nullptr;
       const int status = ptseq_halton_new(&g, dim, nullptr, nullptr, nullptr, err, len);
       ptseq_halton_free(g);
       return status;
     }},
    {"reverse halton",
     [](int dim, char *err, std::size_t len) {
       ptseq_reverse_halton_t *g = nullptr;
       const int status = ptseq_reverse_halton_new(&g, dim, nullptr, err, len);
       ptseq_reverse_halton_free(g);
       return status;
     }},
    {"niederreiter",
     [](int dim, char *err, std::size_t len) {
       ptseq_niederreiter_t *g = nullptr;
       const int status = ptseq_niederreiter_new(&g, dim, 2, 0, nullptr, nullptr, err, len);
       ptseq_niederreiter_free(g);
       return status;
     }},
};

TEST(Handles, HugeDimensionWithDefaultsIsRefusedWithItsReason) {
  for (const huge_case &c : HUGE_CASES) {
    char err[512] = "untouched";
    EXPECT_EQ(c.make(INT_MAX, err, sizeof err), PTSEQ_ERROR) << c.generator << ": " << err;
    EXPECT_NE(std::string(err), "untouched") << c.generator;
    EXPECT_NE(std::string(err), "") << c.generator;
  }
}

// Faure takes every int dimension, in the smallest prime base at least it,
// without allocating for the dimensions; a scrambling whose matrices cannot
// be had is refused up front.
TEST(Handles, FaureTakesTheLargestDimensionAndRefusesItsScramblingUpFront) {
  char err[512] = "untouched";
  ptseq_faure_t *g = nullptr;
  ASSERT_EQ(ptseq_faure_new(&g, INT_MAX, 0, err, sizeof err), PTSEQ_OK) << err;
  EXPECT_EQ(ptseq_faure_base(g), INT_MAX);
  EXPECT_EQ(ptseq_faure_scramble(g, 1, err, sizeof err), PTSEQ_NO_MEMORY);
  EXPECT_NE(std::string(err), "untouched");
  ptseq_faure_free(g);
}

// Halton's default bases go past the 1600 primes of the module's table: a
// zero base takes the (d + 1)-th prime at any dimension, and only a
// dimension whose primes would leave the int range is refused, at once.
TEST(Handles, HaltonDefaultBasesGoPastThePrimeTable) {
  char err[512] = "";
  ptseq_halton_t *g = nullptr;
  ASSERT_EQ(ptseq_halton_new(&g, INT_MAX, nullptr, nullptr, nullptr, err, sizeof err), PTSEQ_ERROR);
  EXPECT_STREQ(
      err,
      "dim must be at most 105097565 with the default bases, the primes below 2^31 (got 2147483647); "
      "give bases for more");
  const std::vector<int> zeros(1601, 0);
  ASSERT_EQ(ptseq_halton_new(&g, 1601, zeros.data(), nullptr, nullptr, err, sizeof err), PTSEQ_OK) << err;
  std::vector<int> bases(1601);
  ptseq_halton_bases(g, bases.data());
  EXPECT_EQ(bases[1599], 13499);  // the 1600th prime, the last of the module's table
  EXPECT_EQ(bases[1600], 13513);  // the 1601st
  ptseq_halton_free(g);
}

}  // namespace
