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
    ptseq::generator prototype = make_generator(request.spec);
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
    probe.seek(request.spec.first);
    probe.check_draw(request.points, request.leap);
  } catch (const ptseq::error &e) {
    if (e.code() != ptseq::errc::no_memory) throw usage_error(one_line(e.what()));
  }
}

plot_data plot_points(const job &request, const ptseq::generator &prototype) {
  plot_data plot;
  std::uint64_t count = std::min(request.points, request.plot_max);
  std::uint64_t dim = static_cast<std::uint64_t>(request.spec.dim);
  std::vector<double> points(count * dim);
  ptseq::generator object = replicate_of(request, prototype, 0);
  object.seek(request.spec.first);
  object.draw(count, points.data(), ptseq::layout::rows, request.leap);
  for (std::uint64_t i = 0; i < count; i++) {
    plot.x.push_back(points[i * dim + static_cast<std::uint64_t>(request.plot_x)]);
    plot.y.push_back(points[i * dim + static_cast<std::uint64_t>(request.plot_y)]);
  }
  plot.title = describe(prototype) + fmt::format(", n = {}", request.points);
  if (request.spec.first) plot.title += fmt::format(", start {}", request.spec.first);
  if (request.leap) plot.title += fmt::format(", leap {}", request.leap);
  if (request.scramble) plot.title += fmt::format(", scrambled (seed {})", *request.scramble);
  if (count < request.points) plot.title += fmt::format(", first {} shown", count);
  plot.x_label = fmt::format("coordinate {}", request.plot_x + 1);
  plot.y_label = fmt::format("coordinate {}", request.plot_y + 1);
  return plot;
}

}  // namespace

void run(const job &request) {
  const ptseq::generator prototype = make_checked(request);
  check_range(request, prototype);
  const block_plan plan = plan_blocks(request, available_processors());
  output out(request.output, "-o");
  std::optional<output> plot_out;
  if (!request.plot.empty()) plot_out.emplace(request.plot, "--plot");

  progress bar(request.points * request.replicates.value_or(1), request.show_progress);
  std::string header =
      format_header(request.out_format, request.points, request.spec.dim, request.replicates.value_or(0));
  out.write(header.data(), header.size());
  write_points(request, plan, prototype, out, bar);
  out.commit();
  bar.finish();
  if (plot_out) {
    std::string svg = plot_svg(plot_points(request, prototype));
    plot_out->write(svg.data(), svg.size());
    plot_out->commit();
  }
}

}  // namespace ptseq_tool
