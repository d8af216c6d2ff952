// What the transforms' host functions share: points read as the library
// takes them, one point after another, and library calls whose refusals
// become host errors. The host holds a matrix column after column, a point
// per row (as the draws give them), so the points are transposed on the way
// in and out; a transposed copy costs one pass and gives the library's own
// bytes and sentences.
#ifndef PTSEQ_GATEWAY_TRANSFORM_INTERNAL_H
#define PTSEQ_GATEWAY_TRANSFORM_INTERNAL_H

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "gateway/objects_internal.h"
#include "gateway/validation_internal.h"

namespace ptseq_gateway {

// n points of dim coordinates, point after point; rows and columns are the
// host matrix's (0 x 0 for no point).
struct point_rows {
  int rows = 0;
  int columns = 0;
  int dim = 0;
  std::vector<double> values;

  std::uint64_t count() const { return values.empty() ? 0 : static_cast<std::uint64_t>(rows); }
};

// Argument arg as points: a real matrix, one point per row, of as many
// coordinates as it has columns.
int get_points_arg(const char *name, int arg, point_rows *out);
// The points of argument arg have dim coordinates: its column count, unless
// it is empty (no point of that dimension).
int fit_points(const char *name, int arg, int dim, point_rows *points);

// Argument arg as a 1 x dim real row; dim < 0 takes a row of any length,
// and [] is the row of no entry.
int get_vector_arg(const char *name, int arg, int dim, std::vector<double> *out);

// Argument arg as a dim x dim real matrix, row after row.
int get_square_arg(const char *name, int arg, int dim, std::vector<double> *out);

// The points, argument 1 (x) of every transform: the library's "points"
// and "d", their dimension.
constexpr argument_place POINTS_PLACE = {"points", 1, "x"};
constexpr argument_place DIM_PLACE = {"d", 1, "x"};

// The points as result 1, in the host's shape and layout.
int put_points(const char *name, const point_rows &points);

// Runs call(); a library refusal is error 999 with the library's sentence,
// naming the input argument places give the refused parameter; an
// allocation failure is error 112. 1 when call() returned.
template <typename Call>
int library_call(const char *name, argument_places places, Call call) {
  try {
    call();
    return 1;
  } catch (const ptseq::error &e) {
    report_refusal(name, e.what(), e.parameter(), places);
  } catch (const std::bad_alloc &) {
    report_no_memory(name);
  }
  return 0;
}

}  // namespace ptseq_gateway

#endif
