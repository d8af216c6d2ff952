// Host function of the discrepancies of a point set (one point per row),
// by the names SciPy's qmc.discrepancy gives the methods.
#include <optional>
#include <string>

#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "gateway/transform_internal.h"
#include "transform/transform.hpp"

using namespace ptseq_gateway;

namespace {

int get_method_arg(const char *name, int arg, ptseq::discrepancy_method *out) {
  char *text = nullptr;
  if (!get_string_arg(name, arg, &text)) return 0;
  if (std::optional<ptseq::discrepancy_method> method = ptseq::discrepancy_method_named(text)) {
    *out = *method;
    return 1;
  }
  report_text(name, "method must be \"CD\", \"WD\", \"MD\", \"SD\" or \"L2-star\" (got \"" +
                        std::string(text) + "\")");
  return 0;
}

}  // namespace

extern "C" {

// x (n x d), method -> the discrepancy of the n points.
int sci_ptseq_discrepancy(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  point_rows x;
  ptseq::discrepancy_method method = ptseq::discrepancy_method::centered;
  if (!get_points_arg(fname, 1, &x) || !get_method_arg(fname, 2, &method)) return 0;
  double value = 0.0;
  const argument_places places = {POINTS_PLACE, DIM_PLACE, {"method", 2, nullptr}};
  if (!library_call(fname, places,
                    [&] { value = ptseq::discrepancy(x.values.data(), x.count(), x.dim, method); }))
    return 0;
  double *data = nullptr;
  if (create_matrix_output(fname, 1, 1, 1, &data)) data[0] = value;
  return 0;
}

}  // extern "C"
