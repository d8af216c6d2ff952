// Loops of short row-major draws in many dimensions, which go on from one
// draw to the next over kept per-dimension state (and switch to the bulk
// cursors when a draw's shape or the size of the numbers asks for it):
// every coordinate against the digit loop written out plainly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "halton/halton.hpp"
#include "halton/reversehalton.hpp"
#include "tests/halton/plain_inverse.h"

namespace {

using halton_test::plain_inverse;

// One draw of a loop: its size, layout and leap; a seek before it, or a
// copy of the generator that draws on in its place.
struct step {
  std::uint64_t n;
  ptseq::layout order = ptseq::layout::rows;
  std::uint64_t leap = 0;
  bool copy = false;
  std::uint64_t seek = UINT64_MAX;  // none
};

// Draws the steps from g and checks every coordinate with number(d, index).
template <typename Generator, typename Number>
void check_loop(Generator g, const std::vector<int> &bases, const std::vector<step> &steps, bool mirrored,
                Number number, const std::string &name) {
  const std::size_t dims = bases.size();
  for (std::size_t s = 0; s < steps.size(); s++) {
    const step &t = steps[s];
    if (t.seek != UINT64_MAX) g.seek(t.seek);
    if (t.copy) g = Generator(g);
    const std::uint64_t first = g.index();
    std::vector<double> out(t.n * dims, -1.0);
    g.draw(t.n, out.data(), t.order, t.leap);
    for (std::uint64_t j = 0; j < t.n; j++) {
      const std::uint64_t index = first + j * (t.leap + 1);
      for (std::size_t d = 0; d < dims; d++) {
        const std::size_t at = t.order == ptseq::layout::rows ? j * dims + d : j + d * t.n;
        ASSERT_EQ(out[at], plain_inverse(number(d, index), bases[d], mirrored))
            << name << ": draw " << s << ", point " << index << ", dimension " << d << ", base " << bases[d];
      }
    }
  }
}

// Bases of every kind: with a table of low-digit sums (up to 64), without
// one, large ones, and the primes.
std::vector<int> mixed_bases(std::size_t dims) {
  const int kinds[] = {2, 3, 64, 65, 7919, 4096, 65537, 1000003, 5, 61, 0};
  std::vector<int> bases;
  for (std::size_t d = 0; d < dims; d++) bases.push_back(kinds[d % 11]);
  return bases;
}

TEST(HaltonShortDraws, LoopsOfShortRowDrawsFollowThePlainFormula) {
  using ptseq::layout;
  // Short draws, one-point ones, a copy, then draws past the short ones'
  // size, column draws, leaps and a seek.
  const std::vector<step> loop = {{4},
                                  {4},
                                  {1},
                                  {16},
                                  {16},
                                  {4, layout::rows, 0, true},
                                  {13},
                                  {16},
                                  {16},
                                  {16},
                                  {16},
                                  {16},
                                  {16},
                                  {4},
                                  {40},
                                  {17},
                                  {4},
                                  {3, layout::columns},
                                  {4},
                                  {2, layout::rows, 3},
                                  {4, layout::rows, 3},
                                  {1},
                                  {7, layout::rows, 0, false, 1000},
                                  {64},
                                  {30},
                                  {4, layout::rows, 0, true},
                                  {200},
                                  {5}};
  const struct {
    std::size_t dims;
    std::uint64_t offset, step;  // of every dimension d: offset + d, step + d % 3
  } cases[] = {
      {64, 0, 1},
      {300, 0, 1},
      // Numbers that carry into new high digits within the loop.
      {100, 4095 * 4096 - 50, 1},
      // Steps with high digits of their own.
      {70, 17, 4097},
      // Numbers that reach 2^31 - 1 within the short draws and pass it.
      {80, 2147483647 - 100, 1},
      {80, 2147483647 - 40, 2},
      // Steps with high digits that pass 2^31 within the short draws: every
      // point moves the high digits of every dimension.
      {70, 2147483647 - 4097 * 150, 4097},
  };
  for (const auto &c : cases) {
    std::vector<int> bases = mixed_bases(c.dims);
    std::vector<std::uint64_t> offsets, steps;
    for (std::size_t d = 0; d < c.dims; d++) {
      offsets.push_back(c.offset + d);
      steps.push_back(c.step + d % 3);
    }
    ptseq::halton g(static_cast<int>(c.dims), bases, offsets, steps);
    bases = g.bases();
    check_loop(
        g, bases, loop, false, [&](std::size_t d, std::uint64_t i) { return offsets[d] + i * steps[d]; },
        "halton, " + std::to_string(c.dims) + " dims from " + std::to_string(c.offset));
  }
  for (std::size_t dims : {64, 150, 1000}) {
    ptseq::reverse_halton r(static_cast<int>(dims));
    check_loop(
        r, r.bases(), loop, true, [](std::size_t, std::uint64_t i) { return i; },
        "reverse halton, " + std::to_string(dims) + " dims");
  }
  // From indices whose numbers pass 2^31 at once.
  ptseq::reverse_halton far(100);
  far.seek(std::uint64_t{1} << 40);
  check_loop(
      far, far.bases(), loop, true, [](std::size_t, std::uint64_t i) { return i; }, "reverse halton, far");
}

}  // namespace
