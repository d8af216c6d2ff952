// Faure objects, their C handles and the module's column draw, against the
// process-wide module and against the sequence's closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "faure/faure.h"
#include "faure/faure.hpp"
#include "faure/faure_handle.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;

namespace {

const double SENTINEL = -7.5;
const std::uint64_t U64_MAX = UINT64_MAX;
const double BELOW_ONE = std::nextafter(1.0, 0.0);

std::uint64_t power_mod(std::uint64_t b, std::uint64_t e, std::uint64_t q) {
  std::uint64_t r = 1 % q;
  b %= q;
  for (; e > 0; e >>= 1) {
    if (e & 1) r = static_cast<std::uint64_t>(static_cast<unsigned __int128>(r) * b % q);
    b = static_cast<std::uint64_t>(static_cast<unsigned __int128>(b) * b % q);
  }
  return r;
}

// C(n, k) mod q for a prime q, by Lucas' theorem: the product of the
// binomials of the base-q digits, each from factorials modulo q.
std::uint64_t binomial_mod(std::uint64_t n, std::uint64_t k, std::uint64_t q) {
  std::uint64_t result = 1;
  while (n > 0 || k > 0) {
    const std::uint64_t a = n % q, b = k % q;
    if (b > a) return 0;
    std::uint64_t num = 1, den = 1;
    for (std::uint64_t t = 0; t < b; t++) {
      num = num * ((a - t) % q) % q;
      den = den * ((t + 1) % q) % q;
    }
    result = result * num % q * power_mod(den, q - 2, q) % q;
    n /= q;
    k /= q;
  }
  return result;
}

// The Faure point of index k in a prime base q, from the closed form of the
// i-th power of the Pascal matrix: digit j of coordinate i is
//   sum over l >= j of C(l, j) i^(l - j) a_l  (mod q)
// for the base-q digits a of k. The doubles are formed as the generator
// forms them: coordinate 0 by Horner's rule from the top digit, the others
// by adding digit j times q^-(j + 1) for j = 0 up, each kept below 1.
std::vector<double> closed_form_point(int q, int dim, std::uint64_t k) {
  const std::uint64_t uq = static_cast<std::uint64_t>(q);
  std::vector<std::uint64_t> a;
  do {
    a.push_back(k % uq);
    k /= uq;
  } while (k > 0);
  const int top = static_cast<int>(a.size()) - 1;
  const double qd = q;
  std::vector<double> r(dim);
  double z = static_cast<double>(a[top]);
  for (int j = top - 1; j >= 0; j--) z = static_cast<double>(a[j]) + z / qd;
  r[0] = std::min(z / qd, BELOW_ONE);
  for (int i = 1; i < dim; i++) {
    double x = 1.0 / qd, value = 0.0;
    for (int j = 0; j <= top; j++) {
      std::uint64_t digit = 0;
      for (int l = j; l <= top; l++) {
        const std::uint64_t term = binomial_mod(l, j, uq) * power_mod(i, l - j, uq) % uq;
        digit = (digit + term * a[l]) % uq;
      }
      value = static_cast<double>(digit) * x + value;
      x = x / qd;
    }
    r[i] = std::min(value, BELOW_ONE);
  }
  return r;
}

// The module's points for seeds first, first + step, ...: n rows of dim.
std::vector<double> module_points(int dim, int base, int first, int n, int step) {
  faure_start(dim, base);
  std::vector<double> points(static_cast<size_t>(n) * dim);
  for (int p = 0; p < n; p++) {
    int seed = first + p * step;
    faure(&seed, points.data() + static_cast<size_t>(p) * dim);
  }
  faure_stop();
  return points;
}

// The text of the object's refusal of one point at the handle's index.
std::string ptseq_test_range_text(const ptseq_faure_t *h) {
  ptseq::faure g(ptseq_faure_dim(h), ptseq_faure_base(h));
  g.seek(ptseq_faure_index(h));
  std::vector<double> point(static_cast<size_t>(g.dim()));
  try {
    g.draw(1, point.data());
  } catch (const ptseq::error &e) {
    return e.what();
  }
  return "no refusal";
}

class FaureObject : public ::testing::Test {
 protected:
  void SetUp() override {
    if (faure_isstart()) faure_stop();
  }
  void TearDown() override {
    if (faure_isstart()) faure_stop();
  }
  channel_capture capture;
};

TEST_F(FaureObject, DrawsTheModulePointsInBothLayoutsWithAnyLeap) {
  struct {
    int dim, base, first, n, leap;
  } cases[] = {
      {1, 0, 0, 40, 0},      {2, 0, 0, 70, 0},       {2, 0, 1000, 50, 3},      {3, 0, 75, 20, 0},
      {6, 7, 340, 30, 0},    {10, 0, 0, 300, 0},     {10, 0, 1320, 40, 0},     {40, 0, 1670, 30, 0},
      {40, 0, 0, 25, 6},     {4, 7, 60, 20, 0},      {5, 46337, 46330, 20, 0}, {2, 2, (1 << 30) - 40, 40, 0},
      {17, 0, 83500, 17, 1}, {100, 0, 10190, 30, 0},
  };
  for (auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base) + " from " +
                             std::to_string(c.first) + " leap " + std::to_string(c.leap);
    const std::vector<double> expected = module_points(c.dim, c.base, c.first, c.n, c.leap + 1);
    ASSERT_TRUE(capture.errors().empty()) << name;
    ptseq::faure g(c.dim, c.base);
    g.seek(c.first);
    std::vector<double> rows(expected.size() + 1, SENTINEL);
    g.draw(c.n, rows.data(), ptseq::layout::rows, c.leap);
    EXPECT_EQ(g.index(), static_cast<std::uint64_t>(c.first) + static_cast<std::uint64_t>(c.n) * (c.leap + 1))
        << name;
    g.seek(c.first);
    std::vector<double> columns(expected.size() + 1, SENTINEL);
    g.draw(c.n, columns.data(), ptseq::layout::columns, c.leap);
    for (int p = 0; p < c.n; p++) {
      for (int i = 0; i < c.dim; i++) {
        const double want = expected[static_cast<size_t>(p) * c.dim + i];
        ASSERT_EQ(rows[static_cast<size_t>(p) * c.dim + i], want) << name << " point " << p << " coord " << i;
        ASSERT_EQ(columns[p + static_cast<size_t>(i) * c.n], want)
            << name << " point " << p << " coord " << i;
      }
    }
    EXPECT_EQ(rows.back(), SENTINEL) << name;
    EXPECT_EQ(columns.back(), SENTINEL) << name;
  }
}

