// Host function of the Brownian paths: the next points of a generator
// object, each turned into a path W(t_1) ... W(t_S) at the user's times by
// the library's ptseq::brownian, the bytes Python's ptseq.brownian gives.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "gateway/transform_internal.h"
#include "transform/transform.hpp"

using namespace ptseq_gateway;

namespace {

int get_construction_arg(const char *name, int arg, ptseq::construction *out) {
  char *text = nullptr;
  if (!get_string_arg(name, arg, &text)) return 0;
  if (std::optional<ptseq::construction> how = ptseq::construction_named(text)) {
    *out = *how;
    return 1;
  }
  report_text(name,
              "construction must be \"standard\", \"bridge\" or \"pca\" (got \"" + std::string(text) + "\")");
  return 0;
}

}  // namespace

extern "C" {

// generator, n, times (1 x S, S the generator's dimension), construction ->
// the n x S paths of the generator's next n points; the generator moves on
// by n. The times, the draw's range and the result's memory are settled
// before a point is drawn, so a refused call leaves the generator as it was.
int sci_ptseq_brownian(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 4, 4)) return 0;
  ptseq_generator_t *g = get_generator_arg(fname, 1);
  int n = 0;
  if (g == nullptr || !get_point_count_arg(fname, 2, &n)) return 0;
  const int dim = ptseq_generator_dim(g);
  std::vector<double> times;
  ptseq::construction how = ptseq::construction::standard;
  if (!get_vector_arg(fname, 3, dim, &times) || !get_construction_arg(fname, 4, &how)) return 0;
  std::optional<ptseq::brownian> paths;
  const argument_places places = {{"times", 3, nullptr}, {"n", 2, nullptr}};
  if (!library_call(fname, places, [&] { paths.emplace(times, how); })) return 0;
  char err[ERROR_TEXT_SIZE] = "";
  const std::uint64_t count = static_cast<std::uint64_t>(n);
  if (ptseq_generator_check(g, count, 0, err, sizeof err) != PTSEQ_OK) {
    report_refusal(fname, err, ptseq_last_error_parameter(), places);
    return 0;
  }
  // The library draws and maps point after point; the host takes columns.
  const std::size_t d = static_cast<std::size_t>(dim);
  std::vector<double> rows;
  if (!library_call(fname, places, [&] { rows.resize(count * d); })) return 0;
  fill_points(fname, n, dim, [&](double *data) {
    if (ptseq_generator_next(g, count, rows.data(), PTSEQ_ROWS, 0, err, sizeof err) != PTSEQ_OK) {
      report_refusal(fname, err, ptseq_last_error_parameter(), places);
      return;
    }
    if (!library_call(fname, places, [&] { paths->apply(rows.data(), count); })) return;
    for (std::size_t i = 0; i < count; i++)
      for (std::size_t j = 0; j < d; j++) data[j * count + i] = rows[i * d + j];
  });
  return 0;
}

}  // extern "C"
