/*
 * Draws points of the unit square as SVG text, appended piece by piece to one string. A plot_data
 * picks its storage when built, from the announced number of points: coordinate lists for dots or
 * a grid of counters. Calls to add fill that storage, and plot_svg then reads it. The title is
 * wrapped first, because its number of lines sets the page height and the top of the plot area,
 * which the drawing helpers use through px and py.
 */
#include "tools/ptseq/plot.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace ptseq_tool {

namespace {

// Page and plot area in SVG user units; the unit square maps onto the
// area, below the title's lines.
constexpr double WIDTH = 640, BASE_HEIGHT = 680;
constexpr double LEFT = 70, BASE_TOP = 70, SIDE = 540;
constexpr double TITLE_LINE = 19;        // the height of a title line
constexpr std::size_t TITLE_CHARS = 68;  // about what fits across the page in 15-unit type
constexpr int TICKS = 5;                 // intervals between 0 and 1
constexpr int SHADES = 16;               // density levels, the darkest for the fullest cell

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

// The title in lines of at most TITLE_CHARS, broken after ", " where it
// can be, else anywhere.
std::vector<std::string> wrapped(const std::string &title) {
  std::vector<std::string> lines;
  std::string rest = title;
  while (rest.size() > TITLE_CHARS) {
    // The search ends at index 67, so the text up to and including the comma is at most 68
    // characters. With the separator at 60, this line keeps characters 0 to 60 and the rest
    // resumes at 62, without the blank.
    std::size_t cut = rest.rfind(", ", TITLE_CHARS - 1);
    std::size_t next = cut == std::string::npos || cut == 0 ? TITLE_CHARS : cut + 2;
    if (cut == std::string::npos || cut == 0)
      cut = TITLE_CHARS;
    else
      cut += 1;  // the comma stays on its line
    lines.push_back(rest.substr(0, cut));
    rest = rest.substr(next);
  }
  // The remainder is added even when empty, so there is at least one line and lines.size() - 1 in
  // plot_svg cannot wrap around.
  lines.push_back(rest);
  return lines;
}

// SVG counts y downwards, so py flips it: with top at 70, y = 0 lands at 610 and y = 1 at 70.
struct page {
  double top, height;
  double px(double x) const { return LEFT + SIDE * x; }
  double py(double y) const { return top + SIDE * (1.0 - y); }
};

void axes(const plot_data &plot, const page &p, std::string &svg) {
  svg += "<g font-family=\"sans-serif\" font-size=\"12\" stroke=\"black\" stroke-width=\"1\">\n";
  svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\"/>\n", LEFT, p.top,
                     SIDE, SIDE);
  for (int t = 0; t <= TICKS; t++) {
    double v = static_cast<double>(t) / TICKS;
    std::string label = fmt::format("{:g}", v);
    // A non-empty x_ticks must hold TICKS + 1 = 6 labels, since it is indexed here without a
    // check.
    std::string x_label = plot.x_ticks.empty() ? label : plot.x_ticks[static_cast<std::size_t>(t)];
    svg += fmt::format("<line x1=\"{0:.2f}\" y1=\"{1}\" x2=\"{0:.2f}\" y2=\"{2}\"/>\n", p.px(v), p.top + SIDE,
                       p.top + SIDE + 6);
    svg += fmt::format("<text x=\"{:.2f}\" y=\"{}\" text-anchor=\"middle\" stroke=\"none\">{}</text>\n",
                       p.px(v), p.top + SIDE + 20, escaped(x_label));
    svg +=
        fmt::format("<line x1=\"{0}\" y1=\"{1:.2f}\" x2=\"{2}\" y2=\"{1:.2f}\"/>\n", LEFT - 6, p.py(v), LEFT);
    svg += fmt::format("<text x=\"{}\" y=\"{:.2f}\" text-anchor=\"end\" stroke=\"none\">{}</text>\n",
                       LEFT - 10, p.py(v) + 4, label);
  }
  svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" stroke=\"none\">{}</text>\n", p.px(0.5),
                     p.top + SIDE + 44, escaped(plot.x_label));
  svg += fmt::format(
      "<text x=\"{0}\" y=\"{1}\" text-anchor=\"middle\" stroke=\"none\" transform=\"rotate(-90 {0} "
      "{1})\">{2}</text>\n",
      LEFT - 46, p.py(0.5), escaped(plot.y_label));
  svg += "</g>\n";
}

