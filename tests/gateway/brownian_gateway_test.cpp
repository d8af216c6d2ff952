// The Brownian paths' host function: the next n points of a generator
// object as paths, bit for bit the library's (its C handle draws the same
// points and ptseq::brownian maps them: the oracle), one path per row of the
// host's column-major result; the generator moves on by n, and a refused
// call leaves it where it was.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "tests/gateway/gateway_harness.h"
#include "transform/transform.hpp"

namespace {

using namespace gw;

// Function numbers after the 34: the objects', then the transforms'.
enum fn_number : int {
  objnew = niedfisstart + 1,
  objnext,
  objseek,
  objfree,
  objget,
  objlist,
  scale,
  normal,
  discrepancy,
  brownian
};

const std::vector<double> TIMES = {0.25, 0.5, 0.625, 1.0, 1.5};
constexpr int S = 5;

struct maker {
  const char *kind;
  const char *seed;  // nullptr: not scrambled
};

mh::variable made(const maker &m) {
  mh::call_result r = m.seed == nullptr
                          ? run(objnew, {mh::string(m.kind), num(S), mh::empty(), mh::empty()})
                          : run(objnew, {mh::string(m.kind), num(S), mh::strings(1, 1, {"seed"}),
                                         mh::strings(1, 1, {m.seed})});
  EXPECT_TRUE(r.errors.empty()) << m.kind << ": " << r.error_text();
  return r.value;
}

// The library's paths of points index ... index + n - 1, row after row.
std::vector<double> library_paths(const maker &m, std::uint64_t index, std::uint64_t n,
                                  ptseq::construction how) {
  ptseq_generator_t *made = nullptr;
  char err[1024] = "";
  EXPECT_EQ(ptseq_generator_new(&made, m.kind, S, nullptr, nullptr, 0, err, sizeof err), PTSEQ_OK) << err;
  std::unique_ptr<ptseq_generator_t, void (*)(ptseq_generator_t *)> g(made, ptseq_generator_free);
  if (m.seed != nullptr) {
    EXPECT_EQ(ptseq_generator_scramble(made, std::stoull(m.seed), err, sizeof err), PTSEQ_OK) << err;
  }
  EXPECT_EQ(ptseq_generator_seek(made, index, err, sizeof err), PTSEQ_OK) << err;
  std::vector<double> w(n * S);
  EXPECT_EQ(ptseq_generator_next(made, n, w.data(), PTSEQ_ROWS, 0, err, sizeof err), PTSEQ_OK) << err;
  ptseq::brownian(TIMES, how).apply(w.data(), n);
  return w;
}

mh::call_result paths(const mh::variable &id, double n, const std::vector<double> &times, const char *how) {
  return run(brownian, {id, num(n), mh::row(times), mh::string(how)});
}

double index_of(const mh::variable &id) { return at(run(objget, {id, mh::string("index")}).value, 0, 0); }

// Every element of an n x S result equals the library's path value.
void expect_paths(const mh::call_result &r, int n, const std::vector<double> &expected,
                  const std::string &label) {
  expect_matrix(r, n, S, label);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < S; j++) {
      EXPECT_EQ(at(r.value, i, j), expected[i * S + j]) << label << " (" << i << ", " << j << ")";
    }
}

TEST_F(gateway_test, brownian_paths_are_the_library_paths_of_the_next_points) {
  const maker makers[] = {{"sobol", "7"}, {"sobol", nullptr}, {"halton", "3"}, {"niederreiter", "11"}};
  const std::pair<const char *, ptseq::construction> constructions[] = {
      {"standard", ptseq::construction::standard},
      {"bridge", ptseq::construction::bridge},
      {"pca", ptseq::construction::pca}};
  for (const maker &m : makers) {
    for (const auto &c : constructions) {
      const std::string label = std::string(m.kind) + (m.seed ? " scrambled, " : ", ") + c.first;
      mh::variable id = made(m);
      // Two calls in a row: the second starts where the first ended.
      expect_paths(paths(id, 9, TIMES, c.first), 9, library_paths(m, 0, 9, c.second), label + ": first 9");
      EXPECT_EQ(index_of(id), 9.0) << label;
      expect_paths(paths(id, 4, TIMES, c.first), 4, library_paths(m, 9, 4, c.second), label + ": next 4");
      EXPECT_EQ(index_of(id), 13.0) << label;
      expect_matrix(paths(id, 0, TIMES, c.first), 0, S, label + ": no path");
      EXPECT_EQ(index_of(id), 13.0) << label << ": no path moves nothing";
      run(objfree, {id});
    }
  }
}

// The sentence the library refuses the times with.
std::string refusal(const std::vector<double> &times) {
  try {
    ptseq::brownian(times, ptseq::construction::bridge);
  } catch (const ptseq::error &e) {
    return e.what();
  }
  return "(the library accepted them)";
}

TEST_F(gateway_test, a_refused_brownian_call_says_why_and_draws_nothing) {
  const maker m = {"sobol", "5"};
  mh::variable id = made(m);
  const std::string columns = "_ptseq_brownian: Wrong number of columns in argument #3: found ";
  struct row {
    const char *label;
    double n;
    std::vector<double> times;
    const char *how;
    std::string text;
  };
  const std::vector<double> equal = {0.25, 0.5, 0.5, 1.0, 1.5}, negative = {-0.25, 0.5, 0.625, 1.0, 1.5};
  const std::vector<double> infinite = {0.25, 0.5, 0.625, 1.0, INFINITY};
  const row table[] = {
      {"two equal times", 3, equal, "bridge",
       "_ptseq_brownian: Wrong value for input argument #3 (\"times\"): " + refusal(equal) + "\n"},
      {"a negative time", 3, negative, "pca",
       "_ptseq_brownian: Wrong value for input argument #3 (\"times\"): " + refusal(negative) + "\n"},
      {"an infinite time", 3, infinite, "standard",
       "_ptseq_brownian: Wrong value for input argument #3 (\"times\"): " + refusal(infinite) + "\n"},
      {"times of another dimension",
       3,
       {0.5, 1.0},
       "bridge",
       columns + "2 columns but 5 columns expected.\n"},
      {"an unknown construction", 3, TIMES, "Bridge",
       "_ptseq_brownian: construction must be \"standard\", \"bridge\" or \"pca\" (got \"Bridge\")\n"},
      {"a negative count", -1, TIMES, "bridge",
       "_ptseq_brownian: Wrong number of points in argument #2: found -1 while minimum value is 0.\n"},
  };
  for (const row &t : table) {
    expect_error(paths(id, t.n, t.times, t.how), 999, t.text, t.label);
    EXPECT_EQ(index_of(id), 0.0) << t.label << ": nothing drawn";
  }
  // A draw past the last index is refused whole.
  const double last = at(run(objget, {id, mh::string("index_max")}).value, 0, 0);
  ASSERT_TRUE(
      run(objseek, {id, mh::string(std::to_string(static_cast<std::uint64_t>(last)))}).errors.empty());
  EXPECT_EQ(paths(id, 2, TIMES, "bridge").error(), 999) << "one past the last index";
  EXPECT_EQ(index_of(id), last) << "the index stayed";
  expect_paths(paths(id, 1, TIMES, "bridge"), 1,
               library_paths(m, static_cast<std::uint64_t>(last), 1, ptseq::construction::bridge),
               "the last point");
  run(objfree, {id});
  expect_error(
      paths(id, 1, TIMES, "bridge"), 999,
      "_ptseq_brownian: Wrong value for input argument #1: A live ptseq generator expected (this one is "
      "freed or unknown).\n",
      "a freed generator");
}

}  // namespace
