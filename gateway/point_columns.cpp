#include <cstddef>
#include <new>

#include "faure/faure.h"
#include "gateway/point_columns_internal.h"
#include "gateway/validation_internal.h"
#include "host/host_interface.h"
#include "niederreiter/niederreiter.h"

namespace ptseq_gateway {

namespace {

// Draws n points of dim coordinates into the n-row column-major out:
// point(buffer) draws the next point into a buffer of dim values of type T
// and moves past it, then skip() moves past the points a leap drops. The
// first library error ends the draw.
template <typename T, typename Point, typename Skip>
void draw_columns(bool started, int dim, int n, double *out, Point point, Skip skip) {
  if (dim < 0 || n <= 0) return;
  T *buffer = new (std::nothrow) T[dim > 0 ? dim : 1]();
  if (buffer == nullptr) {
    report_no_memory(pvApiCtx != nullptr ? pvApiCtx->pstName : "");
    return;
  }
  const unsigned long errors = library_errors();
  // Not started, every call would be refused alike: one is enough to report it.
  const int rounds = started ? n : 1;
  for (int i = 0; i < rounds; i++) {
    point(buffer);
    if (library_errors() != errors) break;
    for (int j = 0; j < dim; j++)
      out[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(n)] =
          static_cast<double>(buffer[j]);
    if (!skip() || library_errors() != errors) break;
  }
  delete[] buffer;
}

// The seed after a point: the generator has added one; a positive leap adds more.
void leap_seed(int *seed, int leap) {
  if (leap > 0) *seed += leap;
}

}  // namespace

void faure_point_columns(int seed, int n, int leap, double *out) {
  draw_columns<double>(
      faure_isstart(), faure_dimget(), n, out, [&seed](double *p) { faure(&seed, p); },
      [&seed, leap] {
        leap_seed(&seed, leap);
        return true;
      });
}

void niederreiter_point_columns(int n, int leap, double *out) {
  int dim = niederreiter_dim_num_get();
  double *dropped = new (std::nothrow) double[dim > 0 ? dim : 1]();
  if (dropped == nullptr) {
    report_no_memory(pvApiCtx != nullptr ? pvApiCtx->pstName : "");
    return;
  }
  const unsigned long errors = library_errors();
  draw_columns<double>(
      niederreiter_isstart(), dim, n, out, [](double *p) { niederreiter(p); },
      [dropped, leap, errors] {
        for (int k = 0; k < leap; k++) {
          niederreiter(dropped);
          if (library_errors() != errors) return false;
        }
        return true;
      });
  delete[] dropped;
}

}  // namespace ptseq_gateway
