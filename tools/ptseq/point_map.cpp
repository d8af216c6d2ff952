/*
 * Prepares the chosen transform once and then applies it to blocks of points in place. The
 * constructor does the work that can fail: it checks sizes against the dimension, reads the
 * covariance file and builds the library object, turning library errors into refusals that name an
 * option. apply relies on that state and does not change it.
 */
#include "tools/ptseq/point_map.hpp"

#include <fmt/format.h>

#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/point_file.hpp"

namespace ptseq_tool {

namespace {

// The option of the command line that gave a parameter of the library's
// transforms.
std::string option_of(const std::string &parameter) {
  if (parameter == "lower" || parameter == "upper") return "--bounds";
  if (parameter == "mean") return "--mean";
  if (parameter == "cov") return "--cov";
  if (parameter == "times") return "--times";
  // Parameters named like their option need no entry of their own; lower and upper do, because
  // both come from --bounds.
  return "--" + parameter;
}

// One pair for every coordinate, or one pair per coordinate.
void widen_bounds(transform_choice &choice, int dim) {
  // Works on the map's own copy of the choice, so that apply finds d entries in each vector. Only
  // the size of lower is tested; upper is expected to match it. Equal bounds pass the check here.
  const std::size_t d = static_cast<std::size_t>(dim);
  if (choice.lower.size() == 1) {
    choice.lower.assign(d, choice.lower[0]);
    choice.upper.assign(d, choice.upper[0]);
  }
  if (choice.lower.size() != d)
    refuse("--bounds", fmt::format("{} pairs for {} dimensions: give one pair for all or one per dimension",
                                   choice.lower.size(), dim));
  for (std::size_t j = 0; j < d; j++)
    if (choice.lower[j] > choice.upper[j])
      refuse("--bounds", fmt::format("pair {} ({}:{}) has its lower bound above its upper bound", j + 1,
                                     choice.lower[j], choice.upper[j]));
}

// The covariance of the --cov file, d * d values row after row.
std::vector<double> covariance(const std::string &path, int dim) {
  // No column count is passed, so the first row sets the width and a wrong shape is reported here
  // as a matrix, not as a bad line. An empty file gives 0 x 0, which is square and fails the
  // dimension test instead.
  const table cov = read_table(read_file(path, "--cov"), shown_name(path));
  if (cov.rows != cov.columns)
    refuse("--cov", fmt::format("{} holds a {} x {} matrix: a covariance is square", shown_name(path),
                                cov.rows, cov.columns));
  if (cov.rows != static_cast<std::uint64_t>(dim))
    refuse("--cov", fmt::format("{} holds a {} x {} matrix for {} dimensions: give -d {} or a {} x {} matrix",
                                shown_name(path), cov.rows, cov.columns, dim, cov.rows, dim, dim));
  return cov.values;
}

}  // namespace

point_map::point_map(const transform_choice &choice, int dim) : choice_(choice), dim_(dim) {
  using kind = transform_choice::kind;
  const std::size_t d = static_cast<std::size_t>(dim);
  try {
    if (choice_.what == kind::bounds) {
      widen_bounds(choice_, dim);
      // The library's own checks of the bounds, on no points.
      ptseq::scale(nullptr, 0, dim, choice_.lower.data(), choice_.upper.data());
    }
    // A plain normal leaves normal_ empty, which is how apply knows to use to_normal.
    if (choice_.what == kind::normal && (!choice_.mean.empty() || !choice_.cov_file.empty())) {
      if (!choice_.mean.empty() && choice_.mean.size() != d)
        refuse("--mean", fmt::format("{} values for {} dimensions", choice_.mean.size(), dim));
      // Whichever of mean and covariance is absent gets its default, zeros or the identity; for d
      // = 3 the ones go to indices 0, 4 and 8.
      std::vector<double> mean = choice_.mean.empty() ? std::vector<double>(d, 0.0) : choice_.mean;
      std::vector<double> cov(d * d, 0.0);
      if (choice_.cov_file.empty())
        for (std::size_t j = 0; j < d; j++) cov[j * d + j] = 1.0;
      else
        cov = covariance(choice_.cov_file, dim);
      normal_.emplace(std::move(mean), cov);
    }
    if (choice_.what == kind::brownian) {
      if (choice_.times.size() != d)
        refuse("--times", fmt::format("{} times for {} steps", choice_.times.size(), dim));
      paths_.emplace(choice_.times, choice_.how);
    }
  } catch (const ptseq::error &e) {
    refuse(option_of(e.parameter()), one_line(e.what()));
  }
}

void point_map::apply(double *points, std::uint64_t n) const {
  using kind = transform_choice::kind;
  switch (choice_.what) {
    case kind::none:
      return;
    case kind::bounds:
      return ptseq::scale(points, n, dim_, choice_.lower.data(), choice_.upper.data());
    case kind::normal:
      if (normal_) return normal_->apply(points, n);
      // Without a mean or covariance the coordinates are independent, so the block is passed as
      // one flat run of n * dim_ values.
      return ptseq::to_normal(points, n * static_cast<std::uint64_t>(dim_));
    case kind::brownian:
      // paths_ holds a value here, because the constructor fills it for this kind or does not
      // complete.
      return paths_->apply(points, n);
  }
}

}  // namespace ptseq_tool