TEST_F(FaureObject, InterleavedObjectsKeepTheirOwnPositions) {
  ptseq::faure a(3), b(12, 13);
  std::vector<double> pa(3 * 5), pb(12 * 4);
  std::vector<double> all_a, all_b;
  for (int round = 0; round < 6; round++) {
    a.draw(5, pa.data());
    b.draw(4, pb.data(), ptseq::layout::rows, 1);
    all_a.insert(all_a.end(), pa.begin(), pa.end());
    all_b.insert(all_b.end(), pb.begin(), pb.end());
  }
  EXPECT_EQ(all_a, module_points(3, 0, 0, 30, 1));
  EXPECT_EQ(all_b, module_points(12, 13, 0, 24, 2));
}

TEST_F(FaureObject, FarIndicesFollowTheClosedForm) {
  const std::uint64_t two40 = std::uint64_t{1} << 40;
  struct {
    int dim, base;
    std::uint64_t first;
    int n, leap;
  } cases[] = {
      {2, 2, two40 + 12345, 5, 0},
      {3, 3, 12157665459056928801ull - 3, 6, 0},  // 3^40: a carry into a new top digit
      {7, 7, two40 * 1000 + 1, 4, 2},
      {40, 41, two40 + 7, 5, 0},
      {40, 41, 3 * two40, 1, 0},
      {9, 11, U64_MAX - 5, 4, 0},  // up to the last index
      {5, 1009, (std::uint64_t{1} << 50) - 2, 3, 0},
      {3, 2147483647, U64_MAX - 3, 2, 0},
      {1, 2, U64_MAX - 4, 3, 0},
  };
  for (auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base) + " from " +
                             std::to_string(c.first);
    ptseq::faure g(c.dim, c.base);
    g.seek(c.first);
    std::vector<double> points(static_cast<size_t>(c.n) * c.dim);
    g.draw(c.n, points.data(), ptseq::layout::rows, c.leap);
    for (int p = 0; p < c.n; p++) {
      const std::vector<double> want =
          closed_form_point(c.base, c.dim, c.first + static_cast<std::uint64_t>(p) * (c.leap + 1));
      for (int i = 0; i < c.dim; i++)
        EXPECT_EQ(points[static_cast<size_t>(p) * c.dim + i], want[i])
            << name << " point " << p << " coord " << i;
    }
  }
}

