// The gateway's life cycle from the library's load-time state, in order:
// one process, one test, since every step depends on the ones before.
#include "tests/gateway/gateway_harness.h"
#include "tests/support/channel_capture.h"

namespace {

using namespace gw;

const std::string NOT_STARTED = "halton - halton - Error!\n  Startup is not done.\n";

// A library error before the callbacks are installed ends the process.
void expect_default_error_path(const std::string &label) {
  ptseq_test::child_result child = ptseq_test::run_in_child([] {
    run(haltonfstart, {num(1), mh::row({1}), mh::row({0})});
  });
  EXPECT_TRUE(child.exited) << label;
  EXPECT_EQ(child.status, 1) << label;
  EXPECT_EQ(child.out.rfind(BANNER, 0), 0u) << label << ": " << child.out;
}

TEST(gateway_lifecycle, from_load_to_shutdown_and_back) {
  // Before any start the Halton dimension is -1: no buffer, no point, no array.
  expect_scalar(run(haltonfdimget), -1, "dimget before the first start");
  mh::set_translations({{"%s: No more memory.\n", "%s: translated.\n"}});
  expect_error(run(haltonfnext, {num(0), num(2), num(0)}), 112, "_ptseq_haltonfnext: No more memory.\n",
               "next before the first start");
  mh::set_translations({});
  for (int getter : {haltonfbaseget, haltonfseedget, haltonfleapget}) {
    expect_matrix(run(getter), 1, 0, "row getter before the first start " + std::to_string(getter));
  }
  // The other generators report dimension 0: an n x 0 result, no error
  // while no callback is installed would end the process, so n is 0 here.
  expect_matrix(run(sobolfnext, {num(0), num(0), num(0)}), 0, 0, "sobol next before start");
  expect_matrix(run(revhaltfbaseget), 1, 0, "revhalt bases before start");

  expect_default_error_path("loaded");

  // Startup with an input is refused by the host; nothing is installed.
  expect_error(run(startup, {num(1)}), 77, "_ptseq_startup: Wrong number of input argument(s): 0 expected.\n",
               "startup with one input");
  expect_default_error_path("after a refused startup");

  // Shutdown without a startup changes nothing.
  mh::call_result r = run(shutdown);
  EXPECT_TRUE(r.ran);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(r.has_value);
  expect_default_error_path("after a lone shutdown");

  // Startup, twice: no value, nothing shown.
  for (int i = 0; i < 2; i++) {
    r = run(startup, {}, 0);
    EXPECT_TRUE(r.errors.empty()) << i;
    EXPECT_FALSE(r.has_value) << i;
    EXPECT_EQ(r.console, "") << i;
  }

  // Never started, the other generators report dimension 0: the n x 0
  // result exists, and the draw reaches the library, which reports once.
  struct unstarted {
    int dimget, next;
    std::vector<mh::variable> inputs;
    size_t calls;
  };
  const unstarted never_started[] = {{sobolfdimget, sobolfnext, {num(0), num(2), num(1)}, 1},
                                     {faurefdimget, faurefnext, {num(0), num(2), num(1)}, 1},
                                     {revhaltfdimget, revhaltfnext, {num(0), num(2), num(1)}, 1},
                                     {niedfdimget, niedfnext, {num(2), num(1)}, 1}};
  for (const unstarted &c : never_started) {
    std::string label = "never started, function " + std::to_string(c.next);
    expect_scalar(run(c.dimget), 0, label);
    r = run(c.next, c.inputs);
    EXPECT_FALSE(r.has_value) << label;
    ASSERT_EQ(r.errors.size(), c.calls) << label;
    for (const mh::error_record &e : r.errors) EXPECT_EQ(e.number, 999) << label << ": " << e.text;
  }

  // The road of a request: start, draw, then a draw on a stopped generator.
  expect_scalar(run(haltonfstart, {num(2), mh::row({2, 3}), mh::row({0, 0})}), 0, "halton start");
  r = run(haltonfnext, {num(0), num(3), num(0)});
  expect_matrix(r, 3, 2, "halton next");
  EXPECT_EQ(r.value.real, (std::vector<double>{0, 0.5, 0.25, 0, 1.0 / 3, 2.0 / 3}));
  expect_scalar(run(haltonfstop), 0, "halton stop");
  r = run(haltonfnext, {num(0), num(1), num(0)});
  expect_error(r, 999, library_error(NOT_STARTED), "next while stopped");
  EXPECT_EQ(r.console, BANNER);

  // The library-level message passes through the catalogue.
  mh::set_translations({{"Ptseq: Error at the library level:\n%s\n", "Ptseq: library says:\n%s\n"}});
  r = run(haltonfnext, {num(0), num(1), num(0)});
  mh::set_translations({});
  expect_error(r, 999, "Ptseq: library says:\n" + NOT_STARTED + "\n", "translated library error");

  // After a shutdown the callbacks stay: still error 999, no process exit.
  ASSERT_TRUE(run(shutdown).errors.empty());
  r = run(haltonfnext, {num(0), num(1), num(0)});
  expect_error(r, 999, library_error(NOT_STARTED), "next after shutdown");
  EXPECT_EQ(r.console, BANNER);

  // A later startup works as the first one did.
  r = run(startup);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_FALSE(r.has_value);
  expect_error(run(haltonfstop), 999,
               library_error("halton - halton_stop - Error!\n  Startup is not done.\n"),
               "stop after a second startup");

  // The started flag, seen through a foreign error function put in the
  // channel while started: only a startup after a shutdown replaces it.
  const std::string stop_error = "halton - halton_stop - Error!\n  Startup is not done.\n";
  {
    ptseq_test::channel_capture foreign;
    struct flag_step {
      int fin;
      std::vector<mh::variable> inputs;
      bool foreign_kept;  // the next library error still reaches the foreign function
    };
    const flag_step steps[] = {
        {startup, {}, true},         // already started: nothing installed
        {shutdown, {num(1)}, true},  // refused by the count check: flag still 1
        {startup, {}, true},         // so this changes nothing either
        {shutdown, {}, true},        // flag 0, callbacks left as they are
        {startup, {}, false},        // installs the gateway's callbacks again
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++) {
      const flag_step &step = steps[i];
      std::string label = "flag step " + std::to_string(i);
      run(step.fin, step.inputs);
      foreign.clear();
      r = run(haltonfstop);
      if (step.foreign_kept) {
        EXPECT_TRUE(r.errors.empty()) << label;
        EXPECT_EQ(foreign.last_error(), stop_error) << label;
      } else {
        expect_error(r, 999, library_error(stop_error), label);
        EXPECT_TRUE(foreign.errors().empty()) << label;
      }
    }
  }
}

}  // namespace
