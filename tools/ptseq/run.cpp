#include "tools/ptseq/run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/object.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"
#include "tools/ptseq/plot.hpp"
#include "tools/ptseq/progress.hpp"

namespace ptseq_tool {

namespace {

// About 1 MiB of doubles per block.
constexpr std::uint64_t BLOCK_VALUES = 1 << 17;
// Blocks drawn ahead of the writer, per thread.
constexpr std::uint64_t BLOCKS_AHEAD = 2;

// A library text (a header line and indented detail lines) as one line.
std::string one_line(const std::string &text) {
  std::string line;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::size_t begin = text.find_first_not_of(' ', from);
    if (begin < end) line += (line.empty() ? "" : " ") + text.substr(begin, end - begin);
    from = end + 1;
  }
  return line;
}

std::optional<std::uint64_t> seed_of(const job &request, std::uint64_t replicate) {
  if (!request.scramble) return std::nullopt;
  return *request.scramble + replicate;  // replicates take seed, seed + 1, ...
}

// The options a generator's refusal can come from.
std::string own_options(const sequence_spec &spec) {
  switch (spec.kind) {
    case generator::sobol:
      return "-d, --table";
    case generator::halton:
      return "-d, --bases, --seeds, --leaps";
    case generator::revhalton:
      return "-d, --bases";
    case generator::faure:
      return "-d, -b";
    case generator::niederreiter:
      return spec.arithmetic_file.empty() ? "-d, -b" : "-d, -b, --arithmetic-file, --polynomial-file";
  }
  return "";
}

std::unique_ptr<sequence> make_checked(const job &request) {
  std::unique_ptr<sequence> object;
  try {
    object = make_sequence(request.spec, std::nullopt);
  } catch (const ptseq::error &e) {
    throw usage_error(fmt::format("{} ({}): {}", generator_name(request.spec.kind), own_options(request.spec),
                                  one_line(e.what())));
  }
  try {
    if (request.scramble) object->scramble(*request.scramble);
  } catch (const ptseq::error &e) {
    refuse("--scramble", one_line(e.what()));
  }
  return object;
}

// The index of the last point, refused when it leaves the generator's range.
void check_range(const job &request, sequence &probe) {
  const std::uint64_t first = request.spec.first;
  if (first > probe.index_max())
    refuse("--start", fmt::format("{} is past {}'s largest index {}", first,
                                  generator_name(request.spec.kind), probe.index_max()));
  if (request.points == 0) return;
  const std::uint64_t n = request.points - 1, step = request.leap + 1;
  if (step == 0 || (n != 0 && step > (UINT64_MAX - first) / n))
    refuse("-n", "the last point's index is past 2^64 - 1 (check -n, --start and --leap)");
  std::uint64_t last = first + n * step;
  if (last > probe.index_max())
    refuse("-n", fmt::format(
                     "the last point's index {} is past {}'s largest index {} (check -n, --start and --leap)",
                     last, generator_name(request.spec.kind), probe.index_max()));
  std::vector<double> scratch(static_cast<std::size_t>(request.spec.dim));
  try {
    probe.seek(last);
    probe.draw(1, scratch.data(), 0);
  } catch (const ptseq::error &e) {
    refuse("-n", fmt::format("the point of index {} cannot be drawn: {}", last, one_line(e.what())));
  }
}

// Blocks in flight between the drawing threads and the writer: block g
// lives in slot g % slots.size() from its drawing until it is written. The
// buffers are kept from block to block.
struct block_slot {
  std::vector<double> values;
  std::string bytes;  // the formatted block, unless values are written as they are
  std::uint64_t points = 0;
  std::exception_ptr failure;
  bool ready = false;
};

// Raw and .npy data are the doubles' own bytes on a little-endian machine.
constexpr bool native_binary(format f) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return f == format::raw || f == format::npy;
#else
  (void)f;
  return false;
#endif
}

class block_writer {
 public:
  block_writer(const job &request, output &out, progress &bar)
      : request_(request),
        out_(out),
        bar_(bar),
        block_points_(
            std::max<std::uint64_t>(1, BLOCK_VALUES / static_cast<std::uint64_t>(request.spec.dim))),
        blocks_per_replicate_((request.points + block_points_ - 1) / block_points_),
        slots_(request.threads * BLOCKS_AHEAD) {
    std::uint64_t replicates = request.replicates.value_or(1);
    if (replicates != 0 && blocks_per_replicate_ > UINT64_MAX / replicates)
      refuse("--replicates", "too many points in all");
    blocks_ = blocks_per_replicate_ * replicates;
  }

