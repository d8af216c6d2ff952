/*
 * Reads a file of points and prints one number, their discrepancy. The constructor binds the
 * options to the object's texts, CLI11 fills them during the parse, read() checks them and makes a
 * job, and run() does the work. The object must therefore stay alive from its construction until
 * read() has been called, while the job stands on its own.
 */
#include "tools/ptseq/discrepancy_command.hpp"

#include <fmt/format.h>

#include <climits>
#include <optional>
#include <thread>

#include "tools/ptseq/blocks.hpp"
#include "tools/ptseq/kind_help.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"
#include "tools/ptseq/point_file.hpp"

namespace ptseq_tool {

namespace {

// The largest count accepted from --threads; 0 also passes and read() replaces it.
constexpr std::uint64_t THREADS_MAX = 256;

}  // namespace

discrepancy_command::discrepancy_command(CLI::App &parent) {
  const subcommand_help help = command_help("discrepancy");
  app_ = parent.add_subcommand("discrepancy", help.summary);
  app_->footer(help.examples);
  app_->add_option("FILE", input_,
                   "the points, one per row in [0, 1]^d; - is standard input, e.g. points.npy")
      ->required();
  app_->add_option(
          "-f,--format", format_,
          "csv, tsv, raw (float64; also bin, f64), raw32 (float32; also f32) or npy, in any case, "
          "e.g. -f raw (default: from the extension .csv .tsv .txt .npy .bin .raw .f64 .f32, else csv)")
      ->type_name("FORMAT");
  app_->add_option("-d,--dim", dim_,
                   "the coordinates of a point: needed for raw data, checked for the others, e.g. -d 8")
      ->type_name("D");
  app_->add_option("--method", method_,
                   "CD (centered), WD (wrap-around), MD (mixture), SD (symmetric), all squared, or L2-star "
                   "(its root), as SciPy, e.g. --method WD (default CD)")
      ->type_name("METHOD");
  app_->add_option("--threads", threads_,
                   "threads; the value is the same for every count, e.g. --threads 4 (default 1, 0 = all "
                   "processors)")
      ->type_name("T");
}

// Throws at the first bad option and opens no file, so errors in the contents appear only in
// run().
discrepancy_job discrepancy_command::read() const {
  discrepancy_job request;
  request.input = input_;
  if (request.input.empty()) refuse("FILE", "an empty file name");
  if (!format_.empty()) {
    // Left empty without -f, which leaves the choice to the file's extension.
    request.input_format = format_from_name(format_);
    if (!request.input_format)
      refuse("-f", "expected csv, tsv, npy, raw (or bin, f64) or raw32 (or f32), got '" + format_ + "'");
  }
  if (!dim_.empty()) {
    request.dim = static_cast<int>(parse_count(dim_, "-d", INT_MAX));
    // 0 in the job means that the file decides, so a typed 0 must not get through.
    if (request.dim < 1) refuse("-d", "a point has at least 1 coordinate");
  }
  const std::optional<ptseq::discrepancy_method> method = ptseq::discrepancy_method_named(method_);
  if (!method) refuse("--method", "expected CD, WD, MD, SD or L2-star, got '" + method_ + "'");
  request.method = *method;
  request.threads = static_cast<unsigned>(parse_count(threads_, "--threads", THREADS_MAX));
  if (request.threads == 0) request.threads = available_processors();
  return request;
}

void run(const discrepancy_job &request) {
  // The whole file is held in memory while the value is computed.
  const table points = read_points(request.input, request.input_format, request.dim);
  double value = 0.0;
  try {
    value = ptseq::discrepancy(points.values.data(), points.rows, static_cast<int>(points.columns),
                               request.method, false, request.threads);
  } catch (const ptseq::error &e) {
    // The library does not know the file, so its message is put on one line behind the input's
    // name.
    throw usage_error(shown_name(request.input) + ": " + one_line(e.what()));
  }
  // Opened only after the value is known, so refused points leave nothing on standard output.
  output out("-", "-o");
  const std::string line = fmt::format("{}\n", value);
  out.write(line.data(), line.size());
  out.commit();
}

}  // namespace ptseq_tool