void dots(const std::vector<double> &x, const std::vector<double> &y, const page &p, std::string &svg) {
  double radius = x.size() <= 2048 ? 2.2 : x.size() <= 16384 ? 1.3 : 0.8;
  svg += "<g fill=\"#1f4e9a\" fill-opacity=\"0.85\">\n";
  for (std::size_t i = 0; i < x.size(); i++)
    svg += fmt::format("<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"{}\"/>\n", p.px(x[i]), p.py(y[i]), radius);
  svg += "</g>\n";
}

// One rectangle per run of cells of the same shade along a row, so that
// the file holds at most DENSITY_CELLS^2 elements and mostly far fewer.
void density(const std::vector<std::uint64_t> &counts, const page &p, std::string &svg) {
  const std::uint64_t fullest = *std::max_element(counts.begin(), counts.end());
  auto shade = [&](std::uint64_t c) {
    // Rounds up so that a single point still shows: with fullest at 1000, a count of 1 gives 1015
    // / 1000 = 1, and 1000 gives 16. Returning 0 for an empty cell first also avoids dividing by
    // zero when no point was added.
    return c == 0 ? 0 : static_cast<int>((c * SHADES + fullest - 1) / fullest);
  };
  const double cell = SIDE / DENSITY_CELLS;
  svg += "<g fill=\"#1f4e9a\" shape-rendering=\"crispEdges\">\n";
  for (int row = 0; row < DENSITY_CELLS; row++) {
    const std::uint64_t *line = counts.data() + static_cast<std::size_t>(row) * DENSITY_CELLS;
    for (int col = 0; col < DENSITY_CELLS;) {
      int level = shade(line[col]), end = col + 1;
      while (end < DENSITY_CELLS && shade(line[end]) == level) end++;
      if (level > 0)
        svg += fmt::format(
            "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" fill-opacity=\"{:.3f}\"/>\n",
            LEFT + col * cell, p.top + (DENSITY_CELLS - 1 - row) * cell, (end - col) * cell, cell,
            static_cast<double>(level) / SHADES);
      col = end;
    }
  }
  svg += "</g>\n";
}

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

plot_data::plot_data(std::uint64_t points) {
  // The announced count decides, not the number of add calls that follow. A non-empty counts_ is
  // itself the flag that density() reads.
  if (points > DOTS_MAX) {
    counts_.assign(static_cast<std::size_t>(DENSITY_CELLS) * DENSITY_CELLS, 0);
  } else {
    x_.reserve(points);
    y_.reserve(points);
  }
}

void plot_data::add(double x, double y) {
  added_++;
  if (!density()) {
    x_.push_back(x);
    y_.push_back(y);
    return;
  }
  auto cell = [](double v) {
    // A coordinate of 1.0 would give cell 128, one past the grid, and is counted in cell 127
    // instead.
    return std::min(DENSITY_CELLS - 1, std::max(0, static_cast<int>(v * DENSITY_CELLS)));
  };
  counts_[static_cast<std::size_t>(cell(y)) * DENSITY_CELLS + static_cast<std::size_t>(cell(x))]++;
}

std::string plot_svg(const plot_data &plot) {
  const std::vector<std::string> lines = wrapped(plot.title);
  const double extra = TITLE_LINE * static_cast<double>(lines.size() - 1);
  // Three title lines make extra 38, so the area starts at 108 and the page is 718 high; the room
  // below the area stays the same.
  const page p{BASE_TOP + extra, BASE_HEIGHT + extra};
  std::string svg = fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\">\n"
      "<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n",
      WIDTH, p.height);
  for (std::size_t k = 0; k < lines.size(); k++)
    svg += fmt::format(
        "<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" font-family=\"sans-serif\" "
        "font-size=\"15\">{}</text>\n",
        LEFT + SIDE / 2, 36 + TITLE_LINE * static_cast<double>(k), escaped(lines[k]));
  axes(plot, p, svg);
  if (plot.density())
    density(plot.counts_, p, svg);
  else
    dots(plot.x_, plot.y_, p, svg);
  svg += "</svg>\n";
  return svg;
}

bool other_image_type(const std::string &name) {
  static const char *const types[] = {".png", ".jpg", ".jpeg", ".gif",  ".pdf",  ".ps",
                                      ".eps", ".bmp", ".tif",  ".tiff", ".webp", ".svgz"};
  const std::string n = lower(name);
  for (const char *t : types) {
    const std::string type = t;
    // The size test keeps the subtraction from wrapping for short names. The dot is part of the
    // type, so a name ending in maps does not match .ps.
    if (n.size() >= type.size() && n.compare(n.size() - type.size(), type.size(), type) == 0) return true;
  }
  return false;
}

}  // namespace ptseq_tool
