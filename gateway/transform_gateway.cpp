// Host functions of the transforms: points (one per row, as the draws give
// them) to a box or to normal variates, and the discrepancy of a point set.
// The library's C++ functions throw ptseq::error; nothing is thrown across
// the host boundary (library_call turns a refusal into error 999).
#include <cstdint>
#include <string>

#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "gateway/transform_internal.h"
#include "transform/transform.hpp"

using namespace ptseq_gateway;

namespace {

struct method_name {
  const char *name;
  ptseq::discrepancy_method method;
};
// The methods by the names SciPy's qmc.discrepancy gives them.
const method_name METHODS[] = {{"CD", ptseq::discrepancy_method::centered},
                               {"WD", ptseq::discrepancy_method::wrap_around},
                               {"MD", ptseq::discrepancy_method::mixture},
                               {"SD", ptseq::discrepancy_method::symmetric},
                               {"L2-star", ptseq::discrepancy_method::l2_star}};

int get_method_arg(const char *name, int arg, ptseq::discrepancy_method *out) {
  char *text = nullptr;
  if (!get_string_arg(name, arg, &text)) return 0;
  for (const method_name &m : METHODS) {
    if (std::string(text) != m.name) continue;
    *out = m.method;
    return 1;
  }
  report_text(name, "method must be \"CD\", \"WD\", \"MD\", \"SD\" or \"L2-star\" (got \"" +
                        std::string(text) + "\")");
  return 0;
}

std::uint64_t count_of(const point_rows &points) {
  return points.values.empty() ? 0 : static_cast<std::uint64_t>(points.rows);
}

}  // namespace

extern "C" {

// x (n x d), lower (1 x d), upper (1 x d) -> lower + x .* (upper - lower),
// row by row; an empty x is no point of lower's dimension.
int sci_ptseq_scale(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 3, 3)) return 0;
  point_rows x;
  std::vector<double> l, u;
  if (!get_points_arg(fname, 1, &x) || !get_vector_arg(fname, 2, -1, &l)) return 0;
  const int dim = static_cast<int>(l.size());
  if (!get_vector_arg(fname, 3, dim, &u) || !fit_points(fname, 1, dim, &x)) return 0;
  if (library_call(fname, [&] { ptseq::scale(x.values.data(), count_of(x), dim, l.data(), u.data()); }))
    put_points(fname, x);
  return 0;
}

// x (n x d) [, mean (1 x d), cov (d x d)] -> the standard normal quantile of
// every coordinate, or mean + L z with cov = L L^T; coordinates at 0 and 1
// move half a cell inside first (the library's edge_shift).
int sci_ptseq_normal(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 1, 3)) return 0;
  point_rows x;
  if (!get_points_arg(fname, 1, &x)) return 0;
  if (input_count() == 1) {
    if (library_call(fname, [&] { ptseq::to_normal(x.values.data(), x.values.size()); }))
      put_points(fname, x);
    return 0;
  }
  if (input_count() == 2) {
    report_text(fname, "mean and cov go together: give both or neither");
    return 0;
  }
  std::vector<double> mean, cov;
  if (!get_vector_arg(fname, 2, -1, &mean)) return 0;
  const int dim = static_cast<int>(mean.size());
  if (!get_square_arg(fname, 3, dim, &cov) || !fit_points(fname, 1, dim, &x)) return 0;
  if (library_call(fname, [&] { ptseq::normal_map(mean, cov).apply(x.values.data(), count_of(x)); }))
    put_points(fname, x);
  return 0;
}

// x (n x d), method -> the discrepancy of the n points.
int sci_ptseq_discrepancy(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  point_rows x;
  ptseq::discrepancy_method method = ptseq::discrepancy_method::centered;
  if (!get_points_arg(fname, 1, &x) || !get_method_arg(fname, 2, &method)) return 0;
  double value = 0.0;
  if (!library_call(fname, [&] { value = ptseq::discrepancy(x.values.data(), count_of(x), x.dim, method); }))
    return 0;
  double *data = nullptr;
  if (create_matrix_output(fname, 1, 1, 1, &data)) data[0] = value;
  return 0;
}

}  // extern "C"
