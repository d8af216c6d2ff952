// A plot of a two-dimensional projection as SVG: the unit square with
// axes, ticks and labels, and a title wrapped to the page. Up to
// DOTS_MAX points are one dot each; more are a density picture (the
// points counted in a grid of cells, each cell shaded by its count), so
// that the file stays small and renders for any number of points.
#ifndef PTSEQ_TOOLS_PLOT_HPP
#define PTSEQ_TOOLS_PLOT_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace ptseq_tool {

constexpr std::uint64_t DOTS_MAX = 30000;
constexpr int DENSITY_CELLS = 128;  // cells on a side of the density grid

class plot_data {
 public:
  // A plot of points points: dots when they are at most DOTS_MAX, else
  // their density.
  explicit plot_data(std::uint64_t points);
  // The next point, its coordinates in [0, 1].
  void add(double x, double y);
  bool density() const { return !counts_.empty(); }
  std::uint64_t size() const { return added_; }

  std::string title;
  std::string x_label, y_label;
  // The labels of the x ticks at 0, 1/5, ..., 1; empty for 0, 0.2, ..., 1.
  std::vector<std::string> x_ticks;

 private:
  friend std::string plot_svg(const plot_data &plot);
  std::vector<double> x_, y_;          // the dots
  std::vector<std::uint64_t> counts_;  // the density, row 0 at the bottom
  std::uint64_t added_ = 0;
};

// The whole SVG document.
std::string plot_svg(const plot_data &plot);

// Whether name ends in an image type other than SVG (.png, .pdf, ...),
// which the plot cannot be written as.
bool other_image_type(const std::string &name);

}  // namespace ptseq_tool

#endif
