// The Niederreiter host functions through the host; the table files live
// in a temporary directory of each test.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "niederreiter/niederreiter.h"
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;
namespace fs = std::filesystem;

class nied_test : public gateway_test {
 protected:
  void SetUp() override {
    gateway_test::SetUp();
    std::string pattern = (fs::temp_directory_path() / "ptseq_gateway_XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir = pattern;
    arit = (dir / "gfarit.txt").string();
    plys = (dir / "gfplys.txt").string();
  }
  void TearDown() override {
    gateway_test::TearDown();
    fs::remove_all(dir);
  }
  mh::call_result start(int dim, int base, int skip, double regenerate) {
    return run(niedfstart,
               {num(dim), num(base), num(skip), mh::string(arit), mh::string(plys), num(regenerate)});
  }
  fs::path dir;
  std::string arit;
  std::string plys;
};

TEST_F(nied_test, start_regenerates_the_tables_and_records_its_parameters) {
  expect_scalar(start(2, 3, 5, 1), 0, "start dim 2, base 3, skip 5");
  EXPECT_TRUE(fs::exists(arit));
  EXPECT_TRUE(fs::exists(plys));
  expect_scalar(run(niedfdimget), 2, "dimget");
  expect_scalar(run(niedfbaseget), 3, "baseget");
  expect_scalar(run(niedfskipget), 5, "skipget");
  expect_scalar(run(niedfisstart), 1, "isstart");
  expect_scalar(run(niedfstop), 0, "stop");
  expect_scalar(run(niedfisstart), 0, "after stop");
}

TEST_F(nied_test, regenerate_other_than_1_reads_the_existing_files) {
  // No files yet: a start that does not regenerate cannot read them.
  mh::call_result r = start(2, 2, 0, 2);
  EXPECT_FALSE(r.has_value);
  EXPECT_EQ(r.error(), 999);
  EXPECT_EQ(r.error_text().rfind("Ptseq: Error at the library level:\n", 0), 0u) << r.error_text();
  EXPECT_FALSE(fs::exists(arit));
  EXPECT_FALSE(fs::exists(plys));
}

TEST_F(nied_test, leap_drops_points_and_the_next_call_continues) {
  const int dim = 2;
  ASSERT_TRUE(start(dim, 2, 0, 1).errors.empty());
  mh::call_result first = run(niedfnext, {num(3), num(2)});
  expect_matrix(first, 3, dim, "n 3 leap 2");
  mh::call_result next = run(niedfnext, {num(1), num(-4)});
  expect_matrix(next, 1, dim, "then n 1");

  // The same run drawn from the library directly: points 0, 3, 6, then 9.
  ASSERT_TRUE(run(niedfstop).errors.empty());
  ASSERT_TRUE(start(dim, 2, 0, 0).errors.empty());
  std::vector<std::vector<double>> points(10, std::vector<double>(dim));
  for (auto &p : points) niederreiter(p.data());
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < dim; j++) EXPECT_EQ(at(first.value, i, j), points[3 * i][j]) << "row " << i;
  }
  for (int j = 0; j < dim; j++) EXPECT_EQ(at(next.value, 0, j), points[9][j]);
  // Index 0 has no nonzero digit: the origin.
  EXPECT_EQ(points[0], (std::vector<double>{0, 0}));
}

// Base 2 has 2^20 points, and coordinate 0 is the radical inverse of the
// index. From 1048570 the sixth draw is the last index and wraps: it
// reports, the next draw repeats that point, then indices 1, 2, ... follow.
// A call for n points with leap l moves on by n (1 + l) draws even so, and
// the next call goes on after them.
TEST_F(nied_test, a_call_that_wraps_moves_on_by_every_point_it_asked_for) {
  const struct {
    int n, leap;
    double next;  // coordinate 0 of the next call's point
    const char *label;
  } cases[] = {
      {10, 0, 0.125, "10 points: draws 7 ... 10 are the repeat and indices 1 ... 3; then index 4"},
      {3, 2, 0.75, "3 rounds of 3: the repeat and indices 1, 2 are the last round; then index 3"},
      {2, -1, 0.25 - 0x1p-20, "2 points, leap -1 as 0: no wrap, index 1048572 follows"},
  };
  for (const auto &c : cases) {
    ASSERT_TRUE(start(1, 2, 1048570, 1).errors.empty()) << c.label;
    mh::call_result r = run(niedfnext, {num(c.n), num(c.leap)});
    if (c.n * (1 + (c.leap > 0 ? c.leap : 0)) >= 6) {
      EXPECT_FALSE(r.has_value) << c.label;
      ASSERT_EQ(r.errors.size(), 1u) << c.label;
      EXPECT_EQ(r.errors[0].number, 999) << c.label;
      EXPECT_EQ(r.errors[0].text, library_error("niederrreiter - GOLO - Error!\n  Too many calls!\n"))
          << c.label;
    } else {
      expect_matrix(r, c.n, 1, c.label);
    }
    mh::call_result next = run(niedfnext, {num(1), num(0)});
    expect_matrix(next, 1, 1, c.label);
    EXPECT_EQ(at(next.value, 0, 0), c.next) << c.label;
    ASSERT_TRUE(run(niedfstop).errors.empty()) << c.label;
  }
}

TEST_F(nied_test, file_name_arguments_are_checked) {
  const std::string name = "_ptseq_niedfstart";
  struct bad_names {
    const char *label;
    mh::variable arit, plys;
    int number;
    std::string text;
  };
  const bad_names cases[] = {
      {"2 x 1 strings as argument 4", mh::strings(2, 1, {"a", "b"}), mh::string("p"), 999,
       name + ": Wrong number of columns in argument #4: found 2 rows but 1 rows expected.\n"},
      {"1 x 2 strings as argument 5", mh::string("a"), mh::strings(1, 2, {"a", "b"}), 999,
       name + ": Wrong number of columns in argument #5: found 2 columns but 1 columns expected.\n"},
      {"number as argument 5", mh::string("a"), num(1), 204,
       name + ": Wrong type for input argument #5: String expected.\n"},
      {"boolean as argument 4", mh::boolean(false), mh::string("p"), 204,
       name + ": Wrong type for input argument #4: String expected.\n"},
  };
  for (const bad_names &c : cases) {
    mh::call_result r = run(niedfstart, {num(2), num(2), num(0), c.arit, c.plys, num(1)});
    expect_error(r, c.number, c.text, c.label);
    expect_scalar(run(niedfisstart), 0, std::string("isstart after ") + c.label);
  }
  // Argument 6 is checked after the names.
  expect_error(run(niedfstart, {num(2), num(2), num(0), mh::string(arit), mh::string(plys), num(1.5)}), 999,
               name +
                   ": Wrong integer in argument #6: found 1.500000e+00 which is different from the closest "
                   "integer 2.\n",
               "regenerate 1.5");
  EXPECT_FALSE(fs::exists(arit));
}

}  // namespace
