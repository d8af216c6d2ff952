// The generator objects' host functions: a generator is a handle [number,
// session key] that the gateway looks up among the live ones, so freed,
// unknown, forged and other sessions' handles are errors; parameters go by name and value text; library
// errors arrive once as error 999 naming the function, and a refused call changes nothing. The library's own
// C handle is the oracle of points and texts.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "generator/generator.h"
#include "tests/gateway/gateway_harness.h"

namespace {

using namespace gw;

// Function numbers of the objects' functions, after the 34.
enum object_fn : int { objnew = niedfisstart + 1, objnext, objseek, objfree, objget, objlist };

const std::string LIVE = "A live ptseq generator expected (this one is freed or unknown).\n";
const char *const KINDS[] = {"sobol", "halton", "revhalton", "faure", "niederreiter"};

using parameters = std::vector<std::pair<std::string, std::string>>;

mh::call_result make(const std::string &kind, double dim, const parameters &p = {}) {
  if (p.empty()) return run(objnew, {mh::string(kind), num(dim), mh::empty(), mh::empty()});
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const auto &nv : p) {
    names.push_back(nv.first);
    values.push_back(nv.second);
  }
  const int k = static_cast<int>(p.size());
  return run(objnew, {mh::string(kind), num(dim), mh::strings(1, k, names), mh::strings(1, k, values)});
}

// The handle of a new generator, NaNs (naming nothing) when making failed.
mh::variable made(const std::string &kind, double dim, const parameters &p = {}) {
  mh::call_result r = make(kind, dim, p);
  EXPECT_TRUE(r.errors.empty()) << kind << ": " << r.error_text();
  if (!r.has_value) return mh::row({std::nan(""), std::nan("")});
  EXPECT_EQ(r.value.rows, 1) << kind;
  EXPECT_EQ(r.value.columns, 2) << kind;
  return r.value;
}

// The handle of number `number` with the key of `like`.
mh::variable handle(double number, const mh::variable &like) { return mh::row({number, at(like, 0, 1)}); }

mh::call_result draw(const mh::variable &id, double n, double leap = 0) {
  return run(objnext, {id, num(n), num(leap)});
}