// A run of consecutive points steps from block to block of index digit 0
// and finishes each sum from its low digits and the digits above them; the
// point-by-point draw sums every digit of every point anew. Both give the
// same bytes: from small indices to the last one, across carries into a
// new top digit, where the summing switches its method mid-run, and in base
// 2 past 2^53, where terms fall halfway between two doubles.
TEST_F(FaureObject, RunsGiveThePointByPointBytesFromEveryIndex) {
  struct {
    int dim, base;
    std::uint64_t first;
    int n;
  } cases[] = {
      {2, 2, 0, 5000},
      {2, 2, (std::uint64_t{1} << 53) - 2000, 4000},  // words up to 2^53, sums past it
      {2, 2, (std::uint64_t{1} << 54) + 3, 4000},
      {2, 2, U64_MAX - 4001, 4000},
      {3, 3, 50031545098999707ull - 500, 1500},    // 3^35
      {4, 5, 476837158203125ull - 1000, 2000},     // 5^21
      {8, 11, 1771561 - 1000, 3000},               // 11^6: the summing switches
      {4, 5, 78125 - 300, 600},                    // 5^7: the summing switches
      {100, 101, 10510100501ull - 200, 400},       // 101^5: rows point by point, switching
      {10, 11, 4177248169415651ull - 1500, 3000},  // 11^15
      {40, 41, std::uint64_t{1} << 50, 2000},
      {5, 46337, 2147117569ull - 20, 60},  // 46337^2
      {3, 2147483647, std::uint64_t{1} << 62, 40},
      // Blocks over index digits 0 and 1: from index 0 (the top digit
      // moving to 1, then 2), from inside a row, from a row other than the
      // first, with a part row at the end, and too short for a whole row.
      {4, 5, 0, 700},
      {3, 3, 0, 100},
      {6, 13, 0, 2000},
      {4, 5, 5 * 5 * 5 * 7 + 3, 611},
      {8, 11, 11 * 11 * 11 + 11 * 4, 1000},
      {4, 5, 5 * 5 * 9 + 5, 4},
      {12, 13, (std::uint64_t{1} << 40) + 7, 3000},  // with the tail
      {5, 251, 251ull * 251 * 251 - 251 * 3, 2000},
      {5, 257, 257ull * 257 * 3 - 200, 600},  // digit 1 in the tail: no rows
      {4, 5, 152587890625ull - 300, 600},     // 5^16: the blocks' summing switches
      {3, 3, 387420489 - 500, 1000},          // 3^18: the blocks' summing switches
  };
  for (auto &c : cases) {
    ptseq::faure g(c.dim, c.base);
    for (ptseq::layout order : {ptseq::layout::rows, ptseq::layout::columns}) {
      const bool rows = order == ptseq::layout::rows;
      const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base) + " from " +
                               std::to_string(c.first) + (rows ? " rows" : " columns");
      g.seek(c.first);
      std::vector<double> run(static_cast<size_t>(c.n) * c.dim);
      g.draw(c.n, run.data(), order);
      std::vector<double> single(c.dim);
      for (int p = 0; p < c.n; p++) {
        g.seek(c.first + static_cast<std::uint64_t>(p));
        g.draw(1, single.data());
        for (int i = 0; i < c.dim; i++) {
          const double got =
              rows ? run[static_cast<size_t>(p) * c.dim + i] : run[p + static_cast<size_t>(i) * c.n];
          ASSERT_EQ(got, single[i]) << name << " point " << p << " coord " << i;
        }
      }
    }
  }
}

