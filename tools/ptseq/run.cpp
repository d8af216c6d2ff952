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

std::optional<std::uint64_t> seed_of(const job &request, std::uint64_t replicate) {
  if (!request.scramble) return std::nullopt;
  return *request.scramble + replicate;  // replicates take seed, seed + 1, ...
}

// A generator of the request's points for replicate, copied from the
// unscrambled prototype.
ptseq::generator replicate_of(const job &request, const ptseq::generator &prototype,
                              std::uint64_t replicate) {
  ptseq::generator object = prototype;
  if (auto seed = seed_of(request, replicate)) object.scramble(*seed);
  return object;
}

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
  block_writer(const job &request, const ptseq::generator &prototype, output &out, progress &bar)
      : request_(request),
        prototype_(prototype),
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
    std::optional<ptseq::generator> object;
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
          object = replicate_of(request_, prototype_, replicate);
          object_replicate = replicate;
        }
        object->seek(request_.spec.first + b * block_points_ * (request_.leap + 1));
        slot.values.resize(count * static_cast<std::uint64_t>(request_.spec.dim));
        object->draw(count, slot.values.data(), ptseq::layout::rows, request_.leap);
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
  const ptseq::generator &prototype_;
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
  output out(request.output, "-o");
  std::optional<output> plot_out;
  if (!request.plot.empty()) plot_out.emplace(request.plot, "--plot");

  progress bar(request.points * request.replicates.value_or(1), request.show_progress);
  std::string header =
      format_header(request.out_format, request.points, request.spec.dim, request.replicates.value_or(0));
  out.write(header.data(), header.size());
  block_writer(request, prototype, out, bar).run();
  out.commit();
  bar.finish();
  if (plot_out) {
    std::string svg = plot_svg(plot_points(request, prototype));
    plot_out->write(svg.data(), svg.size());
    plot_out->commit();
  }
}

}  // namespace ptseq_tool
