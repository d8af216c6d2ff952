// What a run does to its points after drawing them, block by block: a box
// (--bounds), normal variates (--normal, with --mean and --cov the
// multivariate normal) or Brownian paths (--brownian), by the library's
// transforms. The map is built once per run and only read by the drawing
// threads, and it maps each point alone, so the output keeps its bytes for
// every thread count and every cut into blocks.
#ifndef PTSEQ_TOOLS_POINT_MAP_HPP
#define PTSEQ_TOOLS_POINT_MAP_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transform/transform.hpp"

namespace ptseq_tool {

// The transform as the command line gives it, checked for its form.
struct transform_choice {
  enum class kind { none, bounds, normal, brownian } what = kind::none;
  std::vector<double> lower, upper;  // --bounds: one pair, or one per dimension
  std::vector<double> mean;          // --mean: empty for zeros
  std::string cov_file;              // --cov: empty for the identity
  std::vector<double> times;         // --times, or i / steps
  ptseq::construction how = ptseq::construction::standard;
};

class point_map {
 public:
  // The map of choice for points of dim coordinates; the identity for no
  // transform. Reads the --cov file (io_error when it cannot be read) and
  // throws usage_error naming the option for what the library refuses.
  point_map(const transform_choice &choice, int dim);

  // n points of the unit cube (rows), mapped in place.
  void apply(double *points, std::uint64_t n) const;

 private:
  transform_choice choice_;
  int dim_;
  std::optional<ptseq::normal_map> normal_;
  std::optional<ptseq::brownian> paths_;
};

}  // namespace ptseq_tool

#endif