// The decimal digits of value + k, past 2^64 - 1 too.
std::string plus(std::uint64_t value, unsigned k) {
  std::string digits = std::to_string(value);
  unsigned carry = k;
  for (std::size_t i = digits.size(); i-- > 0 && carry > 0;) {
    unsigned sum = static_cast<unsigned>(digits[i] - '0') + carry;
    digits[i] = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  return carry > 0 ? std::to_string(carry) + digits : digits;
}

// index's decimal digits as a number, false past 2^64 - 1.
bool parse_decimal(const std::string &index, std::uint64_t *out) {
  errno = 0;
  unsigned long long value = std::strtoull(index.c_str(), nullptr, 10);
  *out = value;
  return errno == 0;
}

mh::call_result seek(const mh::variable &id, const std::string &index) {
  return run(objseek, {id, mh::string(index)});
}

mh::call_result seek(const mh::variable &id, std::uint64_t index) { return seek(id, std::to_string(index)); }

double number(const mh::variable &id, const std::string &field) {
  return at(run(objget, {id, mh::string(field)}).value, 0, 0);
}

std::string text(const mh::variable &id, const std::string &field) {
  mh::call_result r = run(objget, {id, mh::string(field)});
  EXPECT_TRUE(r.errors.empty()) << field << ": " << r.error_text();
  std::string t;
  for (double c : r.value.real) t += static_cast<char>(c);
  return t;
}

// The library's own generator, for the points and texts to expect.
struct oracle {
  std::unique_ptr<ptseq_generator_t, void (*)(ptseq_generator_t *)> g{nullptr, ptseq_generator_free};
  int status = PTSEQ_OK;
  char err[1024] = "";
  oracle(const std::string &kind, int dim, const parameters &p = {}) {
    std::vector<const char *> names;
    std::vector<const char *> values;
    for (const auto &nv : p) {
      names.push_back(nv.first.c_str());
      values.push_back(nv.second.c_str());
    }
    ptseq_generator_t *made = nullptr;
    status =
        ptseq_generator_new(&made, kind.c_str(), dim, names.data(), values.data(), p.size(), err, sizeof err);
    g.reset(made);
  }
  // The n x dim points from index, column-major.
  std::vector<double> points(std::uint64_t index, std::uint64_t n, std::uint64_t leap = 0) {
    std::vector<double> out(n * static_cast<std::uint64_t>(ptseq_generator_dim(g.get())));
    EXPECT_EQ(ptseq_generator_seek(g.get(), index, err, sizeof err), PTSEQ_OK) << err;
    EXPECT_EQ(ptseq_generator_next(g.get(), n, out.data(), PTSEQ_COLUMNS, leap, err, sizeof err), PTSEQ_OK)
        << err;
    return out;
  }
  // The text of the refusal of a draw of n from index with leap.
  std::string refusal(std::uint64_t index, std::uint64_t n, std::uint64_t leap = 0) {
    ptseq_generator_seek(g.get(), index, nullptr, 0);
    EXPECT_NE(ptseq_generator_check(g.get(), n, leap, err, sizeof err), PTSEQ_OK);
    return err;
  }
};

// The text without its trailing newlines, as the gateway shows it.
std::string shown(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The call failed once with error 999 "<function>: <library text>", the
// text after "Wrong value for input argument <argument>: " where the
// refused parameter is one of the function's arguments (argument "#2
// (\"n\")"; "" where it is none).
void expect_library_error(const mh::call_result &r, const std::string &function, const std::string &argument,
                          const std::string &text, const std::string &label) {
  const std::string named = argument.empty() ? "" : "Wrong value for input argument " + argument + ": ";
  expect_error(r, 999, function + ": " + named + shown(text) + "\n", label);
}

// Every refused draw names its point count, argument 2.
const char DRAW_ARGUMENT[] = "#2 (\"n\")";

// The gateway's seek gives what the library's does: success, or its refusal.
void expect_seek_as_library(const mh::variable &id, oracle &o, const std::string &index,
                            const std::string &label) {
  std::uint64_t value = 0;
  ASSERT_TRUE(parse_decimal(index, &value)) << label;
  if (ptseq_generator_seek(o.g.get(), value, o.err, sizeof o.err) == PTSEQ_OK)
    expect_scalar(seek(id, index), 0, label);
  else
    expect_library_error(seek(id, index), "_ptseq_objseek", "#2 (\"index\")", o.err, label);
}

// The gateway's draw from index gives what the library's does: the same
// points, or the same refusal.
void expect_draw_as_library(const mh::variable &id, oracle &o, std::uint64_t index, std::uint64_t n,
                            std::uint64_t leap, const std::string &label) {
  std::vector<double> out(n * static_cast<std::uint64_t>(ptseq_generator_dim(o.g.get())));
  ptseq_generator_seek(o.g.get(), index, nullptr, 0);
  const int status = ptseq_generator_next(o.g.get(), n, out.data(), PTSEQ_COLUMNS, leap, o.err, sizeof o.err);
  mh::call_result r = draw(id, static_cast<double>(n), static_cast<double>(leap));
  if (status != PTSEQ_OK) return expect_library_error(r, "_ptseq_objnext", DRAW_ARGUMENT, o.err, label);
  expect_matrix(r, static_cast<int>(n), ptseq_generator_dim(o.g.get()), label);
  EXPECT_EQ(r.value.real, out) << label;
}

// At the last index, one past it, with a leap across it, after a refusal:
// the same outcome for every kind, whatever its last index.
TEST_F(gateway_test, every_kind_draws_to_its_last_index_and_refuses_past_it) {
  for (const char *kind : KINDS) {
    oracle o(kind, 2);
    ASSERT_EQ(o.status, PTSEQ_OK) << kind << ": " << o.err;
    const std::uint64_t last = ptseq_generator_index_max(o.g.get());
    const std::string label = std::string(kind) + " at its last index " + std::to_string(last);
    mh::variable id = made(kind, 2);
    EXPECT_EQ(number(id, "index_max"), static_cast<double>(last)) << label;

    expect_scalar(seek(id, last), 0, label + ": seek");
    mh::call_result x = draw(id, 1);
    expect_matrix(x, 1, 2, label + ": draw the last point");
    EXPECT_EQ(x.value.real, o.points(last, 1)) << label;

    expect_library_error(draw(id, 1), "_ptseq_objnext", DRAW_ARGUMENT, o.refusal(last + 1, 1),
                         label + ": one past");
    expect_matrix(draw(id, 0), 0, 2, label + ": n = 0 at the end");
    expect_seek_as_library(id, o, plus(last, 1), label + ": seek to the end");
    EXPECT_NE(seek(id, plus(last, 2)).error(), 0) << label << ": seek past the end";
    EXPECT_EQ(draw(id, 1).error(), 999) << label << ": still at the end";

    // Points last - 11 and last: refused with one more left out between.
    expect_scalar(seek(id, last - 11), 0, label);
    expect_library_error(draw(id, 2, 11), "_ptseq_objnext", DRAW_ARGUMENT, o.refusal(last - 11, 2, 11),
                         label + ": leap 11");
    mh::call_result after = draw(id, 2, 5);
    expect_matrix(after, 2, 2, label + ": a good draw after a refused one");
    EXPECT_EQ(after.value.real, o.points(last - 11, 2, 5)) << label << ": the index stayed";
    expect_scalar(seek(id, last - 11), 0, label);
    expect_draw_as_library(id, o, last - 11, 2, 10, label + ": leap 10, the second point the last");
    expect_scalar(run(objfree, {id}), 0, label);
  }
}

// The check comes before the result is made: a draw refused by the range
// rule asks the host for nothing, however many points it asks for.
TEST_F(gateway_test, a_refused_draw_is_refused_before_its_result_is_made) {
  mh::variable id = made("sobol", 2);
  oracle o("sobol", 2);
  const std::uint64_t last = ptseq_generator_index_max(o.g.get());
  expect_scalar(seek(id, last - 5), 0, "seek");
  expect_library_error(draw(id, 2147483647), "_ptseq_objnext", DRAW_ARGUMENT, o.refusal(last - 5, 2147483647),
                       "2^31 - 1 points");
  run(objfree, {id});
}

struct making_case {
  const char *kind;
  double dim;
  parameters given;
  const char *text;  // the gateway's own sentence, or null for the library's
  // The argument of the refused parameter: #2 the dimension, #4 the
  // values; none for a name the kind lacks or repeats.
  const char *argument;
};

// Each making refused once with one sentence, the library's where the
// library refuses; the gateway's own for the names every kind shares.
TEST_F(gateway_test, bad_makings_are_refused_with_one_sentence) {
  const making_case cases[] = {
      {"sobol", 0, {}, nullptr, "#2 (\"dim\")"},
      {"halton", 0, {}, nullptr, "#2 (\"dim\")"},
      {"revhalton", 0, {}, nullptr, "#2 (\"dim\")"},
      {"faure", 0, {}, nullptr, "#2 (\"dim\")"},
      {"niederreiter", 0, {}, nullptr, "#2 (\"dim\")"},
      {"sobol", -1, {}, nullptr, "#2 (\"dim\")"},
      {"sobol", 1112, {}, nullptr, "#2 (\"dim\")"},
      {"sobol", 21202, {{"table", "2008"}}, nullptr, "#2 (\"dim\")"},
      {"niederreiter", 51, {}, nullptr, "#2 (\"dim\")"},
      {"halton", 2, {{"bases", "2,1"}}, nullptr, "#4 (\"bases\")"},
      {"revhalton", 2, {{"bases", "2,1"}}, nullptr, "#4 (\"bases\")"},
      {"faure", 2, {{"base", "1"}}, nullptr, "#4 (\"base\")"},
      {"niederreiter", 2, {{"base", "6"}}, nullptr, "#4 (\"base\")"},
      {"halton", 2, {{"bases", "2,3,5"}}, nullptr, "#4 (\"bases\")"},
      {"sobol", 2, {{"table", "1999"}}, nullptr, "#4 (\"table\")"},
      {"sobol", 2, {{"bits", "31"}}, nullptr, "#4 (\"bits\")"},
      {"sobol", 2, {{"table", "2.5"}}, nullptr, "#4 (\"table\")"},
      {"halton", 2, {{"offsets", "-1,0"}}, nullptr, "#4 (\"offsets\")"},
      {"sobol",
       2,
       {{"bases", "2,3"}},
       "sobol has no parameter 'bases' (its parameters are table, bits, directions, order, index, seed)",
       ""},
      {"niederreiter",
       2,
       {{"skip", "8"}},
       "niederreiter has no parameter 'skip' (its parameters are base, arithmetic_file, polynomial_file, "
       "index, "
       "seed)",
       ""},
      {"halton",
       2,
       {{"seeds", "0,0"}},
       "halton has no parameter 'seeds' (its parameters are bases, offsets, steps, "
       "index, seed)",
       ""},
      {"halton",
       2,
       {{"leaps", "1,1"}},
       "halton has no parameter 'leaps' (its parameters are bases, offsets, steps, "
       "index, seed)",
       ""},
      {"sobol", 2, {{"index", "1"}, {"index", "2"}}, "index is given twice", ""},
      {"sobol", 2, {{"table", "2003"}, {"table", "2008"}}, "table is given twice", ""},
      {"sobol",
       2,
       {{"index", "-1"}},
       "index must be a nonnegative integer up to 18446744073709551615 (got '-1')",
       "#4 (\"index\")"},
      {"faure",
       2,
       {{"seed", "1.5"}},
       "seed must be a nonnegative integer up to 18446744073709551615 (got '1.5')",
       "#4 (\"seed\")"},
      {"faure",
       2,
       {{"seed", "18446744073709551616"}},
       "seed must be a nonnegative integer up to 18446744073709551615 (got '18446744073709551616')",
       "#4 (\"seed\")"},
  };
  for (const making_case &c : cases) {
    std::string label = std::string(c.kind) + " dim " + std::to_string(c.dim);
    for (const auto &nv : c.given) label += " " + nv.first + "=" + nv.second;
    std::string expected = c.text != nullptr ? c.text : oracle(c.kind, static_cast<int>(c.dim), c.given).err;
    ASSERT_FALSE(expected.empty()) << label << ": the library accepts it";
    expect_library_error(make(c.kind, c.dim, c.given), "_ptseq_objnew", c.argument, expected, label);
  }
}

// index and seed apply after making: a seek past the end is the library's
// refusal, and the generator made so far is not handed out.
TEST_F(gateway_test, index_and_seed_are_applied_after_making) {
  oracle o("sobol", 2);
  const std::uint64_t end = ptseq_generator_index_max(o.g.get()) + 1;
  char err[1024] = "";
  ASSERT_NE(ptseq_generator_seek(o.g.get(), end + 1, err, sizeof err), PTSEQ_OK);
  expect_library_error(make("sobol", 2, {{"index", std::to_string(end + 1)}}), "_ptseq_objnew",
                       "#4 (\"index\")", err, "index past");

  mh::variable id = made("halton", 3, {{"index", "7"}, {"seed", "11"}});
  oracle scrambled("halton", 3);
  ASSERT_EQ(ptseq_generator_scramble(scrambled.g.get(), 11, err, sizeof err), PTSEQ_OK);
  EXPECT_EQ(draw(id, 16).value.real, scrambled.points(7, 16)) << "index 7, seed 11";
  run(objfree, {id});
}

struct read_back_case {
  const char *kind;
  int dim;
  parameters given;
  parameters expected;  // every parameter in use, in the registry's order
};

TEST_F(gateway_test, parameters_read_back_by_name) {
  const read_back_case cases[] = {
      {"sobol", 3, {{"table", "2008"}}, {{"table", "2008"}, {"bits", "30"}}},
      {"sobol", 3, {}, {{"table", "2003"}, {"bits", "30"}}},
      {"halton",
       2,
       {{"bases", "3,5"}, {"offsets", "0,4"}, {"steps", "1,2"}},
       {{"bases", "3,5"}, {"offsets", "0,4"}, {"steps", "1,2"}}},
      {"halton", 3, {}, {{"bases", "2,3,5"}, {"offsets", "0,0,0"}, {"steps", "1,1,1"}}},
      {"revhalton", 2, {{"bases", "3,7"}}, {{"bases", "3,7"}}},
      {"faure", 3, {}, {{"base", "3"}}},
      {"faure", 2, {{"base", "5"}}, {{"base", "5"}}},
      {"niederreiter", 2, {}, {{"base", "2"}}},
      {"niederreiter", 2, {{"base", "3"}}, {{"base", "3"}}},
  };
  for (const read_back_case &c : cases) {
    const std::string label = std::string(c.kind) + " with " + std::to_string(c.given.size()) + " parameters";
    mh::variable id = made(c.kind, c.dim, c.given);
    EXPECT_EQ(text(id, "kind"), c.kind) << label;
    EXPECT_EQ(number(id, "dim"), c.dim) << label;
    std::string names;
    for (const auto &nv : c.expected) {
      names += (names.empty() ? "" : ",") + nv.first;
      EXPECT_EQ(text(id, nv.first), nv.second) << label << ": " << nv.first;
    }
    EXPECT_EQ(text(id, "parameters"), names) << label;
    EXPECT_EQ(number(id, "scrambled"), 0) << label;
    EXPECT_EQ(number(id, "seed"), 0) << label;
    expect_error(run(objget, {id, mh::string("skip")}), 999,
                 "_ptseq_objget: Wrong value for input argument #2: No field \"skip\" for a " +
                     std::string(c.kind) + " generator.\n",
                 label);
    run(objfree, {id});
  }
  mh::variable id = made("faure", 2, {{"index", "12"}, {"seed", "9007199254740993"}});
  EXPECT_EQ(number(id, "index"), 12);
  EXPECT_EQ(number(id, "scrambled"), 1);
  EXPECT_EQ(number(id, "seed"), 9007199254740992.0) << "the seed, as the nearest double";
  run(objfree, {id});
}

// The objects give the points of the process-wide generators for the same
// parameters (Sobol's first points are exact in single precision).
TEST_F(gateway_test, default_points_are_those_of_the_process_wide_generators) {
  struct module_case {
    const char *kind;
    int start;
    std::vector<mh::variable> start_inputs;
    int next;
  };
  const module_case cases[] = {
      {"sobol", sobolfstart, {num(2)}, sobolfnext},
      {"halton", haltonfstart, {num(2), mh::row({2, 3}), mh::row({0, 0})}, haltonfnext},
      {"revhalton", revhaltfstart, {num(2), mh::row({2, 3})}, revhaltfnext},
      {"faure", faurefstart, {num(2)}, faurefnext},
  };
  for (const module_case &c : cases) {
    ASSERT_TRUE(run(c.start, c.start_inputs).errors.empty()) << c.kind;
    mh::call_result module = run(c.next, {num(0), num(16), num(0)});
    mh::variable id = made(c.kind, 2);
    mh::call_result object = draw(id, 16);
    expect_matrix(object, 16, 2, c.kind);
    EXPECT_EQ(object.value.real, module.value.real) << c.kind;
    run(objfree, {id});
  }
  mh::variable id = made("niederreiter", 2);
  mh::call_result x = draw(id, 4);
  const std::vector<double> first = {0, 0.5, 0.25, 0.75, 0, 0.5, 0.75, 0.25};
  EXPECT_EQ(x.value.real, first) << "niederreiter in base 2";
  run(objfree, {id});
}

TEST_F(gateway_test, object_draws_seeks_and_frees) {
  mh::variable id = made("sobol", 2);
  mh::call_result x = draw(id, 4);
  expect_matrix(x, 4, 2, "next");
  const double first[4][2] = {{0, 0}, {0.5, 0.5}, {0.75, 0.25}, {0.25, 0.75}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_EQ(at(x.value, i, j), first[i][j]) << i << "," << j;
  expect_scalar(run(objget, {id, mh::string("index")}), 4, "index after 4 points");
  expect_scalar(run(objseek, {id, num(1)}), 0, "seek");
  EXPECT_EQ(at(run(objnext, {id, num(1)}).value, 0, 1), 0.5) << "point 1 after seek";
  mh::call_result leaped = run(objnext, {id, num(2), num(1)});
  EXPECT_EQ(at(leaped.value, 0, 0), 0.75) << "leap 1 from index 2: point 2";
  EXPECT_EQ(at(leaped.value, 1, 0), 0.375) << "leap 1 from index 2: point 4";
  expect_scalar(run(objget, {id, mh::string("index")}), 6, "index after 2 points with leap 1");

  expect_scalar(run(objfree, {id}), 0, "free");
  expect_error(run(objnext, {id, num(1)}), 999, "_ptseq_objnext: Wrong value for input argument #1: " + LIVE,
               "next after free");
  expect_error(run(objfree, {id}), 999, "_ptseq_objfree: Wrong value for input argument #1: " + LIVE,
               "free twice");
}

TEST_F(gateway_test, forged_generator_handles_are_refused) {
  mh::variable id = made("sobol", 2);
  for (double forged : {0.0, -1.0, 0.5, 1e6, 9007199254740994.0, std::nan(""), HUGE_VAL}) {
    expect_error(run(objnext, {handle(forged, id), num(1)}), 999,
                 "_ptseq_objnext: Wrong value for input argument #1: " + LIVE, std::to_string(forged));
  }
  expect_error(run(objget, {mh::string("1"), mh::string("dim")}), 204,
               "_ptseq_objget: Wrong type for input argument #1: Matrix expected.\n",
               "a string as generator");
  expect_error(run(objget, {num(at(id, 0, 0)), mh::string("dim")}), 999,
               "_ptseq_objget: Wrong number of columns in argument #1: found 1 columns but 2 columns "
               "expected.\n",
               "a number without its key");
  run(objfree, {id});
}

// A handle saved in another session carries that session's key: its number
// may name a live generator here, which it must not reach.
TEST_F(gateway_test, another_sessions_handle_is_refused) {
  mh::variable id = made("halton", 2);
  const double key = at(id, 0, 1);
  EXPECT_TRUE(key >= 1 && key < 9007199254740992.0 && std::floor(key) == key) << key;
  mh::variable second = made("sobol", 1);
  EXPECT_EQ(at(second, 0, 1), key) << "one key per session";
  run(objfree, {second});
  const std::string other = ": this generator belongs to another Scilab session\n";
  for (double foreign : {key + 1, key - 1, 0.0, std::nan("")}) {
    const mh::variable h = mh::row({at(id, 0, 0), foreign});
    const std::string label = std::to_string(foreign);
    expect_error(run(objnext, {h, num(1)}), 999, "_ptseq_objnext" + other, label);
    expect_error(run(objfree, {h}), 999, "_ptseq_objfree" + other, label);
    expect_error(run(objget, {h, mh::string("dim")}), 999, "_ptseq_objget" + other, label);
  }
  EXPECT_EQ(number(id, "dim"), 2) << "still live after the refusals";
  run(objfree, {id});
}

// The list holds one row [number, key, dim, index, memory] per live
// generator, in the order they were made, and forgets the freed ones.
TEST_F(gateway_test, live_generators_are_listed) {
  mh::call_result before = run(objlist);
  ASSERT_TRUE(before.errors.empty()) << before.error_text();
  const int k = before.value.rows;
  mh::variable a = made("halton", 3);
  mh::variable b = made("faure", 2, {{"index", "7"}});
  draw(a, 5);
  mh::call_result listed = run(objlist);
  expect_matrix(listed, k + 2, 5, "two more");
  const mh::variable *made_ones[] = {&a, &b};
  const double dims[] = {3, 2};
  const double indices[] = {5, 7};
  for (int i = 0; i < 2; ++i) {
    const int r = k + i;
    EXPECT_EQ(at(listed.value, r, 0), at(*made_ones[i], 0, 0)) << i;
    EXPECT_EQ(at(listed.value, r, 1), at(*made_ones[i], 0, 1)) << i;
    EXPECT_EQ(at(listed.value, r, 2), dims[i]) << i;
    EXPECT_EQ(at(listed.value, r, 3), indices[i]) << i;
    EXPECT_GE(at(listed.value, r, 4), 0) << i;
  }
  run(objfree, {a});
  mh::call_result after = run(objlist);
  expect_matrix(after, k + 1, 5, "one freed");
  EXPECT_EQ(at(after.value, k, 0), at(b, 0, 0));
  run(objfree, {b});
  expect_error(run(objlist, {num(1)}), 77, "_ptseq_objlist: Wrong number of input argument(s): 0 expected.\n",
               "an argument");
}

struct argument_case {
  std::vector<mh::variable> inputs;
  int fn;
  int number;
  std::string text;
};

// The host's own argument errors, for arguments of the wrong shape.
TEST_F(gateway_test, object_arguments_of_the_wrong_shape_are_refused) {
  mh::variable id = made("sobol", 2);
  // The kinds of the registry, in its order.
  std::string set;
  for (std::size_t k = 0; ptseq_kind_name(k) != nullptr; ++k)
    set += std::string(k == 0 ? "{" : ", ") + "\"" + ptseq_kind_name(k) + "\"";
  set += "}";
  const argument_case cases[] = {
      {{mh::string("sobel"), num(2), mh::empty(), mh::empty()},
       objnew,
       999,
       "_ptseq_objnew: Wrong value for input argument #1: Must be in the set " + set + ".\n"},
      {{mh::string("sobol"), num(2), mh::strings(1, 2, {"table", "bits"}), mh::strings(1, 1, {"2008"})},
       objnew,
       999,
       "_ptseq_objnew: Wrong size for input argument #4: A 1 x 2 row of strings expected, one value per "
       "name.\n"},
      {{mh::string("sobol"), num(2), num(1), mh::empty()},
       objnew,
       204,
       "_ptseq_objnew: Wrong type for input argument #3: String expected.\n"},
      {{mh::string("sobol"), num(2), mh::strings(2, 1, {"table", "bits"}), mh::strings(1, 1, {"2008"})},
       objnew,
       999,
       "_ptseq_objnew: Wrong number of columns in argument #3: found 2 rows but 1 rows expected.\n"},
      {{id, num(1), num(-1)},
       objnext,
       999,
       "_ptseq_objnext: Wrong value for input argument #3: A nonnegative integer up to 2^53 expected.\n"},
      {{id, mh::string("12a")},
       objseek,
       999,
       "_ptseq_objseek: Wrong value for input argument #2: A nonnegative integer up to 18446744073709551615 "
       "in "
       "decimal digits expected.\n"},
      {{id, num(0.5)},
       objseek,
       999,
       "_ptseq_objseek: Wrong value for input argument #2: A nonnegative integer up to 2^53 expected.\n"},
  };
  for (const argument_case &c : cases) expect_error(run(c.fn, c.inputs), c.number, c.text, c.text);
  EXPECT_EQ(number(id, "index"), 0) << "no refused call moved the generator";
  run(objfree, {id});
}

}  // namespace

// The toolbox's ptseq_next takes the generator as the toolbox holds it (a
// typed list "ptseq" with the handle in field "id") and checks its arguments
// in the toolbox's words; a good call draws what _ptseq_objnext draws.
mh::call_result toolbox_next(const std::vector<mh::variable> &inputs, int lhs = 1) {
  return mh::call(ptseqgateway_toolbox_, 1, inputs, lhs);
}

mh::variable toolbox_generator(const mh::variable &id) {
  return mh::typed_list("ptseq", {"id", "kind"}, {id, mh::string("sobol")});
}

TEST_F(gateway_test, toolbox_next_draws_as_the_objects_do) {
  mh::variable a = made("halton", 3);
  mh::variable b = made("halton", 3);
  for (double leap : {0.0, 2.0}) {
    mh::call_result ours = toolbox_next({toolbox_generator(a), num(5), num(leap)});
    mh::call_result theirs = run(objnext, {b, num(5), num(leap)});
    expect_matrix(ours, 5, 3, "ptseq_next, leap " + std::to_string(leap));
    expect_matrix(theirs, 5, 3, "_ptseq_objnext");
    EXPECT_EQ(ours.value.real, theirs.value.real) << "leap " << leap;
  }
  expect_matrix(toolbox_next({toolbox_generator(a), num(2)}), 2, 3, "without a leap");
  expect_matrix(toolbox_next({toolbox_generator(a), num(1), mh::string("3")}), 1, 3, "a leap in digits");
  expect_scalar(run(objget, {a, mh::string("index")}), 5 + 5 * 3 + 2 + 1 * 4, "the generator moved on");
  run(objfree, {a});
  run(objfree, {b});
}

TEST_F(gateway_test, toolbox_next_refuses_in_the_toolbox_words) {
  mh::variable id = made("sobol", 2);
  const mh::variable g = toolbox_generator(id);
  const std::string integer_n =
      "Wrong value for input argument #2: An integer in [0, 2147483647] expected.\n";
  const std::string integer_leap =
      "Wrong value for input argument #3: An integer in [0, 9007199254740992] expected.\n";
  const std::string generator = "Wrong type for input argument #1: A ptseq generator expected.\n";
  struct bad_call {
    std::vector<mh::variable> inputs;
    int number;
    std::string text;
  };
  const bad_call cases[] = {
      {{g}, 77, "Wrong number of input arguments: 2 to 3 expected.\n"},
      {{g, num(1), num(0), num(0)}, 77, "Wrong number of input arguments: 2 to 3 expected.\n"},
      {{id, num(1)}, 999, generator},
      {{mh::typed_list("other", {"id"}, {id}), num(1)}, 999, generator},
      {{mh::typed_list("ptseq", {"kind"}, {mh::string("sobol")}), num(1)}, 999, generator},
      {{mh::typed_list("ptseq", {"id"}, {mh::string("1")}), num(1)}, 999, generator},
      {{g, num(-1)}, 999, integer_n},
      {{g, num(2.5)}, 999, integer_n},
      {{g, num(2147483648.0)}, 999, integer_n},
      {{g, num(std::nan(""))}, 999, integer_n},
      {{g, mh::row({1, 2})}, 999, "Wrong size for input argument #2: A real scalar expected.\n"},
      {{g, mh::string("1")}, 999, "Wrong type for input argument #2: A real scalar expected.\n"},
      {{g, mh::boolean(true)}, 999, "Wrong type for input argument #2: A real scalar expected.\n"},
      {{g, num(1), num(-1)}, 999, integer_leap},
      {{g, num(1), num(18014398509481984.0)}, 999, integer_leap},
      {{g, num(1), mh::row({1, 2})}, 999, "Wrong size for input argument #3: A real scalar expected.\n"},
      // The argument checks come before the generator's: a freed one with a
      // bad n is refused for n.
      {{toolbox_generator(handle(1e6, id)), num(-1)}, 999, integer_n},
      {{toolbox_generator(handle(1e6, id)), num(1)}, 999, "Wrong value for input argument #1: " + LIVE},
      {{toolbox_generator(mh::row({at(id, 0, 0), at(id, 0, 1) + 1})), num(1)},
       999,
       "this generator belongs to another Scilab session\n"},
  };
  for (const bad_call &c : cases) {
    mh::call_result r = toolbox_next(c.inputs);
    EXPECT_TRUE(r.ran);
    expect_error(r, c.number, "ptseq_next: " + c.text, c.text);
  }
  expect_error(toolbox_next({g, num(1)}, 2), 78,
               "ptseq_next: Wrong number of output argument(s): 0 to 1 expected.\n", "two outputs");
  expect_scalar(run(objget, {id, mh::string("index")}), 0, "no refused call moved the generator");
  // A draw past the last index is the library's refusal, named for ptseq_next.
  expect_scalar(run(objseek, {id, num(1073741822)}), 0, "seek near the end");
  mh::call_result past = toolbox_next({g, num(3)});
  ASSERT_EQ(past.errors.size(), 1u);
  EXPECT_EQ(past.errors[0].text.rfind("ptseq_next: Wrong value for input argument #2 (\"n\"): ", 0), 0u)
      << past.errors[0].text;
  run(objfree, {id});
}
