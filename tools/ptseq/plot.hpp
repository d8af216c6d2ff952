// A scatter plot of a two-dimensional projection as SVG: the unit square
// with axes, ticks and labels, one dot per point, and a title.
#ifndef PTSEQ_TOOLS_PLOT_HPP
#define PTSEQ_TOOLS_PLOT_HPP

#include <string>
#include <vector>

namespace ptseq_tool {

struct plot_data {
  std::string title;
  std::string x_label, y_label;
  std::vector<double> x, y;  // coordinates in [0, 1]
};

// The whole SVG document.
std::string plot_svg(const plot_data &plot);

}  // namespace ptseq_tool

#endif