  void run() {
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < request_.threads; t++) threads.emplace_back([this, t] { draw_blocks(t); });
    try {
      write_blocks();
    } catch (...) {
      stop();
      for (auto &thread : threads) thread.join();
      throw;
    }
    for (auto &thread : threads) thread.join();
  }

 private:
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  void draw_blocks(unsigned thread) {
    std::unique_ptr<sequence> object;
    std::uint64_t object_replicate = 0;
    for (std::uint64_t g = thread; g < blocks_; g += request_.threads) {
      block_slot &slot = slots_[g % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || g < written_ + slots_.size(); });
        if (stopped_) return;
      }
      try {
        std::uint64_t replicate = g / blocks_per_replicate_, b = g % blocks_per_replicate_;
        std::uint64_t count = std::min(block_points_, request_.points - b * block_points_);
        if (!object || replicate != object_replicate) {
          object = make_sequence(request_.spec, seed_of(request_, replicate));
          object_replicate = replicate;
        }
        object->seek(request_.spec.first + b * block_points_ * (request_.leap + 1));
        slot.values.resize(count * static_cast<std::uint64_t>(request_.spec.dim));
        object->draw(count, slot.values.data(), request_.leap);
        slot.points = count;
        if (!native_binary(request_.out_format)) {
          slot.bytes.clear();
          std::optional<std::uint64_t> column;
          if (request_.replicates) column = replicate;
          format_points(request_.out_format, slot.values.data(), count, request_.spec.dim, column,
                        slot.bytes);
        }
      } catch (...) {
        slot.failure = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      slot.ready = true;
      changed_.notify_all();
    }
  }

  void write_blocks() {
    std::uint64_t done = 0;
    for (std::uint64_t g = 0; g < blocks_; g++) {
      block_slot &slot = slots_[g % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return slot.ready; });
        if (slot.failure) std::rethrow_exception(slot.failure);
      }
      // The slot is not drawn into again before written_ passes g.
      if (native_binary(request_.out_format))
        out_.write(reinterpret_cast<const char *>(slot.values.data()), slot.values.size() * sizeof(double));
      else
        out_.write(slot.bytes.data(), slot.bytes.size());
      done += slot.points;
      bar_.update(done);
      std::lock_guard<std::mutex> lock(mutex_);
      slot.ready = false;
      written_++;
      changed_.notify_all();
    }
  }

  const job &request_;
  output &out_;
  progress &bar_;
  const std::uint64_t block_points_, blocks_per_replicate_;
  std::uint64_t blocks_ = 0;
  std::vector<block_slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t written_ = 0;  // blocks handed to the output
  bool stopped_ = false;
};

plot_data plot_points(const job &request, const sequence &probe) {
  plot_data plot;
  std::uint64_t count = std::min(request.points, request.plot_max);
  std::uint64_t dim = static_cast<std::uint64_t>(request.spec.dim);
  std::vector<double> points(count * dim);
  auto object = make_sequence(request.spec, seed_of(request, 0));
  object->seek(request.spec.first);
  object->draw(count, points.data(), request.leap);
  for (std::uint64_t i = 0; i < count; i++) {
    plot.x.push_back(points[i * dim + static_cast<std::uint64_t>(request.plot_x)]);
    plot.y.push_back(points[i * dim + static_cast<std::uint64_t>(request.plot_y)]);
  }
  plot.title = describe(request.spec, probe) + fmt::format(", n = {}", request.points);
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
  auto probe = make_checked(request);
  check_range(request, *probe);
  output out(request.output, "-o");
  std::optional<output> plot_out;
  if (!request.plot.empty()) plot_out.emplace(request.plot, "--plot");

  progress bar(request.points * request.replicates.value_or(1), request.show_progress);
  std::string header =
      format_header(request.out_format, request.points, request.spec.dim, request.replicates.value_or(0));
  out.write(header.data(), header.size());
  block_writer(request, out, bar).run();
  out.commit();
  bar.finish();
  if (plot_out) {
    std::string svg = plot_svg(plot_points(request, *probe));
    plot_out->write(svg.data(), svg.size());
    plot_out->commit();
  }
}

}  // namespace ptseq_tool
