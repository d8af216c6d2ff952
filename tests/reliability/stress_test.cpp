// Many objects in many threads against the same draws made serially, in
// the ways objects share state: copies of one object that has drawn (they
// share its tables and, for the Halton objects, its kept digits), scrambled
// objects and the 2008 Sobol table first used in several threads at once,
// and objects drawing while the process-wide modules start and stop in
// other bases (the process-wide current field changes under them).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "faure/faure.hpp"
#include "halton/halton.h"
#include "halton/halton.hpp"
#include "halton/reversehalton.hpp"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter.hpp"
#include "sobol/sobol.hpp"
#include "tests/niederreiter/nied_files.h"
#include "tests/support/channel_capture.h"

namespace {

constexpr unsigned THREADS = 8;

// Draws of growing size that go on from one another, in both layouts and
// with leaps, then a seek and more; every coordinate drawn, in order.
template <typename generator>
std::vector<double> draw_pattern(generator &g) {
  const std::size_t dim = static_cast<std::size_t>(g.dim());
  std::vector<double> all, chunk;
  std::uint64_t n = 3;
  for (int round = 0; round < 10; round++) {
    chunk.assign(n * dim, -1.0);
    const std::uint64_t leap = round < 5 ? 0 : static_cast<std::uint64_t>(round % 3);
    g.draw(n, chunk.data(), round % 2 == 0 ? ptseq::layout::rows : ptseq::layout::columns, leap);
    all.insert(all.end(), chunk.begin(), chunk.end());
    if (round == 7) g.seek(g.index() + 12345);
    n = n * 2 + 1;
  }
  return all;
}

using work = std::function<std::vector<double>()>;

// Runs every piece of work in THREADS threads at once, then each again in
// this thread, and expects the same coordinates.
void expect_threads_equal_serial(const std::vector<work> &pieces,
                                 const std::function<void()> &meanwhile = {}) {
  std::vector<std::vector<double>> parallel(pieces.size());
  std::vector<std::string> failures(pieces.size());
  std::atomic<bool> done{false};
  std::thread other;
  if (meanwhile) {
    other = std::thread([&] {
      while (!done.load()) meanwhile();
    });
  }
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < THREADS; t++) {
    pool.emplace_back([&, t] {
      for (std::size_t i = t; i < pieces.size(); i += THREADS) {
        try {
          parallel[i] = pieces[i]();
        } catch (const std::exception &e) {
          failures[i] = e.what();
        }
      }
    });
  }
  for (std::thread &thread : pool) thread.join();
  done = true;
  if (other.joinable()) other.join();
  for (std::size_t i = 0; i < pieces.size(); i++) {
    ASSERT_EQ(failures[i], "") << "work " << i;
    const std::vector<double> serial = pieces[i]();
    ASSERT_FALSE(serial.empty()) << "work " << i;
    EXPECT_EQ(parallel[i], serial) << "work " << i;
  }
}

// Work on copies of one object that has drawn already: each piece copies it
// (in its own thread) and draws on.
template <typename generator>
void add_copies(std::vector<work> &pieces, generator original, int copies) {
  draw_pattern(original);
  auto shared = std::make_shared<const generator>(std::move(original));
  for (int c = 0; c < copies; c++) {
    pieces.push_back([shared] {
      generator copy = *shared;
      return draw_pattern(copy);
    });
  }
}

}  // namespace

TEST(Stress, CopiesOfOneObjectDrawOnInManyThreads) {
  std::vector<work> pieces;
  add_copies(pieces, ptseq::halton(5), 6);
  add_copies(pieces, ptseq::halton(3, {2, 3, 1613}, {7, 0, 99}, {1, 5, 2}), 6);
  add_copies(pieces, ptseq::reverse_halton(4), 6);
  add_copies(pieces, ptseq::sobol(20), 4);
  add_copies(pieces, ptseq::sobol(9, ptseq::sobol_table::joe_kuo_2003, 62), 4);
  add_copies(pieces, ptseq::faure(5), 4);
  ptseq::niederreiter nied(6, 9);
  nied.seek(77);
  add_copies(pieces, nied, 4);
  ptseq::halton scrambled(4);
  scrambled.scramble(31);
  add_copies(pieces, scrambled, 6);
  expect_threads_equal_serial(pieces);
}

// Objects made in the threads, so the first use of a lazily made table (the
// 2008 Sobol table, the field of a base) and every scrambling happen in
// several threads at once.
TEST(Stress, ScrambledObjectsAndLazyTablesMadeInManyThreads) {
  std::vector<work> pieces;
  for (int variant = 0; variant < 6; variant++) {
    const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(variant);
    const int dim = 2 + variant;
    pieces.push_back([=] {
      ptseq::sobol g(100 + dim, ptseq::sobol_table::joe_kuo_2008);
      g.scramble(seed);
      return draw_pattern(g);
    });
    pieces.push_back([=] {
      ptseq::sobol g(dim, ptseq::sobol_table::joe_kuo_2008, 62);
      g.seek(std::uint64_t{1} << 40);
      g.scramble(seed);
      return draw_pattern(g);
    });
    pieces.push_back([=] {
      ptseq::halton g(dim);
      g.scramble(seed);
      return draw_pattern(g);
    });
    pieces.push_back([=] {
      ptseq::reverse_halton g(dim);
      return draw_pattern(g);
    });
    pieces.push_back([=] {
      ptseq::faure g(dim, 0);
      g.scramble(seed);
      return draw_pattern(g);
    });
    pieces.push_back([=] {
      const int bases[] = {8, 16, 25, 27, 32, 47};
      ptseq::niederreiter g(dim, bases[variant]);
      g.scramble(seed);
      return draw_pattern(g);
    });
  }
  expect_threads_equal_serial(pieces);
}

// Objects of the non-prime bases (whose arithmetic is a field table) and
// Halton objects draw while another thread starts and stops the
// process-wide modules in other bases, over and over.
TEST(Stress, ObjectsDrawWhileTheModulesStartAndStop) {
  nied_test::temp_dir dir;
  const std::string arith = dir.file("gfarit.txt"), plys = dir.file("gfplys.txt");
  ptseq_test::channel_capture capture;
  ASSERT_EQ(ptseq::gfarit(arith.c_str()), 1);
  ASSERT_EQ(ptseq::gfplys(arith.c_str(), plys.c_str()), 1);
  std::vector<work> pieces;
  for (int variant = 0; variant < 16; variant++) {
    const int bases[] = {4, 9, 16, 49};
    const int base = bases[variant % 4];
    pieces.push_back([=] {
      ptseq::niederreiter g(3 + variant % 5, base);
      g.seek(static_cast<std::uint64_t>(variant));
      return draw_pattern(g);
    });
    pieces.push_back([=] {
      ptseq::halton g(2 + variant % 7);
      return draw_pattern(g);
    });
  }
  int round = 0;
  const int module_bases[] = {8, 25, 27, 32, 3};
  const int halton_bases[] = {5, 7, 11};
  const int seeds[] = {0, 0, 0}, leaps[] = {1, 1, 1};
  expect_threads_equal_serial(pieces, [&] {
    niederreiter_start(4, module_bases[round++ % 5], 0, arith.c_str(), plys.c_str(), false);
    double point[4];
    niederreiter(point);
    niederreiter_stop();
    halton_start(3, halton_bases, seeds, leaps);
    halton(round, point);
    halton_stop();
  });
  EXPECT_EQ(capture.errors(), std::vector<std::string>{});
  EXPECT_GT(round, 0);
}
