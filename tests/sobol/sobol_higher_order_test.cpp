// Higher-order Sobol points: the interlacing of order * dim Sobol
// dimensions digit by digit, their digital shift, the registry's `order`,
// and the refusals.
#include "sobol/sobol_higher_order.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ptseq.hpp"

namespace {

std::vector<double> draw(ptseq::generator &g, std::uint64_t n, ptseq::layout order = ptseq::layout::rows) {
  std::vector<double> out(n * static_cast<std::uint64_t>(g.dim()));
  g.draw(n, out.data(), order);
  return out;
}

// Coordinate j from the 30-bit numerators of inputs order j ... order j +
// order - 1: output digit order (k - 1) + r is input r's digit k.
double interlaced(const std::vector<double> &in, std::size_t point, int dim, int order, int j) {
  const int digits = 53 / order;
  std::uint64_t out = 0;
  for (int k = 1; k <= digits; ++k) {
    for (int r = 0; r < order; ++r) {
      const double x =
          in[point * static_cast<std::size_t>(dim * order) + static_cast<std::size_t>(order * j + r)];
      const std::uint64_t numerator = static_cast<std::uint64_t>(x * 0x1p30);
      const std::uint64_t digit = k <= 30 ? (numerator >> (30 - k)) & 1u : 0u;
      out = out << 1 | digit;
    }
  }
  return static_cast<double>(out) / static_cast<double>(std::uint64_t{1} << (order * digits));
}

TEST(HigherOrderSobol, CoordinatesInterlaceTheDigitsOfTheSobolCoordinates) {
  for (int order : {2, 3}) {
    const int dim = 5;
    ptseq::generator high("sobol", dim, {{"order", std::to_string(order)}, {"table", "2008"}});
    ptseq::generator plain("sobol", dim * order, {{"table", "2008"}});
    high.seek(1000);
    plain.seek(1000);
    const std::uint64_t n = 300;
    const std::vector<double> rows = draw(high, n), columns = [&] {
      high.seek(1000);
      return draw(high, n, ptseq::layout::columns);
    }();
    const std::vector<double> in = draw(plain, n);
    for (std::size_t i = 0; i < n; ++i) {
      for (int j = 0; j < dim; ++j) {
        const double want = interlaced(in, i, dim, order, j);
        ASSERT_EQ(rows[i * dim + static_cast<std::size_t>(j)], want) << "order " << order << " point " << i;
        ASSERT_EQ(columns[i + static_cast<std::size_t>(j) * n], want) << "order " << order << " point " << i;
      }
    }
    EXPECT_EQ(high.index(), 1000 + n);
    EXPECT_EQ(high.parameter("order"), std::to_string(order));
  }
}

TEST(HigherOrderSobol, TheDigitalShiftIsTheSameForEveryDoorAndStaysInTheUnitInterval) {
  ptseq::generator g("sobol", 3, {{"order", "2"}, {"bits", "62"}});
  g.scramble(17);
  ptseq::generator rebuilt(g.kind(), g.dim(), g.parameters());
  rebuilt.scramble(g.seed());
  g.seek(std::uint64_t{1} << 40);
  rebuilt.seek(std::uint64_t{1} << 40);
  const std::vector<double> a = draw(g, 64), b = draw(rebuilt, 64);
  EXPECT_EQ(a, b);
  for (double x : a) EXPECT_TRUE(x >= 0.0 && x < 1.0) << x;
  // A digital shift: each coordinate's digits XOR one fixed word, so the XOR
  // of a shifted coordinate and its plain one is the same at every point.
  ptseq::generator plain("sobol", 3, {{"order", "2"}, {"bits", "62"}});
  plain.seek(std::uint64_t{1} << 40);
  const std::vector<double> q = draw(plain, 64);
  EXPECT_NE(q, a);
  for (int j = 0; j < 3; ++j) {
    const std::uint64_t shift =
        static_cast<std::uint64_t>(a[j] * 0x1p52) ^ static_cast<std::uint64_t>(q[j] * 0x1p52);
    EXPECT_NE(shift, 0u);
    for (std::size_t i = 1; i < 64; ++i)
      EXPECT_EQ(static_cast<std::uint64_t>(a[i * 3 + j] * 0x1p52) ^
                    static_cast<std::uint64_t>(q[i * 3 + j] * 0x1p52),
                shift)
          << "point " << i << " coordinate " << j;
  }
}

TEST(HigherOrderSobol, BadOrdersAndDimensionsAreRefusedByName) {
  const struct {
    int dim;
    const char *order;
    const char *parameter;
  } cases[] = {{2, "4", "order"}, {2, "0", "order"}, {0, "2", "dim"}, {1112, "1", "dim"}, {556, "2", "dim"}};
  for (const auto &c : cases) {
    try {
      ptseq::generator g("sobol", c.dim, {{"order", c.order}});
      ADD_FAILURE() << "dim " << c.dim << " order " << c.order << " was accepted";
    } catch (const ptseq::error &e) {
      EXPECT_EQ(e.code(), ptseq::errc::bad_parameter);
      EXPECT_EQ(e.parameter(), c.parameter) << e.what();
    }
  }
  // 555 dimensions of order 2 interlace 1110 of the 1111 the 2003 table has.
  EXPECT_EQ(ptseq::generator("sobol", 555, {{"order", "2"}}).dim(), 555);
}

}  // namespace
