#include "tools/ptseq/blocks.hpp"

#include <fmt/format.h>
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/ptseq/numbers.hpp"

namespace ptseq_tool {

namespace {

// Bytes a block's slot may hold: about 1 MiB, so that a block stays in a
// cache level between its drawing and its writing, yet is long enough that
// handing it over costs little beside drawing it. A block holds at least
// one point.
constexpr std::uint64_t SLOT_BYTES = 1 << 20;
// The bytes a slot holds per value: the double and, for text, its longest
// decimal and a separator.
constexpr std::uint64_t BINARY_BYTES = 8, TEXT_BYTES = 8 + 25;
// All slots together hold at most this much, whatever the thread count.
constexpr std::uint64_t IN_FLIGHT_MAX = 64 << 20;
// Blocks drawn ahead of the writer, per thread.
constexpr std::uint64_t BLOCKS_AHEAD = 2;

std::optional<std::uint64_t> seed_of(const job &request, std::uint64_t replicate) {
  if (!request.scramble) return std::nullopt;
  return *request.scramble + replicate;  // replicates take seed, seed + 1, ...
}

// Raw and .npy float64 data are the doubles' own bytes on a little-endian
// machine.
bool native_binary(const job &request) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return (request.out_format == format::raw || request.out_format == format::npy) && !request.style.float32;
#else
  (void)request;
  return false;
#endif
}

// A block between its drawing and its writing: block g lives in slot
// g % slots from one to the other. The buffers are kept from block to block.
struct block_slot {
  std::vector<double> values;
  std::string bytes;  // the formatted block, unless values are written as they are
  std::uint64_t points = 0;
  std::exception_ptr failure;
  bool ready = false;
};

class block_writer {
 public:
  block_writer(const job &request, const block_plan &plan, const ptseq::generator &prototype,
               const point_map &map, output &out, progress &bar)
      : request_(request),
        prototype_(prototype),
        map_(map),
        out_(out),
        bar_(bar),
        plan_(plan),
        slots_(plan.slots),
        slot_free_(plan.threads) {}

  void run() {
    if (plan_.threads == 1) return draw_and_write();
    std::vector<std::thread> threads;
    try {
      for (unsigned t = 0; t < plan_.threads; t++) threads.emplace_back([this, t] { draw_blocks(t); });
      write_blocks();
    } catch (const std::system_error &e) {
      finish(threads);
      if (threads.size() == plan_.threads) throw;
      throw io_error(fmt::format("cannot start {} drawing threads ({} started): {}; try fewer --threads",
                                 plan_.threads, threads.size(), e.code().message()));
    } catch (...) {
      finish(threads);
      throw;
    }
    finish(threads);
  }

 private:
  // Stops the drawing threads started and waits for them.
  void finish(std::vector<std::thread> &threads) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    for (auto &free : slot_free_) free.notify_all();
    for (auto &thread : threads) thread.join();
  }

  // Block g into slot with object, which is made or replaced when g
  // belongs to another replicate than the one it draws.
  void draw(std::uint64_t g, block_slot &slot, std::optional<ptseq::generator> &object,
            std::uint64_t &object_replicate) {
    std::uint64_t replicate = g / plan_.blocks_per_replicate, b = g % plan_.blocks_per_replicate;
    std::uint64_t count = std::min(plan_.block_points, request_.points - b * plan_.block_points);
    if (!object || replicate != object_replicate) {
      object = replicate_of(request_, prototype_, replicate);
      object_replicate = replicate;
    }
    // The range rule accepted the whole run, so no index here wraps.
    const std::uint64_t first = request_.sequence.first + b * plan_.block_points * (request_.leap + 1);
    if (object->index() != first) object->seek(first);
    slot.values.resize(count * static_cast<std::uint64_t>(request_.sequence.dim));
    object->draw(count, slot.values.data(), ptseq::layout::rows, request_.leap);
    map_.apply(slot.values.data(), count);
    slot.points = count;
    if (native_binary(request_)) return;
    slot.bytes.clear();
    std::optional<std::uint64_t> column;
    if (request_.replicates) column = replicate;
    format_points(request_.out_format, slot.values.data(), count, request_.sequence.dim, column, slot.bytes,
                  request_.style);
  }