TEST_F(FaureObject, TheModuleKeepsItsStartTextsWhereTheObjectsRefuseInTheirOwn) {
  struct {
    int dim, base;
    std::string text;
  } cases[] = {
      {0, 0,
       "faure - faure_start - Fatal Error\n  The spatial dimension DIM_NUM is lower than 1.\n"
       "  But this input value is DIM_NUM = 0\n"},
      {-3, 5,
       "faure - faure_start - Fatal Error\n  The spatial dimension DIM_NUM is lower than 1.\n"
       "  But this input value is DIM_NUM = -3\n"},
      {3, -2, "faure - faure_baseset - Error!\n  New base -2 is negative.\n"},
      {13500, 0, "faure - FAURE - Error!\n  PRIME_GE failed.\n"},
      {2, 1, "faure - FAURE - Error!\n  Base 1 is lower than 2.\n"},
  };
  for (auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " base " + std::to_string(c.base);
    // The module reports its text (base 1 only when it draws).
    faure_start(c.dim, c.base);
    if (c.base == 1) {
      int seed = 0;
      double r[2];
      faure(&seed, r);
    }
    EXPECT_EQ(capture.last_error(), c.text) << name;
    faure_stop();
    capture.clear();
    // The object refuses all but the dimension past the module's prime
    // table with a text of its own.
    if (c.base == 0 && c.dim > 0) {
      EXPECT_GE(ptseq::faure(c.dim, c.base).base(), c.dim) << name;
      continue;
    }
    try {
      ptseq::faure g(c.dim, c.base);
      ADD_FAILURE() << name << " was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_NE(std::string(e.what()), c.text) << name;
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << name;
    }
  }
  EXPECT_TRUE(capture.errors().empty());
}

