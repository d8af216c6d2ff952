// The options of the drawing subcommands that map the points after drawing
// them: --bounds, --normal (--mean, --cov) and --brownian (--times,
// --construction), read into a transform_choice. They exclude each other.
#ifndef PTSEQ_TOOLS_TRANSFORM_OPTIONS_HPP
#define PTSEQ_TOOLS_TRANSFORM_OPTIONS_HPP

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "tools/ptseq/point_map.hpp"

namespace ptseq_tool {

struct transform_arguments {
  std::string bounds, mean, cov, brownian, times, construction;
  bool normal = false;
};

void add_transform_options(CLI::App &app, transform_arguments &args);

// The transform the options of app ask for. Throws usage_error for options
// that do not go together or values of the wrong form.
transform_choice read_transform(const CLI::App &app, const transform_arguments &args);

// The dimension the transform implies when neither -d nor a list of the
// kind gives one: the steps of --brownian, or the entries of --bounds (more
// than one pair) or --mean.
std::optional<int> dim_of(const transform_choice &choice);

// Refuses a dimension that does not suit the transform (Brownian paths of
// steps steps need steps coordinates).
void check_dim(const transform_choice &choice, int dim);

}  // namespace ptseq_tool

#endif
