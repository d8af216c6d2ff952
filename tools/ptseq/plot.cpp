#include "tools/ptseq/plot.hpp"

#include <fmt/format.h>

namespace ptseq_tool {

namespace {

// Page and plot area in SVG user units; the unit square maps onto the area.
constexpr double WIDTH = 640, HEIGHT = 680;
constexpr double LEFT = 70, TOP = 70, SIDE = 540;
constexpr int TICKS = 5;  // intervals between 0 and 1

std::string escaped(const std::string &text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

double px(double x) { return LEFT + SIDE * x; }
double py(double y) { return TOP + SIDE * (1.0 - y); }

}  // namespace

std::string plot_svg(const plot_data &plot) {
  std::string svg = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n"
      "<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
      "<text x=\"{2}\" y=\"36\" text-anchor=\"middle\" font-family=\"sans-serif\" "
      "font-size=\"15\">{3}</text>\n",
      WIDTH, HEIGHT, LEFT + SIDE / 2, escaped(plot.title));
  svg += "<g font-family=\"sans-serif\" font-size=\"12\" stroke=\"black\" stroke-width=\"1\">\n";
  svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\"/>\n", LEFT, TOP, SIDE,
                     SIDE);
  for (int t = 0; t <= TICKS; t++) {
    double v = static_cast<double>(t) / TICKS;
    std::string label = fmt::format("{:g}", v);
    svg += fmt::format("<line x1=\"{0:.2f}\" y1=\"{1}\" x2=\"{0:.2f}\" y2=\"{2}\"/>\n", px(v), TOP + SIDE,
                       TOP + SIDE + 6);
    svg += fmt::format("<text x=\"{:.2f}\" y=\"{}\" text-anchor=\"middle\" stroke=\"none\">{}</text>\n",
                       px(v), TOP + SIDE + 20, label);
    svg +=
        fmt::format("<line x1=\"{0}\" y1=\"{1:.2f}\" x2=\"{2}\" y2=\"{1:.2f}\"/>\n", LEFT - 6, py(v), LEFT);
    svg += fmt::format("<text x=\"{}\" y=\"{:.2f}\" text-anchor=\"end\" stroke=\"none\">{}</text>\n",
                       LEFT - 10, py(v) + 4, label);
  }
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" stroke=\"none\">{}</text>\n", px(0.5),
                     TOP + SIDE + 44, escaped(plot.x_label));
  svg += fmt::format(
      "<text x=\"{0}\" y=\"{1}\" text-anchor=\"middle\" stroke=\"none\" transform=\"rotate(-90 {0} "
      "{1})\">{2}</text>\n",
      LEFT - 46, py(0.5), escaped(plot.y_label));
  svg += "</g>\n";
  double radius = plot.x.size() <= 2048 ? 2.2 : plot.x.size() <= 16384 ? 1.3 : 0.8;
  svg += fmt::format("<g fill=\"#1f4e9a\" fill-opacity=\"0.85\">\n");
  for (std::size_t i = 0; i < plot.x.size(); i++)
    svg +=
        fmt::format("<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{}\"/>\n", px(plot.x[i]), py(plot.y[i]), radius);
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace ptseq_tool
