// The whole tkrg-a-ap5 table: Property A at 50000 dimensions (a 50000 x
// 50000 GF(2) rank, some 300 MB and tens of seconds) and Property A' on every
// block of five adjacent dimensions. Too long for every run: registered, with
// the label long, by -DPTSEQ_LONG_TESTS=ON.
#include <gtest/gtest.h>

#include "sobol/sobol.hpp"
#include "sobol_property_a.h"

namespace {

const ptseq::sobol_table TKRG = ptseq::sobol_table::tkrg_a_ap5;

TEST(SobolTkrgLong, PropertyAAt50000Dimensions) {
  const int dims = ptseq::SOBOL_TKRG_DIM_MAX;
  sobol_property_a::matrix bits = sobol_property_a::leading_bit_matrix(TKRG, dims);
  EXPECT_EQ(sobol_property_a::rank_of(bits.get()), dims);
}

TEST(SobolTkrgLong, PropertyAPrimeOnEveryBlockOfFive) {
  for (int first = 1; first + 4 <= ptseq::SOBOL_TKRG_DIM_MAX; first++)
    ASSERT_EQ(sobol_property_a::block_of_five_rank(TKRG, first), 10) << "block from dimension " << first;
}

}  // namespace