// The range rule: a draw is accepted when its last point, index + (n - 1) *
// (1 + leap), is at most the last index 2^64 - 2; the index then moves past
// it by n * (1 + leap), or to the end 2^64 - 1 when that is further.
TEST_F(FaureObject, DrawsPastTheLastIndexWriteNothing) {
  const std::uint64_t LAST = U64_MAX - 1, END = U64_MAX;
  struct {
    std::uint64_t index, n, leap;
    bool fits;
    std::uint64_t after;
  } cases[] = {
      {LAST, 1, 0, true, END},
      {END, 1, 0, false, 0},
      {LAST - 4, 5, 0, true, END},
      {LAST - 4, 6, 0, false, 0},
      {0, 2, LAST - 1, true, END},
      {0, 2, LAST, false, 0},
      {0, 2, U64_MAX / 2 - 2, true, LAST - 2},
      {1, 2, U64_MAX / 2 - 2, true, LAST - 1},
      {0, 3, U64_MAX / 2 - 2, true, END},
      {0, 3, U64_MAX / 2, false, 0},
      {5, 1, U64_MAX - 6, true, END},
      {5, 1, U64_MAX, true, END},
      {LAST - 11, 2, 10, true, END},
      {LAST - 10, 2, 10, false, 0},
      {1, U64_MAX, 0, false, 0},
      {END, 0, U64_MAX, true, END},
  };
  for (auto &c : cases) {
    const std::string name =
        "index " + std::to_string(c.index) + " n " + std::to_string(c.n) + " leap " + std::to_string(c.leap);
    ptseq::faure g(3);
    g.seek(c.index);
    std::vector<double> out(3 * 6, SENTINEL);
    if (c.fits) {
      g.draw(c.n, out.data(), ptseq::layout::rows, c.leap);
      EXPECT_EQ(g.index(), c.after) << name;
      if (c.n == 0) continue;
      // The first point drawn is the one of its index.
      ptseq::faure one(3);
      one.seek(c.index);
      std::vector<double> first(3, SENTINEL);
      one.draw(1, first.data());
      EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 3), first) << name;
      continue;
    }
    try {
      g.draw(c.n, out.data(), ptseq::layout::columns, c.leap);
      ADD_FAILURE() << name << " was drawn";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::out_of_range) << name;
      EXPECT_EQ(e.parameter(), "n") << name;
      EXPECT_NE(std::string(e.what()).find(std::to_string(LAST)), std::string::npos)
          << name << ": " << e.what();
    }
    EXPECT_EQ(g.index(), c.index) << name;
    for (double v : out) EXPECT_EQ(v, SENTINEL) << name;
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(FaureObject, CopiesDrawOnFromTheSamePlace) {
  ptseq::faure a(5);
  std::vector<double> first(5 * 8), second(5 * 8);
  a.draw(8, first.data());
  ptseq::faure b = a;
  a.draw(8, first.data());
  b.draw(8, second.data());
  EXPECT_EQ(first, second);
  b.reset();
  EXPECT_EQ(b.index(), 0u);
  EXPECT_EQ(a.index(), 16u);
}

TEST_F(FaureObject, ObjectsInThreadsDrawWhatTheyDrawSerially) {
  struct job {
    int dim;
    bool scrambled;
    std::vector<double> points;
  };
  auto run = [](job &j) {
    ptseq::faure g(j.dim);
    if (j.scrambled) g.scramble(static_cast<std::uint64_t>(j.dim));
    g.seek(static_cast<std::uint64_t>(j.dim) * 1000);
    std::vector<double> block(static_cast<size_t>(j.dim) * 50);
    for (int round = 0; round < 20; round++) {
      g.draw(50, block.data(), round % 2 ? ptseq::layout::columns : ptseq::layout::rows, round % 3);
      j.points.insert(j.points.end(), block.begin(), block.end());
    }
  };
  std::vector<job> serial, parallel;
  for (int dim : {1, 2, 5, 13, 40, 100})
    for (bool scrambled : {false, true}) {
      serial.push_back({dim, scrambled, {}});
      parallel.push_back({dim, scrambled, {}});
    }
  for (job &j : serial) run(j);
  std::vector<std::thread> threads;
  for (job &j : parallel) threads.emplace_back(run, std::ref(j));
  for (std::thread &t : threads) t.join();
  for (size_t t = 0; t < serial.size(); t++)
    EXPECT_EQ(parallel[t].points, serial[t].points)
        << "dim " << serial[t].dim << " scrambled " << serial[t].scrambled;
}

