// L2 discrepancies by their closed forms (F. J. Hickernell, "A generalized
// discrepancy and quadrature error bound", Math. Comp. 67 (1998); Y.-D.
// Zhou, K.-T. Fang and J.-H. Ning, "Mixture discrepancy for quasi-random
// point sets", J. Complexity 29 (2013); T. T. Warnock, 1972, for the
// L2-star): each is
//   c_d - (w1 / n) sum_i prod_k g(x_ik) + (w2 / n^2) sum_i sum_j prod_k K(x_ik, x_jk),
// with a kernel K symmetric in its two points, so the double sum is the
// diagonal plus twice the pairs i < j. The pairs are cut into blocks of
// rows; each block's sum is formed alone, in a fixed order, and the blocks
// are added in their order, so any thread count gives the same bytes.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "transform/transform.hpp"

namespace ptseq {

namespace {

// The points column after column, with each coordinate's |x - 1/2|.
struct columns {
  std::size_t n, d;
  std::vector<double> x, a;
};

columns to_columns(const double *points, std::uint64_t n, int dim) {
  columns c{n, static_cast<std::size_t>(dim), {}, {}};
  c.x.resize(c.n * c.d);
  c.a.resize(c.n * c.d);
  for (std::size_t i = 0; i < c.n; i++)
    for (std::size_t k = 0; k < c.d; k++) {
      const double v = points[i * c.d + k];
      if (!(v >= 0.0 && v <= 1.0))
        throw error(errc::bad_parameter, "points",
                    "Point " + std::to_string(i) + " has a coordinate outside [0, 1].");
      c.x[k * c.n + i] = v;
      c.a[k * c.n + i] = std::fabs(v - 0.5);
    }
  return c;
}

// The kernels K(x_i, x_j) given x_i, a_i = |x_i - 1/2| and the same of j.
struct centered {
  static double k(double xi, double ai, double xj, double aj) {
    return 1.0 + 0.5 * ai + 0.5 * aj - 0.5 * std::fabs(xi - xj);
  }
};
struct wrap_around {
  static double k(double xi, double, double xj, double) {
    const double t = std::fabs(xi - xj);
    return 1.5 - t * (1.0 - t);
  }
};
struct mixture {
  static double k(double xi, double ai, double xj, double aj) {
    const double t = std::fabs(xi - xj);
    return 1.875 - 0.25 * ai - 0.25 * aj - 0.75 * t + 0.5 * t * t;
  }
};
struct symmetric {
  static double k(double xi, double, double xj, double) { return 1.0 - std::fabs(xi - xj); }
};
struct l2_star {
  static double k(double xi, double, double xj, double) { return 1.0 - std::max(xi, xj); }
};

constexpr std::size_t rows_per_block = 16;
constexpr std::size_t chunk = 256;

// sum over i in [begin, end), j > i of prod_k K(x_ik, x_jk).
template <class kernel>
double block_pairs(const columns &c, std::size_t begin, std::size_t end) {
  double products[chunk];
  double block = 0.0;
  for (std::size_t i = begin; i < end; i++) {
    double row = 0.0;
    for (std::size_t j0 = i + 1; j0 < c.n; j0 += chunk) {
      const std::size_t m = std::min(chunk, c.n - j0);
      std::fill(products, products + m, 1.0);
      for (std::size_t k = 0; k < c.d; k++) {
        const double *xk = &c.x[k * c.n + j0], *ak = &c.a[k * c.n + j0];
        const double xi = c.x[k * c.n + i], ai = c.a[k * c.n + i];
        for (std::size_t j = 0; j < m; j++) products[j] *= kernel::k(xi, ai, xk[j], ak[j]);
      }
      // Four running sums, always the same four, joined in one order.
      double s[4] = {0.0, 0.0, 0.0, 0.0};
      std::size_t j = 0;
      for (; j + 4 <= m; j += 4)
        for (int q = 0; q < 4; q++) s[q] += products[j + q];
      for (; j < m; j++) s[0] += products[j];
      row += (s[0] + s[1]) + (s[2] + s[3]);
    }
    block += row;
  }
  return block;
}

template <class kernel>
double pair_sum(const columns &c, unsigned threads) {
  const std::size_t blocks = (c.n + rows_per_block - 1) / rows_per_block;
  std::vector<double> partial(blocks, 0.0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t b; (b = next.fetch_add(1)) < blocks;)
      partial[b] = block_pairs<kernel>(c, b * rows_per_block, std::min(c.n, (b + 1) * rows_per_block));
  };
  const unsigned count = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), blocks));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < count; t++) pool.emplace_back(work);
  work();
  for (std::thread &t : pool) t.join();
  double pairs = 0.0;
  for (double p : partial) pairs += p;
  double diagonal = 0.0;
  for (std::size_t i = 0; i < c.n; i++) {
    double p = 1.0;
    for (std::size_t k = 0; k < c.d; k++) {
      const double x = c.x[k * c.n + i], a = c.a[k * c.n + i];
      p *= kernel::k(x, a, x, a);
    }
    diagonal += p;
  }
  return diagonal + 2.0 * pairs;
}