  void write(const block_slot &slot, std::uint64_t &done) {
    if (native_binary(request_))
      out_.write(reinterpret_cast<const char *>(slot.values.data()), slot.values.size() * sizeof(double));
    else
      out_.write(slot.bytes.data(), slot.bytes.size());
    done += slot.points;
    bar_.update(done);
  }

  void draw_and_write() {
    std::optional<ptseq::generator> object;
    std::uint64_t object_replicate = 0, done = 0;
    for (std::uint64_t g = 0; g < plan_.blocks; g++) {
      draw(g, slots_[0], object, object_replicate);
      write(slots_[0], done);
    }
  }

  void draw_blocks(unsigned thread) {
    std::optional<ptseq::generator> object;
    std::uint64_t object_replicate = 0;
    for (std::uint64_t g = thread; g < plan_.blocks; g += plan_.threads) {
      block_slot &slot = slots_[g % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_free_[thread].wait(lock, [&] { return stopped_ || g < written_ + slots_.size(); });
        if (stopped_) return;
      }
      try {
        draw(g, slot, object, object_replicate);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = true;
      }
      slot_drawn_.notify_one();
    }
  }

  void write_blocks() {
    std::uint64_t done = 0;
    for (std::uint64_t g = 0; g < plan_.blocks; g++) {
      block_slot &slot = slots_[g % slots_.size()];
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_drawn_.wait(lock, [&] { return slot.ready; });
        if (slot.failure) std::rethrow_exception(slot.failure);
      }
      // The slot is not drawn into again before written_ passes g.
      write(slot, done);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = false;
        written_++;
      }
      // Block g + slots, which goes into this slot, is its drawer's next.
      slot_free_[(g + slots_.size()) % plan_.threads].notify_one();
    }
  }

  const job &request_;
  const ptseq::generator &prototype_;
  const point_map &map_;
  output &out_;
  progress &bar_;
  const block_plan plan_;
  std::vector<block_slot> slots_;
  std::mutex mutex_;
  // The writer waits for its next slot to be drawn; drawing thread t for a
  // slot freed for its next block (each thread waits on its own).
  std::condition_variable slot_drawn_;
  std::vector<std::condition_variable> slot_free_;
  std::uint64_t written_ = 0;  // blocks handed to the output
  bool stopped_ = false;
};

}  // namespace

block_plan plan_blocks(const job &request, unsigned processors) {
  block_plan plan;
  const std::uint64_t dim = static_cast<std::uint64_t>(request.sequence.dim);
  const std::uint64_t value_bytes = native_binary(request) ? BINARY_BYTES : TEXT_BYTES;
  plan.block_points = std::max<std::uint64_t>(1, SLOT_BYTES / value_bytes / dim);
  // Rounded up without passing 2^64 - 1 points.
  plan.blocks_per_replicate =
      request.points / plan.block_points + (request.points % plan.block_points != 0 ? 1 : 0);
  const std::uint64_t replicates = request.replicates.value_or(1);
  if (plan.blocks_per_replicate > UINT64_MAX / replicates) refuse("--replicates", "too many points in all");
  plan.blocks = plan.blocks_per_replicate * replicates;
  const std::uint64_t slot_bytes = plan.block_points * dim * value_bytes;
  const std::uint64_t threads_in_bound =
      std::max<std::uint64_t>(1, IN_FLIGHT_MAX / slot_bytes / BLOCKS_AHEAD);
  std::uint64_t threads =
      std::min<std::uint64_t>({request.threads, std::max(1u, processors), threads_in_bound});
  threads = std::max<std::uint64_t>(1, std::min(threads, plan.blocks));
  plan.threads = static_cast<unsigned>(threads);
  plan.slots = plan.threads == 1 ? 1 : static_cast<std::size_t>(plan.threads * BLOCKS_AHEAD);
  return plan;
}

unsigned available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

void write_points(const job &request, const block_plan &plan, const ptseq::generator &prototype,
                  const point_map &map, output &out, progress &bar) {
  block_writer(request, plan, prototype, map, out, bar).run();
}

ptseq::generator replicate_of(const job &request, const ptseq::generator &prototype,
                              std::uint64_t replicate) {
  ptseq::generator object = prototype;
  if (auto seed = seed_of(request, replicate)) object.scramble(*seed);
  return object;
}

}  // namespace ptseq_tool