TEST_F(FaureObject, HandlesDrawAsTheObjectsAndReportThroughTheirStatus) {
  char err[256] = "untouched";
  ptseq_faure_t *h = nullptr;
  ASSERT_EQ(ptseq_faure_new(&h, 0, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(h, nullptr);
  EXPECT_STREQ(err, "dim must be at least 1 (got 0)");
  // A short buffer gets the start of the text, zero-terminated.
  char small[8];
  EXPECT_EQ(ptseq_faure_new(&h, 2, 4, small, sizeof small), PTSEQ_ERROR);
  EXPECT_STREQ(small, "base mu");
  EXPECT_EQ(ptseq_faure_new(nullptr, 2, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_STREQ(err, "ptseq_faure_new: the output pointer is null.\n");

  ASSERT_EQ(ptseq_faure_new(&h, 4, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_faure_dim(h), 4);
  EXPECT_EQ(ptseq_faure_base(h), 5);
  ASSERT_EQ(ptseq_faure_seek(h, 620, err, sizeof err), PTSEQ_OK);
  std::vector<double> rows(4 * 9), columns(4 * 9);
  ASSERT_EQ(ptseq_faure_next(h, 9, rows.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(ptseq_faure_index(h), 629u);
  ASSERT_EQ(ptseq_faure_seek(h, 620, nullptr, 0), PTSEQ_OK);
  ASSERT_EQ(ptseq_faure_next(h, 9, columns.data(), PTSEQ_COLUMNS, 0, nullptr, 0), PTSEQ_OK);
  ptseq::faure g(4);
  g.seek(620);
  std::vector<double> expected(4 * 9);
  g.draw(9, expected.data());
  EXPECT_EQ(rows, expected);
  for (int p = 0; p < 9; p++)
    for (int i = 0; i < 4; i++) EXPECT_EQ(columns[p + i * 9], expected[p * 4 + i]) << p << " " << i;

  struct {
    std::string name;
    int status;
    std::string text;
  } refused[3];
  std::vector<double> untouched(8, SENTINEL);
  refused[0] = {"layout", ptseq_faure_next(h, 2, untouched.data(), 2, 0, err, sizeof err), err};
  refused[1] = {"null buffer", ptseq_faure_next(h, 2, nullptr, PTSEQ_ROWS, 0, err, sizeof err), err};
  ptseq_faure_seek(h, U64_MAX, nullptr, 0);
  refused[2] = {"range", ptseq_faure_next(h, 1, untouched.data(), PTSEQ_ROWS, 0, err, sizeof err), err};
  // The range text is the object's: it names the index and the last index.
  const struct {
    int status;
    std::string text;
  } expected_refusals[3] = {
      {PTSEQ_ERROR, "ptseq_faure_next: layout 2 is neither PTSEQ_ROWS nor PTSEQ_COLUMNS.\n"},
      {PTSEQ_ERROR, "ptseq_faure_next: the output buffer is null.\n"},
      {PTSEQ_OUT_OF_RANGE, ptseq_test_range_text(h)}};
  for (int t = 0; t < 3; t++) {
    EXPECT_EQ(refused[t].status, expected_refusals[t].status) << refused[t].name;
    EXPECT_EQ(refused[t].text, expected_refusals[t].text) << refused[t].name;
  }
  EXPECT_NE(refused[2].text.find("18446744073709551614"), std::string::npos) << refused[2].text;
  for (double v : untouched) EXPECT_EQ(v, SENTINEL);
  EXPECT_EQ(ptseq_faure_index(h), U64_MAX);
  EXPECT_EQ(ptseq_faure_next(h, 0, nullptr, PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK);

  EXPECT_EQ(ptseq_faure_next(nullptr, 1, rows.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_STREQ(err, "ptseq_faure_next: the generator handle is null.\n");
  EXPECT_EQ(ptseq_faure_seek(nullptr, 0, err, sizeof err), PTSEQ_ERROR);
  EXPECT_EQ(ptseq_faure_index(nullptr), 0u);
  EXPECT_EQ(ptseq_faure_dim(nullptr), 0);
  ptseq_faure_free(h);
  ptseq_faure_free(nullptr);
  EXPECT_TRUE(capture.errors().empty());
}

// The largest power of q not above INT_MAX.
int64_t largest_power(int q) {
  int64_t p = q;
  while (p * q <= INT_MAX) p *= q;
  return p;
}

// faure_columns against n calls of faure, each followed by adding the leap;
// the loop stops at the first error as faure_columns does.
struct column_run {
  std::vector<double> points;  // n rows of dim, SENTINEL where not drawn
  int seed;
  std::vector<std::string> errors;
};

column_run per_point_loop(channel_capture &capture, int dim, int seed, int n, int leap) {
  column_run run{std::vector<double>(static_cast<size_t>(n) * dim, SENTINEL), seed, {}};
  capture.clear();
  std::vector<double> point(dim);
  std::string overflow;
  for (int p = 0; p < n; p++) {
    faure(&run.seed, point.data());
    if (!capture.errors().empty()) break;
    for (int i = 0; i < dim; i++) run.points[static_cast<size_t>(p) * dim + i] = point[i];
    if (leap > 0) {
      const int64_t next = int64_t{run.seed} + leap;
      if (next > INT_MAX) {
        // Past the 32-bit range the seed cannot be handed back.
        overflow = "faure - FAURE - Error!\n  Seed " + std::to_string(next) + " is too large for base " +
                   std::to_string(faure_baseget()) + ": it must be below " +
                   std::to_string(largest_power(faure_baseget())) + ".\n";
        break;
      }
      run.seed = static_cast<int>(next);
    }
  }
  run.errors = capture.errors();
  if (!overflow.empty()) run.errors.push_back(overflow);
  return run;
}

TEST_F(FaureObject, ColumnDrawEqualsThePerPointLoopAndStopsAtTheFirstError) {
  struct {
    int dim, base, seed, n, leap;
  } cases[] = {
      {3, 0, 0, 50, 0},
      {3, 0, -4, 10, 0},  // a negative seed stands for 80
      {5, 0, 7, 30, 2},
      {5, 0, 7, 30, -3},                  // a negative leap counts as 0
      {2, 2, (1 << 30) - 5, 9, 0},        // stops at the seed limit
      {2, 2, (1 << 30) - 9, 9, 1},        // the limit between two leaps
      {3, 2, (1 << 30) - 9000, 9100, 0},  // many points before the limit
      {2, 2, 5, 3, INT_MAX - 10},         // a leap past the 32-bit range
      {2, 216, -1, 3, 0},                 // a negative seed the base cannot hold
      {4, 0, 12, 0, 0},
  };
  for (auto &c : cases) {
    const std::string name = "dim " + std::to_string(c.dim) + " seed " + std::to_string(c.seed) + " n " +
                             std::to_string(c.n) + " leap " + std::to_string(c.leap);
    faure_start(c.dim, c.base);
    const column_run expected = per_point_loop(capture, c.dim, c.seed, c.n, c.leap);
    capture.clear();
    int seed = c.seed;
    std::vector<double> out(static_cast<size_t>(c.n) * c.dim + 1, SENTINEL);
    faure_columns(&seed, c.n, c.leap, out.data());
    EXPECT_EQ(seed, expected.seed) << name;
    EXPECT_EQ(capture.errors(), expected.errors) << name;
    for (int p = 0; p < c.n; p++)
      for (int i = 0; i < c.dim; i++)
        EXPECT_EQ(out[p + static_cast<size_t>(i) * c.n], expected.points[static_cast<size_t>(p) * c.dim + i])
            << name << " point " << p << " coord " << i;
    EXPECT_EQ(out.back(), SENTINEL) << name;
    faure_stop();
  }
}

TEST_F(FaureObject, ColumnDrawRefusesAsTheDraw) {
  double out[4] = {SENTINEL, SENTINEL, SENTINEL, SENTINEL};
  int seed = 3;
  faure_columns(&seed, 2, 0, out);
  EXPECT_EQ(capture.last_error(), "faure - FAURE - Error!\n  Startup is not done.\n");
  capture.clear();
  faure_start(0, 0);
  capture.clear();
  faure_columns(&seed, 2, 0, out);
  EXPECT_EQ(capture.last_error(),
            "faure - FAURE - Error!\n  Startup failed; stop the generator and start it again.\n");
  faure_stop();
  capture.clear();
  faure_start(2, 1);
  faure_columns(&seed, 2, 0, out);
  EXPECT_EQ(capture.last_error(), "faure - FAURE - Error!\n  Base 1 is lower than 2.\n");
  EXPECT_EQ(seed, 3);
  for (double v : out) EXPECT_EQ(v, SENTINEL);
}

}  // namespace
