// Reading the transforms' host arguments: the host's column-major matrices
// to the library's point-after-point buffers, and back.
#include <cstddef>

#include "gateway/transform_internal.h"

namespace ptseq_gateway {

namespace {

// Element (i, j) of a rows x columns host matrix into out[i * columns + j].
// A copy that cannot be had is error 112: no exception leaves the gateway.
int transposed(const char *name, const double *data, int rows, int columns, std::vector<double> *out) {
  const std::size_t n = static_cast<std::size_t>(rows), d = static_cast<std::size_t>(columns);
  try {
    out->resize(n * d);
  } catch (const std::bad_alloc &) {
    report_no_memory(name);
    return 0;
  }
  for (std::size_t j = 0; j < d; j++)
    for (std::size_t i = 0; i < n; i++) (*out)[i * d + j] = data[j * n + i];
  return 1;
}

}  // namespace

int get_points_arg(const char *name, int arg, point_rows *out) {
  double *data = nullptr;
  if (!get_matrix_arg(name, arg, &out->rows, &out->columns, &data)) return 0;
  out->dim = out->columns;
  if (out->rows == 0 || out->columns == 0) return 1;
  return transposed(name, data, out->rows, out->columns, &out->values);
}

int fit_points(const char *name, int arg, int dim, point_rows *points) {
  if (!points->values.empty() && !check_column_count(name, arg, dim, points->columns)) return 0;
  points->dim = dim;
  return 1;
}

int get_vector_arg(const char *name, int arg, int dim, std::vector<double> *out) {
  int rows = 0, columns = 0;
  double *data = nullptr;
  if (!get_matrix_arg(name, arg, &rows, &columns, &data)) return 0;
  // [] is the host's only empty matrix: the row of no entry.
  const bool no_entry = (rows == 0 || columns == 0) && dim <= 0;
  if (!no_entry && !check_row_count(name, arg, 1, rows)) return 0;
  if (!no_entry && dim >= 0 && !check_column_count(name, arg, dim, columns)) return 0;
  try {
    out->assign(data, data + static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  } catch (const std::bad_alloc &) {
    report_no_memory(name);
    return 0;
  }
  return 1;
}

int get_square_arg(const char *name, int arg, int dim, std::vector<double> *out) {
  int rows = 0, columns = 0;
  double *data = nullptr;
  if (!get_matrix_arg(name, arg, &rows, &columns, &data)) return 0;
  if (!check_row_count(name, arg, dim, rows) || !check_column_count(name, arg, dim, columns)) return 0;
  return transposed(name, data, rows, columns, out);
}

int put_points(const char *name, const point_rows &points) {
  double *data = nullptr;
  if (!create_matrix_output(name, 1, points.rows, points.columns, &data)) return 0;
  // values holds rows x columns in point order: the transpose of the
  // host's column-major columns x rows.
  const std::size_t n = static_cast<std::size_t>(points.rows), d = static_cast<std::size_t>(points.columns);
  for (std::size_t i = 0; i < n; i++)
    for (std::size_t j = 0; j < d; j++) data[j * n + i] = points.values[i * d + j];
  return 1;
}

}  // namespace ptseq_gateway
