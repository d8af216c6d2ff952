// The t-value of digital nets: the families' matrices give their drawn
// points, the rank criterion agrees with counting points in elementary
// intervals, and the known values of Sobol, Faure and Niederreiter nets.
#include "transform/t_value.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "generator/generator.hpp"

namespace {

using ptseq::digital_net;
using ptseq::generator;

struct net_case {
  std::string name;
  std::string kind;
  int dim;
  ptseq::parameter_list parameters;
  int m;
};

// Direction numbers of one's own in Joe and Kuo's format, chosen unlike the
// tables' (dimension 3's m_2 = 1, dimension 4 on x^3 + x^2 + 1), in a file
// of this process's own (ctest runs the tests in parallel).
std::string own_directions() {
  const std::string path = ::testing::TempDir() + "t_value_directions_" + std::to_string(getpid()) + ".txt";
  std::FILE *f = std::fopen(path.c_str(), "w");
  std::fputs("d s a m_i\n2 1 0 1\n3 2 1 1 1\n4 3 2 1 1 7\n5 3 1 1 3 3\n", f);
  std::fclose(f);
  return path;
}

std::string label(const net_case &c) { return c.name + " m=" + std::to_string(c.m); }

std::uint64_t power(std::uint64_t b, int e) {
  std::uint64_t p = 1;
  while (e-- > 0) p *= b;
  return p;
}

// The first b^m points of g as the integers of their leading m digits, point
// after point. A coordinate computed from its digits in floating point may
// fall a rounding below its exact value, hence the small allowance.
std::vector<std::uint64_t> leading_digits(generator g, int base, int m) {
  const std::uint64_t n = power(base, m);
  std::vector<double> x(n * g.dim());
  g.draw(n, x.data());
  const double scale = static_cast<double>(n);
  std::vector<std::uint64_t> digits(x.size());
  for (std::size_t i = 0; i < x.size(); i++)
    digits[i] = static_cast<std::uint64_t>(std::floor(x[i] * scale + 1e-9));
  return digits;
}

// GF(b) arithmetic of a net: its tables, or modulo a prime base.
std::uint64_t field_sum(const digital_net &net, std::uint64_t a, std::uint64_t b) {
  return net.sums.empty() ? (a + b) % net.base : net.sums[a * net.base + b];
}
std::uint64_t field_product(const digital_net &net, std::uint64_t a, std::uint64_t b) {
  return net.products.empty() ? a * b % net.base : net.products[a * net.base + b];
}

// The leading m digits of coordinate j of the point whose index digits
// (lowest first) are a, as an integer: C_j a over GF(b).
std::uint64_t net_point(const digital_net &net, int j, const std::vector<std::uint64_t> &a) {
  std::uint64_t value = 0;
  for (int r = 0; r < net.m; r++) {
    std::uint64_t y = 0;
    for (int c = 0; c < net.m; c++)
      y = field_sum(net, y, field_product(net, net.matrices[j][r * net.m + c], a[c]));
    value = value * net.base + y;
  }
  return value;
}

std::vector<std::uint64_t> index_digits(std::uint64_t k, int base, int m) {
  std::vector<std::uint64_t> a(m);
  for (int c = 0; c < m; c++, k /= base) a[c] = k % base;
  return a;
}

TEST(TValue, MatricesGiveTheDrawnPoints) {
  const std::vector<net_case> table = {
      {"sobol 2003", "sobol", 6, {}, 9},
      {"sobol 2008 bits 62", "sobol", 5, {{"table", "2008"}, {"bits", "62"}}, 7},
      {"sobol own directions", "sobol", 5, {{"directions", own_directions()}}, 8},
      {"niederreiter base 2", "niederreiter", 6, {}, 8},
      {"niederreiter base 3", "niederreiter", 4, {{"base", "3"}}, 5},
      {"niederreiter base 4", "niederreiter", 4, {{"base", "4"}}, 4},
      {"niederreiter base 9", "niederreiter", 3, {{"base", "9"}}, 3},
      {"faure base 3", "faure", 3, {}, 5},
      {"faure base 7", "faure", 6, {{"base", "7"}}, 3},
  };
  for (const net_case &c : table) {
    const generator g(c.kind, c.dim, c.parameters);
    const digital_net net = ptseq::digital_net_of(g, c.m);
    ASSERT_EQ(static_cast<int>(net.matrices.size()), c.dim) << label(c);
    const std::vector<std::uint64_t> drawn = leading_digits(g, net.base, c.m);
    const std::uint64_t n = power(net.base, c.m);
    int wrong = 0;
    for (std::uint64_t k = 0; k < n; k++) {
      // Sobol draws in Gray-code order.
      const std::uint64_t index = c.kind == "sobol" ? k ^ (k >> 1) : k;
      const auto a = index_digits(index, net.base, c.m);
      for (int j = 0; j < c.dim; j++) wrong += drawn[k * c.dim + j] != net_point(net, j, a);
    }
    EXPECT_EQ(wrong, 0) << label(c) << ": coordinates the matrices do not give";
  }
}

// The least t for which every elementary interval of volume b^(t - m)
// holds b^t of the points (the leading m digits of each coordinate).
bool boxes_hold(const std::vector<std::uint64_t> &digits, int dim, int base, int m, int t,
                std::vector<int> &depth, int j, int remaining) {
  if (j == dim - 1) {
    depth[j] = remaining;
    std::vector<std::uint64_t> count(power(base, m - t), 0);
    const std::uint64_t n = power(base, m);
    for (std::uint64_t k = 0; k < n; k++) {
      std::uint64_t box = 0;
      for (int i = 0; i < dim; i++)
        box = box * power(base, depth[i]) + digits[k * dim + i] / power(base, m - depth[i]);
      count[box]++;
    }
    for (std::uint64_t held : count)
      if (held != power(base, t)) return false;
    return true;
  }
  for (int d = 0; d <= remaining; d++) {
    depth[j] = d;
    if (!boxes_hold(digits, dim, base, m, t, depth, j + 1, remaining - d)) return false;
  }
  return true;
}

int counted_t(const std::vector<std::uint64_t> &digits, int dim, int base, int m) {
  std::vector<int> depth(dim);
  for (int t = 0; t < m; t++)
    if (boxes_hold(digits, dim, base, m, t, depth, 0, m - t)) return t;
  return m;
}

TEST(TValue, RanksAgreeWithCountingPointsInElementaryIntervals) {
  const std::vector<net_case> table = {
      {"sobol 2003", "sobol", 4, {}, 8},
      {"sobol 2008", "sobol", 5, {{"table", "2008"}}, 7},
      {"sobol own directions", "sobol", 5, {{"directions", own_directions()}}, 7},
      {"sobol of order 2", "sobol", 3, {{"order", "2"}}, 8},
      {"sobol of order 3", "sobol", 2, {{"order", "3"}}, 8},
      {"niederreiter base 2", "niederreiter", 5, {}, 7},
      {"niederreiter base 3", "niederreiter", 5, {{"base", "3"}}, 4},
      {"niederreiter base 4", "niederreiter", 5, {{"base", "4"}}, 3},
      {"faure base 3", "faure", 3, {}, 5},
      {"faure base 5", "faure", 4, {{"base", "5"}}, 3},
  };
  int nonzero = 0;
  for (const net_case &c : table) {
    for (bool scrambled : {false, true}) {
      generator g(c.kind, c.dim, c.parameters);
      // A linear scrambling with a digital shift keeps t: the count on the
      // scrambled points must agree with the ranks of the matrices.
      if (scrambled) g.scramble(2024);
      const digital_net net = ptseq::digital_net_of(g, c.m);
      for (int m = 1; m <= c.m; m++) {
        const int t = ptseq::t_value(g, m);
        EXPECT_EQ(t, counted_t(leading_digits(g, net.base, m), c.dim, net.base, m))
            << c.name << " m=" << m << (scrambled ? " scrambled" : "");
        nonzero += t > 0;
      }
    }
  }
  // The table must reach nets whose t is not 0, or it checks one branch.
  EXPECT_GT(nonzero, 10);
}

TEST(TValue, SobolFirstTwoDimensionsFormZeroNets) {
  for (const std::string table : {"2003", "2008"})
    for (int m = 1; m <= 30; m++)
      EXPECT_EQ(ptseq::t_value(generator("sobol", 2, {{"table", table}}), m), 0)
          << "table " << table << " m=" << m;
  EXPECT_EQ(ptseq::t_value(generator("sobol", 2, {{"bits", "62"}}), 62), 0) << "bits 62, m=62";
}

TEST(TValue, FaureInBaseAtLeastTheDimensionIsZero) {
  const struct {
    int base, dim, m_max;
  } table[] = {{2, 2, 40}, {3, 3, 8}, {5, 5, 5}, {7, 7, 4}, {11, 4, 5}, {1009, 3, 4}};
  for (const auto &c : table)
    for (int m = 1; m <= c.m_max; m++)
      EXPECT_EQ(ptseq::t_value(generator("faure", c.dim, {{"base", std::to_string(c.base)}}), m), 0)
          << "base " << c.base << " dim " << c.dim << " m=" << m;
}

// Sobol's sequence from primitive polynomials of degrees e_1 ... e_s (the
// first coordinate's x of degree 1) is a (T, s)-sequence with T =
// sum (e_j - 1) (Sobol 1967), so no net of its first 2^m points passes T.
// Joe and Kuo's degrees: 1, 1, 2, 3, 3, 4, 4, 5, ...
TEST(TValue, SobolWithinTheBoundOfItsDegrees) {
  const int big_t[] = {0, 0, 1, 3, 5, 8, 11, 15};
  for (const std::string table : {"2003", "2008"})
    for (int dim = 1; dim <= 8; dim++) {
      const generator g("sobol", dim, {{"table", table}});
      for (int m = 1; m <= 16; m++)
        EXPECT_LE(ptseq::t_value(g, m), std::min(big_t[dim - 1], m))
            << "table " << table << " dim " << dim << " m=" << m;
    }
}

// Niederreiter's sequence over GF(q) from irreducible polynomials of degrees
// e_1 ... e_s is a (T, s)-sequence with T = sum (e_j - 1), and T is its
// exact t (Dick and Niederreiter, J. Complexity 24, 2008): every net of its
// first q^m points has t <= min(T, m), and some net reaches T. The
// polynomials come in order of degree: over GF(2) x, x + 1, x^2 + x + 1,
// two of degree 3, then degree 4; over GF(3) three of degree 1, then degree
// 2; over GF(4) four of degree 1, then degree 2.
TEST(TValue, NiederreiterFromTheDegreesOfItsPolynomials) {
  const struct {
    int base, dim, big_t, m_max;
  } table[] = {{2, 2, 0, 30}, {2, 3, 1, 16}, {2, 4, 3, 16}, {2, 5, 5, 16}, {2, 6, 8, 24},
               {3, 3, 0, 10}, {3, 4, 1, 8},  {3, 5, 2, 8},  {4, 4, 0, 6},  {4, 5, 1, 6}};
  for (const auto &c : table) {
    const generator g("niederreiter", c.dim, {{"base", std::to_string(c.base)}});
    int reached = 0;
    for (int m = 1; m <= c.m_max; m++) {
      const int t = ptseq::t_value(g, m);
      EXPECT_LE(t, std::min(c.big_t, m)) << "base " << c.base << " dim " << c.dim << " m=" << m;
      reached = std::max(reached, t);
    }
    EXPECT_EQ(reached, c.big_t) << "base " << c.base << " dim " << c.dim
                                << ": the largest t up to m=" << c.m_max;
  }
}

TEST(TValue, PairsAreTheTwoDimensionalProjections) {
  const generator g("sobol", 8);
  const int m = 10, dims = 6;
  const std::vector<int> pairs = ptseq::t_value_pairs(g, m, dims);
  ASSERT_EQ(pairs.size(), static_cast<std::size_t>(dims * dims));
  const digital_net net = ptseq::digital_net_of(g, m);
  int nonzero = 0;
  for (int i = 0; i < dims; i++) {
    EXPECT_EQ(pairs[i * dims + i], 0) << "coordinate " << i << " alone";
    for (int j = 0; j < dims; j++) {
      if (i == j) continue;
      EXPECT_EQ(pairs[i * dims + j], ptseq::t_value(net, {i, j})) << "pair " << i << ", " << j;
      EXPECT_EQ(pairs[i * dims + j], pairs[j * dims + i]) << "pair " << i << ", " << j;
      nonzero += pairs[i * dims + j] > 0;
    }
  }
  EXPECT_EQ(pairs[1], 0) << "Sobol's first two dimensions";
  EXPECT_GT(nonzero, 0);
  // A projection is never worse than the whole net.
  for (int t : pairs) EXPECT_LE(t, ptseq::t_value(g, m));
}

TEST(TValue, Refusals) {
  digital_net wrong_size = ptseq::digital_net_of(generator("sobol", 2), 4);
  wrong_size.matrices[1].pop_back();
  digital_net prime_power = ptseq::digital_net_of(generator("niederreiter", 2, {{"base", "4"}}), 3);
  prime_power.sums.clear();
  const digital_net net = ptseq::digital_net_of(generator("sobol", 3), 4);
  const struct {
    const char *name;
    const char *parameter;
    void (*call)(const digital_net &, const digital_net &, const digital_net &);
  } table[] = {
      {"halton", "kind", [](auto &, auto &, auto &) { ptseq::t_value(generator("halton", 2), 4); }},
      {"lattice", "kind", [](auto &, auto &, auto &) { ptseq::t_value(generator("lattice", 2), 4); }},
      {"m = 0", "m", [](auto &, auto &, auto &) { ptseq::t_value(generator("sobol", 2), 0); }},
      {"m past 30 bits", "m", [](auto &, auto &, auto &) { ptseq::t_value(generator("sobol", 2), 31); }},
      {"m past the index", "m", [](auto &, auto &, auto &) { ptseq::t_value(generator("faure", 2), 64); }},
      {"m past the digits", "m",
       [](auto &, auto &, auto &) {
         ptseq::t_value(generator("niederreiter", 2, {{"base", "3"}}), 34);
       }},
      {"dims 0", "dims", [](auto &, auto &, auto &) { ptseq::t_value_pairs(generator("sobol", 3), 4, 0); }},
      {"dims past dim", "dims",
       [](auto &, auto &, auto &) { ptseq::t_value_pairs(generator("sobol", 3), 4, 4); }},
      {"coordinate past dim", "coordinates",
       [](auto &, auto &, auto &n) {
         ptseq::t_value(n, {0, 3});
       }},
      {"coordinate twice", "coordinates",
       [](auto &, auto &, auto &n) {
         ptseq::t_value(n, {1, 1});
       }},
      {"matrix size", "net", [](auto &w, auto &, auto &) { ptseq::t_value(w); }},
      {"field tables", "net", [](auto &, auto &p, auto &) { ptseq::t_value(p); }},
  };
  for (const auto &c : table) {
    try {
      c.call(wrong_size, prime_power, net);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter) << c.name;
      EXPECT_EQ(e.parameter(), c.parameter) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
