// Loops of draws that go on where the last one ended, which step the kept
// run on instead of starting it again from the index's digits: every point
// against the point-by-point draw of a fresh object at its index, through
// one-point draws, column draws, leaps, seeks, copies, scrambling and the
// blocks and point-by-point rows that draws of each size take.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "faure/faure.hpp"

namespace {

struct step {
  std::uint64_t n;
  ptseq::layout order = ptseq::layout::rows;
  std::uint64_t leap = 0;
  bool copy = false;
  std::uint64_t seek = UINT64_MAX;  // none
  bool scramble = false;
};

// Point index of a fresh object (no run kept: made on its own).
std::vector<double> single_point(int dim, int base, std::uint64_t index, bool scrambled) {
  ptseq::faure g(dim, base);
  if (scrambled) g.scramble(11);
  g.seek(index);
  std::vector<double> point(static_cast<std::size_t>(dim));
  g.draw(1, point.data());
  return point;
}

TEST(FaureShortDraws, DrawsThatGoOnGiveThePointByPointBytes) {
  using ptseq::layout;
  const std::vector<step> loop = {
      {4},
      {4},
      {1},
      {1},
      {16},
      {40},
      {4, layout::rows, 0, true},
      {129},
      {3, layout::columns},
      {20, layout::columns},
      {1},
      {2, layout::rows, 3},
      {4},
      {5, layout::rows, 0, false, 7},
      {1, layout::rows, 0, false, 8},
      {30},
      {3, layout::rows, 0, false, UINT64_MAX, true},
      {4},
      {1},
  };
  const struct {
    int dim, base;
    std::uint64_t first;
  } cases[] = {
      {70, 71, 0},
      {70, 71, 71 * 71 - 60},              // carries into a new top digit
      {100, 101, 10510100501ull - 150},    // 101^5: the tail comes in
      {5, 7, 0},                           // blocks over index digits 0 and 1
      {3, 3, 0},                           // rows of three points
      {4, 5, 3000},                        // rows of five points
      {12, 13, (std::uint64_t{1} << 40)},  // with the tail
      {2, 2, 0},                           // base 2: packed digits
      {66, 67, UINT64_MAX - 600},          // up to the end of the range
      {512, 521, 0},                       // rows 4 KB apart: the block sizes go point by point
  };
  for (const auto &c : cases) {
    ptseq::faure g(c.dim, c.base);
    g.seek(c.first);
    bool scrambled = false;
    for (std::size_t s = 0; s < loop.size(); s++) {
      const step &t = loop[s];
      if (t.seek != UINT64_MAX) g.seek(c.first + t.seek);
      if (t.copy) g = ptseq::faure(g);
      if (t.scramble) {
        g.scramble(11);
        scrambled = true;
      }
      const std::uint64_t first = g.index();
      if (first > g.index_max() - t.n * (t.leap + 1)) break;
      std::vector<double> out(t.n * static_cast<std::uint64_t>(c.dim), -1.0);
      g.draw(t.n, out.data(), t.order, t.leap);
      for (std::uint64_t j = 0; j < t.n; j++) {
        const std::uint64_t index = first + j * (t.leap + 1);
        const std::vector<double> want = single_point(c.dim, c.base, index, scrambled);
        for (int i = 0; i < c.dim; i++) {
          const std::size_t at = t.order == layout::rows ? j * c.dim + i : j + i * t.n;
          ASSERT_EQ(out[at], want[i]) << "dim " << c.dim << " base " << c.base << " from " << c.first
                                      << ": draw " << s << ", index " << index << ", coordinate " << i;
        }
      }
    }
  }
}

}  // namespace
