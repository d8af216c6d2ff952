// Distinct generator objects used from several threads at once give the
// same points as the same draws made one after the other in one thread.
// Objects are made inside the threads, so that the first use of any shared
// table happens in several threads at the same time.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ptseq.h"
#include "ptseq.hpp"

namespace {

// A generator's work: make an object, draw in chunks of varying size and
// layout with leaps and a seek, and return every coordinate drawn.
using work = std::function<std::vector<double>()>;

template <typename generator>
std::vector<double> draw_all(generator &g, int dim) {
  std::vector<double> all;
  std::vector<double> chunk;
  std::uint64_t n = 1;
  for (int round = 0; round < 12; round++) {
    chunk.assign(n * static_cast<std::uint64_t>(dim), -1.0);
    const ptseq::layout order = round % 2 == 0 ? ptseq::layout::rows : ptseq::layout::columns;
    g.draw(n, chunk.data(), order, static_cast<std::uint64_t>(round % 3));
    all.insert(all.end(), chunk.begin(), chunk.end());
    if (round == 6) g.seek(1000 + g.index());
    n = n * 2 + 1;
  }
  return all;
}

// Work for the five generators; `variant` varies the parameters.
std::vector<work> generator_work(int variant) {
  const int dim = 2 + variant % 9;
  return {
      [=] {
        ptseq::sobol g(dim * 5);
        return draw_all(g, dim * 5);
      },
      [=] {
        ptseq::halton g(dim);
        return draw_all(g, dim);
      },
      [=] {
        ptseq::reverse_halton g(dim + 1);
        return draw_all(g, dim + 1);
      },
      [=] {
        ptseq::faure g(dim);
        return draw_all(g, dim);
      },
      [=] {
        const int bases[] = {2, 3, 4, 7, 9, 49};
        ptseq::niederreiter g(dim, bases[variant % 6]);
        g.seek(static_cast<std::uint64_t>(variant));
        return draw_all(g, dim);
      },
  };
}

// Runs every piece of work once in parallel threads (threads of them at a
// time, each taking every threads-th piece) and once serially.
void expect_parallel_equals_serial(const std::vector<work> &pieces, unsigned threads) {
  std::vector<std::vector<double>> parallel(pieces.size());
  std::vector<std::string> failures(pieces.size());
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; t++) {
    pool.emplace_back([&, t] {
      for (std::size_t i = t; i < pieces.size(); i += threads) {
        try {
          parallel[i] = pieces[i]();
        } catch (const std::exception &e) {
          failures[i] = e.what();
        }
      }
    });
  }
  for (std::thread &thread : pool) thread.join();
  for (std::size_t i = 0; i < pieces.size(); i++) {
    ASSERT_EQ(failures[i], "") << "work " << i;
    const std::vector<double> serial = pieces[i]();
    ASSERT_FALSE(serial.empty()) << "work " << i;
    EXPECT_EQ(parallel[i], serial) << "work " << i;
  }
}

TEST(ObjectsInThreads, FiveGeneratorsInParallelEqualTheSerialDraws) {
  const std::vector<work> pieces = generator_work(3);
  expect_parallel_equals_serial(pieces, static_cast<unsigned>(pieces.size()));
}

// Many objects of every generator, more of them than threads.
TEST(ObjectsInThreads, ManyObjectsInManyThreadsEqualTheSerialDraws) {
  std::vector<work> pieces;
  for (int variant = 0; variant < 12; variant++) {
    for (work &w : generator_work(variant)) pieces.push_back(std::move(w));
  }
  expect_parallel_equals_serial(pieces, 8);
}

}  // namespace
