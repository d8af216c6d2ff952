// Our bridge against QuantLib's BrownianBridge on the same variates. QuantLib
// returns the path's increments over sqrt(dt); summed back they are the path.
#include <gtest/gtest.h>

#include <cmath>
#include <ql/methods/montecarlo/brownianbridge.hpp>
#include <vector>

#include "transform/transform.hpp"

namespace {

TEST(QuantLibBridge, SamePaths) {
  const std::vector<std::vector<double>> time_sets = {
      {1.0},
      {0.5, 1.0},
      {0.1, 0.35, 0.4, 0.9, 1.2, 2.0, 2.1},
      {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
  for (const std::vector<double> &t : time_sets) {
    const std::size_t s = t.size();
    QuantLib::BrownianBridge theirs(t);
    std::vector<double> z(s), increments(s);
    for (std::size_t i = 0; i < s; i++) z[i] = std::sin(1.0 + 3.7 * i) * 1.5;
    theirs.transform(z.begin(), z.end(), increments.begin());
    std::vector<double> ours = z;
    ptseq::brownian(t, ptseq::construction::bridge).apply_normal(ours.data(), 1);
    double w = 0.0;
    for (std::size_t i = 0; i < s; i++) {
      w += increments[i] * std::sqrt(t[i] - (i == 0 ? 0.0 : t[i - 1]));
      EXPECT_NEAR(ours[i], w, 1e-13) << "S=" << s << " point " << i;
    }
  }
}

}  // namespace