// sum_i prod_k g(x_ik, a_ik).
template <class single>
double point_sum(const columns &c, single g) {
  double sum = 0.0;
  for (std::size_t i = 0; i < c.n; i++) {
    double p = 1.0;
    for (std::size_t k = 0; k < c.d; k++) p *= g(c.x[k * c.n + i], c.a[k * c.n + i]);
    sum += p;
  }
  return sum;
}

}  // namespace

double discrepancy(const double *points, std::uint64_t n, int dim, discrepancy_method method, bool iterative,
                   unsigned threads) {
  if (dim < 1) throw error(errc::bad_parameter, "d", "The dimension must be at least 1.");
  if (n == 0) throw error(errc::bad_parameter, "points", "The discrepancy needs at least one point.");
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  const columns c = to_columns(points, n, dim);
  const double d = dim;
  const double m = static_cast<double>(n) + (iterative ? 1.0 : 0.0);
  switch (method) {
    case discrepancy_method::centered: {
      const double s1 = point_sum(c, [](double, double a) { return 1.0 + 0.5 * a - 0.5 * a * a; });
      return std::pow(13.0 / 12.0, d) - 2.0 / m * s1 + pair_sum<centered>(c, threads) / (m * m);
    }
    case discrepancy_method::wrap_around:
      return -std::pow(4.0 / 3.0, d) + pair_sum<wrap_around>(c, threads) / (m * m);
    case discrepancy_method::mixture: {
      const double s1 = point_sum(c, [](double, double a) { return 5.0 / 3.0 - 0.25 * a - 0.25 * a * a; });
      return std::pow(19.0 / 12.0, d) - 2.0 / m * s1 + pair_sum<mixture>(c, threads) / (m * m);
    }
    case discrepancy_method::symmetric: {
      const double s1 = point_sum(c, [](double x, double) { return 1.0 + 2.0 * x - 2.0 * x * x; });
      return std::pow(4.0 / 3.0, d) - 2.0 / m * s1 +
             std::pow(2.0, d) * pair_sum<symmetric>(c, threads) / (m * m);
    }
    case discrepancy_method::l2_star: {
      const double s1 = point_sum(c, [](double x, double) { return 1.0 - x * x; });
      return std::sqrt(std::pow(3.0, -d) - std::pow(2.0, 1.0 - d) / m * s1 +
                       pair_sum<l2_star>(c, threads) / (m * m));
    }
  }
  throw error(errc::bad_parameter, "method", "Unknown discrepancy method.");
}

double update_discrepancy(const double *point, const double *points, std::uint64_t n, int dim,
                          double initial) {
  if (dim < 1) throw error(errc::bad_parameter, "d", "The dimension must be at least 1.");
  const columns c = to_columns(points, n, dim);
  const columns added = to_columns(point, 1, dim);
  const double m = static_cast<double>(n) + 1.0;
  double own = 1.0, self = 1.0;
  for (std::size_t k = 0; k < c.d; k++) {
    const double a = added.a[k];
    own *= 1.0 + 0.5 * a - 0.5 * a * a;
    self *= 1.0 + a;
  }
  double cross = 0.0;
  for (std::size_t i = 0; i < c.n; i++) {
    double p = 1.0;
    for (std::size_t k = 0; k < c.d; k++)
      p *= centered::k(added.x[k], added.a[k], c.x[k * c.n + i], c.a[k * c.n + i]);
    cross += p;
  }
  return initial - 2.0 / m * own + 2.0 / (m * m) * cross + self / (m * m);
}

}  // namespace ptseq
