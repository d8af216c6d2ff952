// The t-value of a digital net by ranks over GF(b) (see t_value.hpp): a
// depth-first walk over the compositions d_1 + ... + d_s = rho keeps the
// rows chosen so far in echelon form, adding one row at a time, so the
// compositions that share a prefix share its elimination, and the walk stops
// at the first dependent row (every composition through that prefix fails).
#include "transform/t_value.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/report_internal.h"
#include "faure/faure.hpp"
#include "niederreiter/niederreiter.hpp"
#include "sobol/sobol.hpp"

namespace ptseq {

namespace {

bool is_prime(std::uint64_t q) {
  if (q < 2) return false;
  for (std::uint64_t p = 2; p * p <= q; p++)
    if (q % p == 0) return false;
  return true;
}

// GF(q): the integers modulo a prime q, or the tables of a prime power.
class field {
 public:
  explicit field(const digital_net &net) : q_(static_cast<std::uint64_t>(net.base)), prime_(is_prime(q_)) {
    if (prime_) return;
    sums_ = net.sums;
    products_ = net.products;
    negatives_.assign(q_, 0);
    inverses_.assign(q_, 0);
    for (std::uint64_t a = 0; a < q_; a++)
      for (std::uint64_t b = 0; b < q_; b++) {
        if (sum(a, b) == 0) negatives_[a] = static_cast<std::uint32_t>(b);
        if (product(a, b) == 1) inverses_[a] = static_cast<std::uint32_t>(b);
      }
  }
  std::uint64_t sum(std::uint64_t a, std::uint64_t b) const {
    return prime_ ? (a + b) % q_ : sums_[a * q_ + b];
  }
  std::uint64_t product(std::uint64_t a, std::uint64_t b) const {
    return prime_ ? a * b % q_ : products_[a * q_ + b];
  }
  std::uint64_t negative(std::uint64_t a) const { return prime_ ? (q_ - a) % q_ : negatives_[a]; }
  // a^-1 for a != 0: a^(q - 2) modulo a prime q.
  std::uint64_t inverse(std::uint64_t a) const {
    if (!prime_) return inverses_[a];
    std::uint64_t result = 1, power = a;
    for (std::uint64_t e = q_ - 2; e > 0; e >>= 1, power = power * power % q_)
      if (e & 1) result = result * power % q_;
    return result;
  }

 private:
  std::uint64_t q_;
  bool prime_;
  std::vector<std::uint32_t> sums_, products_, negatives_, inverses_;
};

using row = std::vector<std::uint64_t>;

// Rows over GF(q) kept in echelon form: each row's pivot (its first nonzero
// entry) is 1 and is zero in every row added after it.
class basis {
 public:
  explicit basis(const field &f) : f_(f) {}
  // Adds r unless it depends on the rows kept; says which.
  bool add(row r) {
    for (std::size_t k = 0; k < rows_.size(); k++) {
      const std::uint64_t c = r[pivots_[k]];
      if (c == 0) continue;
      const std::uint64_t minus_c = f_.negative(c);
      for (std::size_t x = 0; x < r.size(); x++) r[x] = f_.sum(r[x], f_.product(minus_c, rows_[k][x]));
    }
    std::size_t p = 0;
    while (p < r.size() && r[p] == 0) p++;
    if (p == r.size()) return false;
    const std::uint64_t scale = f_.inverse(r[p]);
    for (auto &x : r) x = f_.product(scale, x);
    rows_.push_back(std::move(r));
    pivots_.push_back(p);
    return true;
  }
  void pop(int count) {
    rows_.resize(rows_.size() - static_cast<std::size_t>(count));
    pivots_.resize(rows_.size());
  }

 private:
  const field &f_;
  std::vector<row> rows_;
  std::vector<std::size_t> pivots_;
};

// The same over GF(2), a row being the bits of one word (column c at bit c).
class binary_basis {
 public:
  bool add(std::uint64_t r) {
    for (std::size_t k = 0; k < rows_.size(); k++)
      if ((r >> pivots_[k]) & 1u) r ^= rows_[k];
    if (r == 0) return false;
    rows_.push_back(r);
    pivots_.push_back(__builtin_ctzll(r));
    return true;
  }
  void pop(int count) {
    rows_.resize(rows_.size() - static_cast<std::size_t>(count));
    pivots_.resize(rows_.size());
  }

