#include "tools/ptseq/run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/object.hpp"
#include "tools/ptseq/blocks.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"
#include "tools/ptseq/plot.hpp"
#include "tools/ptseq/progress.hpp"

namespace ptseq_tool {

namespace {

// The unscrambled generator of the request, at index 0. The library's
// refusal of a parameter or of the seed is a bad command line, shown in
// the library's own sentence.
ptseq::generator make_checked(const job &request) {
  try {
    ptseq::generator prototype = make_generator(request.sequence);
    replicate_of(request, prototype, 0);
    return prototype;
  } catch (const ptseq::error &e) {
    throw usage_error(one_line(e.what()));
  }
}

// The whole run by the library's range rule, before anything is written:
// the position --start, then the draw of every point with --leap. Every
// block, replicate and plot draws a part of this run, so none fails for
// range once it is accepted. The run is drawn in bounded blocks and never
// held whole, so the rule's memory bound does not apply to it.
void check_range(const job &request, ptseq::generator probe) {
  try {
    probe.seek(request.sequence.first);
    probe.check_draw(request.points, request.leap);
  } catch (const ptseq::error &e) {
    if (e.code() != ptseq::errc::no_memory) throw usage_error(one_line(e.what()));
  }
}

// Values drawn at a time for the plot, of which it keeps two per point.
constexpr std::uint64_t PLOT_BLOCK_VALUES = 1 << 16;

// The index of the k-th point of count, k = round(t * (count - 1)).
std::uint64_t index_at(const job &request, std::uint64_t count, double t) {
  const std::uint64_t k = static_cast<std::uint64_t>(t * static_cast<double>(count - 1) + 0.5);
  return request.sequence.first + std::min(k, count - 1) * (request.leap + 1);
}

std::string plot_title(const job &request, const ptseq::generator &prototype, const plot_data &plot) {
  std::string title = describe(prototype) + fmt::format(", n = {}", request.points);
  if (request.sequence.first) title += fmt::format(", start {}", request.sequence.first);
  if (request.leap) title += fmt::format(", leap {}", request.leap);
  if (request.scramble) title += fmt::format(", scrambled (seed {})", *request.scramble);
  if (plot.size() < request.points) title += fmt::format(", first {} shown", plot.size());
  if (plot.density())
    title += fmt::format(", density of the points in {} x {} cells", DENSITY_CELLS, DENSITY_CELLS);
  return title;
}

// The plot of the first --plot-max points of replicate 0, drawn in blocks
// of which only the two plotted coordinates are kept. One coordinate is
// plotted against the index.
plot_data plot_points(const job &request, const ptseq::generator &prototype) {
  const std::uint64_t count = std::min(request.points, request.plot_max);
  const std::uint64_t dim = static_cast<std::uint64_t>(request.sequence.dim);
  const bool against_index = dim == 1;
  plot_data plot(count);
  const std::uint64_t block = std::max<std::uint64_t>(1, PLOT_BLOCK_VALUES / dim);
  std::vector<double> values(std::min(block, std::max<std::uint64_t>(count, 1)) * dim);
  ptseq::generator object = replicate_of(request, prototype, 0);
  const auto px = static_cast<std::uint64_t>(request.plot_x), py = static_cast<std::uint64_t>(request.plot_y);
  const double last = count > 1 ? static_cast<double>(count - 1) : 1.0;
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t n = std::min(block, count - done);
    object.seek(request.sequence.first + done * (request.leap + 1));  // within the accepted run
    object.draw(n, values.data(), ptseq::layout::rows, request.leap);
    for (std::uint64_t i = 0; i < n; i++, done++) {
      const double x =
          against_index ? (count > 1 ? static_cast<double>(done) / last : 0.5) : values[i * dim + px];
      plot.add(x, values[i * dim + py]);
    }
  }
  plot.title = plot_title(request, prototype, plot);
  plot.y_label = fmt::format("coordinate {}", request.plot_y + 1);
  if (!against_index) {
    plot.x_label = fmt::format("coordinate {}", request.plot_x + 1);
    return plot;
  }
  plot.x_label = "index";
  for (int t = 0; t <= 5; t++) plot.x_ticks.push_back(fmt::format("{}", index_at(request, count, t / 5.0)));
  return plot;
}

}  // namespace

void run(const job &request) {
  if (!request.write_tables.empty()) {
    ptseq::write_table_files(request.sequence.kind, request.write_tables);
    return;
  }
  const ptseq::generator prototype = make_checked(request);
  check_range(request, prototype);
  const point_map map(request.transform, request.sequence.dim);
  const block_plan plan = plan_blocks(request, available_processors());
  output out(request.output, "-o");
  std::optional<output> plot_out;
  if (!request.plot.empty()) plot_out.emplace(request.plot, "--plot");

  progress bar(request.points * request.replicates.value_or(1), request.show_progress);
  std::string header = format_header(request.out_format, request.points, request.sequence.dim,
                                     request.replicates.value_or(0), request.style);
  if (request.header)
    header = text_header(request.out_format, request.sequence.dim, request.replicates.has_value());
  out.write(header.data(), header.size());
  write_points(request, plan, prototype, map, out, bar);
  out.commit();
  bar.finish();
  if (plot_out) {
    std::string svg = plot_svg(plot_points(request, prototype));
    plot_out->write(svg.data(), svg.size());
    plot_out->commit();
  }
}

}  // namespace ptseq_tool
