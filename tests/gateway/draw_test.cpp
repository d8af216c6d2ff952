// How a draw host function meets a generator that fails: it ends at the
// first library error, and it sizes nothing beyond the result it creates.
// This program replaces the global allocation functions to see the largest
// block a call asks for.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "niederreiter/niederreiter.h"
#include "tests/gateway/gateway_harness.h"

namespace {

// The largest block asked for since the last reset.
std::size_t largest_request = 0;

void *allocate(std::size_t size) {
  if (size > largest_request) largest_request = size;
  return std::malloc(size ? size : 1);
}

}  // namespace

void *operator new(std::size_t size) {
  if (void *p = allocate(size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  if (void *p = allocate(size)) return p;
  throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

using namespace gw;
namespace fs = std::filesystem;

// No call here needs more than this: a result of a few points, the host's
// bookkeeping, the texts.
constexpr std::size_t SMALL_BLOCK = std::size_t(1) << 20;

class draw_test : public gateway_test {
 protected:
  void SetUp() override {
    gateway_test::SetUp();
    std::string pattern = (fs::temp_directory_path() / "ptseq_draw_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    gateway_test::TearDown();
    fs::remove_all(dir);
  }
  mh::call_result nied_start(int dim, int base, int skip) {
    return run(niedfstart, {num(dim), num(base), num(skip), mh::string((dir / "gfarit.txt").string()),
                            mh::string((dir / "gfplys.txt").string()), num(1)});
  }
  fs::path dir;
};

// The call yielded nothing, with one error of this text and one banner.
void expect_one_library_error(const mh::call_result &r, const std::string &text, const std::string &label) {
  expect_error(r, 999, library_error(text), label);
  EXPECT_EQ(r.console, BANNER) << label;
}

TEST_F(draw_test, a_stopped_generator_is_asked_once_whatever_the_count) {
  // Start and stop each, so that each knows a dimension.
  ASSERT_TRUE(run(sobolfstart, {num(2)}).errors.empty());
  ASSERT_TRUE(run(haltonfstart, {num(2), mh::row({2, 3}), mh::row({0, 0})}).errors.empty());
  ASSERT_TRUE(run(faurefstart, {num(2)}).errors.empty());
  ASSERT_TRUE(run(revhaltfstart, {num(2), mh::row({2, 3})}).errors.empty());
  ASSERT_TRUE(nied_start(2, 2, 0).errors.empty());
  for (int stop : {sobolfstop, haltonfstop, faurefstop, revhaltfstop, niedfstop})
    ASSERT_TRUE(run(stop).errors.empty()) << stop;
  struct stopped {
    int fin;
    std::vector<mh::variable> inputs;
    std::string text;
  };
  // 10^8 library calls, each with its banner, if every point were asked for.
  const stopped cases[] = {
      {niedfnext, {num(1000), num(100000)}, "niederreiter - niederreiter - Error!\n  Startup is not done.\n"},
      {sobolfnext,
       {num(0), num(100000), num(0)},
       "sobol - i4_sobol - Fatal error!\n  startup is not done.\n"},
      {haltonfnext, {num(0), num(100000), num(3)}, "halton - halton - Error!\n  Startup is not done.\n"},
      {faurefnext, {num(0), num(100000), num(0)}, "faure - FAURE - Error!\n  Startup is not done.\n"},
      {revhaltfnext,
       {num(0), num(100000), num(0)},
       "reversehalton - reversehalton - Error!\n  revhal_startup is not done.\n"},
  };
  for (const stopped &c : cases) {
    std::string label = "function " + std::to_string(c.fin);
    expect_one_library_error(run(c.fin, c.inputs), c.text, label);
  }
}

TEST_F(draw_test, a_draw_ends_at_the_first_error_part_way) {
  // Sobol refuses seeds from 2^30 - 1 on: the third of five points fails.
  ASSERT_TRUE(run(sobolfstart, {num(1)}).errors.empty());
  mh::call_result r = run(sobolfnext, {num((1 << 30) - 3), num(5), num(0)});
  expect_one_library_error(r,
                           "sobol - i4_sobol - Error\n  The value of SEED seems to be too large\n"
                           "  SEED =   1073741823\n  MAXCOL = 30\n",
                           "sobol past its last seed");

  // Niederreiter in base 2 has 2^20 points: from skip 2^20 - 2 the second
  // call wraps and reports, once. The call still moves the generator on by
  // all 4 points, and the next call continues after them.
  const int skip = (1 << 20) - 2;
  ASSERT_TRUE(nied_start(1, 2, skip).errors.empty());
  r = run(niedfnext, {num(4), num(0)});
  expect_one_library_error(r, "niederrreiter - GOLO - Error!\n  Too many calls!\n", "niederreiter wraps");
  mh::call_result next = run(niedfnext, {num(1), num(0)});
  expect_matrix(next, 1, 1, "the point after the wrap");

  // The same run straight from the library: the fifth call's point.
  ASSERT_TRUE(run(niedfstop).errors.empty());
  ASSERT_TRUE(nied_start(1, 2, skip).errors.empty());
  double points[7] = {};
  for (double &point : points) niederreiter(&point);
  EXPECT_EQ(at(next.value, 0, 0), points[4]);

  // A dropped point that fails reports once too: from the same skip, leap
  // 1 drops the second point, whose call wraps; the 3 rounds are 6 calls.
  ASSERT_TRUE(run(niedfstop).errors.empty());
  ASSERT_TRUE(nied_start(1, 2, skip).errors.empty());
  r = run(niedfnext, {num(3), num(1)});
  expect_one_library_error(r, "niederrreiter - GOLO - Error!\n  Too many calls!\n", "dropped point wraps");
  next = run(niedfnext, {num(1), num(0)});
  EXPECT_EQ(at(next.value, 0, 0), points[6]) << "the point after the wrap, leap 1";
}

TEST_F(draw_test, the_result_comes_first_and_sizes_every_buffer) {
  // A Faure start of 10^9 dimensions: no point is drawn for n = 0, so
  // nothing of that size is asked for.
  mh::call_result r = run(faurefstart, {num(1e9), num(2)});
  expect_scalar(run(faurefdimget), 1e9, "faure dimension");
  largest_request = 0;
  r = run(faurefnext, {num(0), num(0), num(0)});
  std::size_t faure_largest = largest_request;
  expect_matrix(r, 0, static_cast<int>(1e9), "faure n 0 after a refused start");
  EXPECT_LT(faure_largest, SMALL_BLOCK);
  ASSERT_TRUE(run(faurefstop).errors.empty());

  // A refused Niederreiter start of 2^31 - 1 dimensions: an empty result
  // for n = 0, and error 112 at once when the result cannot be had.
  r = nied_start(2147483647, 2, 0);
  ASSERT_EQ(r.error(), 999) << r.error_text();
  struct refused_draw {
    int n;
    bool empty;
  };
  for (const refused_draw &c : {refused_draw{0, true}, refused_draw{1, false}}) {
    std::string label = "niederreiter n " + std::to_string(c.n) + " after a refused start";
    largest_request = 0;
    r = run(niedfnext, {num(c.n), num(0)});
    std::size_t nied_largest = largest_request;
    if (c.empty) {
      expect_matrix(r, 0, 2147483647, label);
    } else {
      expect_error(r, 112, "_ptseq_niedfnext: No more memory.\n", label);
      EXPECT_EQ(r.console, "") << label;
    }
    EXPECT_LT(nied_largest, SMALL_BLOCK) << label;
  }
}

}  // namespace