 private:
  std::vector<std::uint64_t> rows_;
  std::vector<int> pivots_;
};

// Whether every composition of remaining over coordinates j, j + 1, ... of
// rows (rows[j][d]: row d of the j-th coordinate chosen) has independent
// rows together with those in b; b comes back as it was.
template <class Basis, class Row>
bool independent(const std::vector<std::vector<Row>> &rows, std::size_t j, int remaining, Basis &b) {
  const bool last = j + 1 == rows.size();
  int added = 0;
  bool holds = true;
  for (int d = 0; holds && d <= remaining; d++) {
    if (!last && !independent(rows, j + 1, remaining - d, b)) holds = false;
    if (!holds || d == remaining) break;
    if (!b.add(rows[j][d])) holds = false;
    if (holds) added++;
  }
  b.pop(added);
  return holds;
}

// m minus the largest rho whose compositions all have independent rows.
template <class Basis, class Row>
int search(const std::vector<std::vector<Row>> &rows, int m, Basis &b) {
  for (int rho = m; rho > 0; rho--)
    if (independent(rows, 0, rho, b)) return m - rho;
  return m;
}

void check_net(const digital_net &net) {
  const std::size_t size = static_cast<std::size_t>(net.m) * static_cast<std::size_t>(net.m);
  if (net.base < 2 || net.m < 0)
    throw error(
        errc::bad_parameter, "net",
        compose("a net needs a base of 2 or more and m >= 0 (got base ", net.base, ", m ", net.m, ")"));
  const std::size_t q = static_cast<std::size_t>(net.base);
  if (!is_prime(q) && (net.sums.size() != q * q || net.products.size() != q * q))
    throw error(errc::bad_parameter, "net",
                compose("base ", net.base, " is not a prime: its field's tables are needed"));
  for (std::size_t j = 0; j < net.matrices.size(); j++) {
    bool fits = net.matrices[j].size() == size;
    for (std::uint32_t x : net.matrices[j]) fits = fits && x < q;
    if (!fits)
      throw error(errc::bad_parameter, "net",
                  compose("matrix ", j, " must hold ", size, " digits below ", net.base));
  }
}

void check_coordinates(const digital_net &net, const std::vector<int> &coordinates) {
  const int count = static_cast<int>(net.matrices.size());
  std::vector<bool> seen(net.matrices.size(), false);
  for (int c : coordinates) {
    if (c < 0 || c >= count)
      throw error(errc::bad_parameter, "coordinates",
                  compose("a coordinate must be between 0 and ", count - 1, " (got ", c, ")"));
    if (seen[c])
      throw error(errc::bad_parameter, "coordinates", compose("coordinate ", c, " is listed twice"));
    seen[c] = true;
  }
}

int binary_t_value(const digital_net &net, const std::vector<int> &coordinates) {
  const std::size_t m = static_cast<std::size_t>(net.m);
  std::vector<std::vector<std::uint64_t>> rows;
  for (int c : coordinates) {
    std::vector<std::uint64_t> masks(m, 0);
    for (std::size_t r = 0; r < m; r++)
      for (std::size_t x = 0; x < m; x++) masks[r] |= std::uint64_t{net.matrices[c][r * m + x] & 1u} << x;
    rows.push_back(std::move(masks));
  }
  binary_basis b;
  return search(rows, net.m, b);
}

int field_t_value(const digital_net &net, const std::vector<int> &coordinates) {
  const std::size_t m = static_cast<std::size_t>(net.m);
  std::vector<std::vector<row>> rows;
  for (int c : coordinates) {
    std::vector<row> matrix(m, row(m));
    for (std::size_t r = 0; r < m; r++)
      for (std::size_t x = 0; x < m; x++) matrix[r][x] = net.matrices[c][r * m + x];
    rows.push_back(std::move(matrix));
  }
  const field f(net);
  basis b(f);
  return search(rows, net.m, b);
}

// The parameter named in g's parameters, or "" when not among them.
std::string parameter_of(const generator &g, const std::string &name) {
  for (const auto &p : g.parameters())
    if (p.name == name) return p.value;
  return "";
}

int integer_parameter(const generator &g, const std::string &name) {
  return std::stoi(parameter_of(g, name));
}

template <class Object>
std::vector<std::vector<std::uint32_t>> matrices_of(const Object &object, int m) {
  std::vector<std::vector<std::uint32_t>> matrices;
  for (int i = 0; i < object.dim(); i++) {
    const auto matrix = object.generating_matrix(i, m);
    matrices.emplace_back(matrix.begin(), matrix.end());
  }
  return matrices;
}

// Higher-order points of order alpha interlace alpha Sobol coordinates: row
// rho of coordinate j's matrix is row rho / alpha of input alpha j + rho % alpha.
std::vector<std::vector<std::uint32_t>> interlaced(const std::vector<std::vector<std::uint32_t>> &inputs,
                                                   int order, int m) {
  std::vector<std::vector<std::uint32_t>> matrices;
  const std::size_t width = static_cast<std::size_t>(m);
  for (std::size_t j = 0; j * static_cast<std::size_t>(order) < inputs.size(); ++j) {
    std::vector<std::uint32_t> matrix(width * width);
    for (std::size_t row = 0; row < width; ++row) {
      const std::vector<std::uint32_t> &in = inputs[j * static_cast<std::size_t>(order) + row % order];
      const std::size_t from = row / static_cast<std::size_t>(order);
      for (std::size_t c = 0; c < width; ++c) matrix[row * width + c] = in[from * width + c];
    }
    matrices.push_back(std::move(matrix));
  }
  return matrices;
}

digital_net sobol_net(const generator &g, int m) {
  const int bits = integer_parameter(g, "bits");
  const std::string order_text = parameter_of(g, "order");
  const int order = order_text.empty() ? 1 : std::stoi(order_text);
  const int dim = g.dim() * order;
  const std::string directions = parameter_of(g, "directions");
  const sobol s = directions.empty() ? sobol(dim, sobol_table_from_name(parameter_of(g, "table")), bits)
                                     : sobol(dim, sobol_directions::read(directions), bits);
  if (order == 1) return {2, m, matrices_of(s, m), {}, {}};
  return {2, m, interlaced(matrices_of(s, m), order, m), {}, {}};
}

digital_net niederreiter_net(const generator &g, int m) {
  const niederreiter n(g.dim(), integer_parameter(g, "base"), parameter_of(g, "arithmetic_file"),
                       parameter_of(g, "polynomial_file"));
  digital_net net{n.base(), m, matrices_of(n, m), {}, {}};
  if (!is_prime(static_cast<std::uint64_t>(n.base()))) {
    const auto sums = n.field_sums(), products = n.field_products();
    net.sums.assign(sums.begin(), sums.end());
    net.products.assign(products.begin(), products.end());
  }
  return net;
}

digital_net faure_net(const generator &g, int m) {
  const faure f(g.dim(), integer_parameter(g, "base"));
  return {f.base(), m, matrices_of(f, m), {}, {}};
}

}  // namespace

digital_net digital_net_of(const generator &g, int m) {
  if (g.kind() == "sobol") return sobol_net(g, m);
  if (g.kind() == "niederreiter") return niederreiter_net(g, m);
  if (g.kind() == "faure") return faure_net(g, m);
  throw error(
      errc::bad_parameter, "kind",
      compose("the t-value is that of a digital net: sobol, niederreiter or faure (got ", g.kind(), ")"));
}

int t_value(const digital_net &net, const std::vector<int> &coordinates) {
  check_net(net);
  check_coordinates(net, coordinates);
  if (net.m == 0 || coordinates.empty()) return 0;
  if (net.base == 2 && net.m <= 64) return binary_t_value(net, coordinates);
  return field_t_value(net, coordinates);
}

int t_value(const digital_net &net) {
  std::vector<int> all(net.matrices.size());
  for (std::size_t j = 0; j < all.size(); j++) all[j] = static_cast<int>(j);
  return t_value(net, all);
}

int t_value(const generator &g, int m) { return t_value(digital_net_of(g, m)); }

std::vector<int> t_value_pairs(const generator &g, int m, int dims) {
  if (dims < 1 || dims > g.dim())
    throw error(errc::bad_parameter, "dims",
                compose("dims must be between 1 and ", g.dim(), " (got ", dims, ")"));
  const digital_net net = digital_net_of(g, m);
  const std::size_t size = static_cast<std::size_t>(dims);
  std::vector<int> t(size * size, 0);
  for (int i = 0; i < dims; i++) {
    t[i * size + i] = t_value(net, {i});
    for (int j = i + 1; j < dims; j++) t[i * size + j] = t[j * size + i] = t_value(net, {i, j});
  }
  return t;
}

}  // namespace ptseq
