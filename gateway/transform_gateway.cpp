// Host functions of the point transforms: points (one per row, as the draws
// give them) to a box or to normal variates. The library's C++ functions
// throw ptseq::error; nothing is thrown across the host boundary
// (library_call turns a refusal into error 999).
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "gateway/transform_internal.h"
#include "transform/transform.hpp"

using namespace ptseq_gateway;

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
  const argument_places places = {POINTS_PLACE, DIM_PLACE, {"lower", 2, nullptr}, {"upper", 3, nullptr}};
  if (library_call(fname, places, [&] { ptseq::scale(x.values.data(), x.count(), dim, l.data(), u.data()); }))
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
    if (library_call(fname, {POINTS_PLACE}, [&] { ptseq::to_normal(x.values.data(), x.values.size()); }))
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
  const argument_places places = {POINTS_PLACE, DIM_PLACE, {"mean", 2, nullptr}, {"cov", 3, nullptr}};
  if (library_call(fname, places, [&] { ptseq::normal_map(mean, cov).apply(x.values.data(), x.count()); }))
    put_points(fname, x);
  return 0;
}

}  // extern "C"
