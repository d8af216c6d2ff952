#include "core/error.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale>
#include <string>
#include <vector>

#include "core/error_internal.h"
#include "core/report_internal.h"
#include "tests/support/channel_capture.h"

using ptseq_test::channel_capture;
using ptseq_test::run_in_child;

namespace {

std::vector<std::string> child_errors;
std::vector<std::string> child_messages;
void child_error(const char *text) { child_errors.emplace_back(text); }
// In a child process the message function writes to standard output with
// markers, so the parent can see the order and the exact texts.
void marked_message(const char *text) {
  std::string line = std::string("<") + text + ">";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace

TEST(ErrorChannel, WithoutFunctionsBannerAndTextGoToStdoutAndProcessExits) {
  auto child = run_in_child([] {
    ptseq_errorsetfunction(nullptr);
    ptseq_msgsetfunction(nullptr);
    ptseq_error("halton - halton - Error!\n  Startup is not done.\n");
    std::fputs("not reached", stdout);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.out, "Ptseq Module Error !halton - halton - Error!\n  Startup is not done.\n");
}

TEST(ErrorChannel, OnlyMessageFunctionGetsBannerThenTextThenExit) {
  auto child = run_in_child([] {
    ptseq_errorsetfunction(nullptr);
    ptseq_msgsetfunction(marked_message);
    ptseq_error(std::string("boom\n"));
    std::fputs("not reached", stdout);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.out, "<Ptseq Module Error !><boom\n>");
}

TEST(ErrorChannel, OnlyErrorFunctionBannerToStdoutTextToFunctionAndReturns) {
  auto child = run_in_child([] {
    ptseq_msgsetfunction(nullptr);
    ptseq_errorsetfunction(child_error);
    ptseq_error("text\n");
    std::printf("[returned %zu %s]", child_errors.size(), child_errors.at(0).c_str());
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "Ptseq Module Error ![returned 1 text\n]");
}

TEST(ErrorChannel, BothFunctionsInstalledAndSlotsCanBeEmptiedAgain) {
  {
    channel_capture capture;
    ptseq_error("the text");
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"Ptseq Module Error !"});
    EXPECT_EQ(capture.errors(), std::vector<std::string>{"the text"});
    ptseq_message("hello");
    ptseq_message(std::string("again"));
    EXPECT_EQ(capture.messages().back(), "again");
    EXPECT_EQ(capture.messages().size(), 3u);
  }
  // The capture emptied both slots: messages go to standard output again.
  auto child = run_in_child([] { ptseq_message("plain"); });
  EXPECT_EQ(child.out, "plain");
}

namespace {

// Empties the error slot when it receives the banner.
void banner_drops_error_function(const char *text) {
  marked_message(text);
  ptseq_errorsetfunction(nullptr);
}

}  // namespace

TEST(ErrorChannel, EachStepReadsTheSlotsAnew) {
  // The error function is gone by the time the text is delivered, so the
  // text goes to the message function and the process ends.
  auto child = run_in_child([] {
    ptseq_errorsetfunction(child_error);
    ptseq_msgsetfunction(banner_drops_error_function);
    ptseq_error("late\n");
    std::fputs("not reached", stdout);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.out, "<Ptseq Module Error !><late\n>");
}

TEST(ErrorChannel, StringValueStopsAtFirstZeroCharacter) {
  channel_capture capture;
  ptseq_error(std::string("abc\0def", 7));
  ptseq_message(std::string("xy\0z", 4));
  EXPECT_EQ(capture.last_error(), "abc");
  EXPECT_EQ(capture.messages().back(), "xy");
}

TEST(ErrorChannel, NullTextCountsAsEmpty) {
  {
    channel_capture capture;
    ptseq_error(static_cast<const char *>(nullptr));
    ptseq_message(static_cast<const char *>(nullptr));
    EXPECT_EQ(capture.errors(), std::vector<std::string>{""});
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"Ptseq Module Error !", ""}));
  }
  // Standard output still works after a null text.
  auto child = run_in_child([] {
    ptseq_message(static_cast<const char *>(nullptr));
    ptseq_message("after");
  });
  EXPECT_EQ(child.out, "after");
}

TEST(ErrorChannel, ComposeWritesPiecesAndIntegersInPlainDecimal) {
  EXPECT_EQ(ptseq::compose("sobol - I4_SOBOL - Error!\n", "  N = ", -42, ", M = ", 1073741823, "\n"),
            "sobol - I4_SOBOL - Error!\n  N = -42, M = 1073741823\n");
  channel_capture capture;
  ptseq::report("a", 1, "b");
  EXPECT_EQ(capture.last_error(), "a1b");
}

// A global locale that groups digits by three with a comma.
struct grouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(ErrorChannel, ComposeIgnoresAGroupingGlobalLocale) {
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new grouping));
  std::string text = ptseq::compose("  n = ", 1234567, ", m = ", -16001, "\n");
  std::locale::global(previous);
  EXPECT_EQ(text, "  n = 1234567, m = -16001\n");
}

TEST(Timestring, FormatsLocalTimeInTheClassicLocale) {
  // Pin the time zone so that a known instant has a known local time.
  setenv("TZ", "UTC", 1);
  tzset();
  char *now = timestring();
  ASSERT_NE(now, nullptr);
  std::string text(now);
  delete[] now;
  // "DD Month YYYY HH:MM:SS AM"
  std::tm parsed{};
  EXPECT_NE(strptime(text.c_str(), "%d %B %Y %I:%M:%S %p", &parsed), nullptr) << text;
  EXPECT_EQ(text[2], ' ');

  // timestamp writes the same text and one newline, nothing else.
  auto child = run_in_child([] { timestamp(); });
  std::tm stamped{};
  const char *end = strptime(child.out.c_str(), "%d %B %Y %I:%M:%S %p", &stamped);
  ASSERT_NE(end, nullptr) << child.out;
  EXPECT_STREQ(end, "\n") << child.out;
}

TEST(Timestring, KnownInstantGivesTwelveHourClockText) {
  setenv("TZ", "UTC", 1);
  tzset();
  char buffer[ptseq::TIME_SIZE];
  ptseq::format_local_time(1236262029, buffer);  // 14:07:09 UTC, 5 March 2009
  EXPECT_EQ(std::string(buffer), "05 March 2009 02:07:09 PM");
  ptseq::format_local_time(1236211200, buffer);  // midnight of that day
  EXPECT_EQ(std::string(buffer), "05 March 2009 12:00:00 AM");
}

// In el_GR.UTF-8 the date text of a September afternoon takes 44 bytes, more
// than the buffer holds; strftime then leaves the buffer unterminated.
TEST(Timestring, TextTooLongForTheBufferFallsBackToTheClassicLocale) {
  setenv("TZ", "UTC", 1);
  tzset();
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "el_GR.UTF-8") == nullptr) GTEST_SKIP() << "locale el_GR.UTF-8 is not generated";
  const std::time_t when = 1252159629;  // 14:07:09 UTC, 5 September 2009
  std::tm local{};
  gmtime_r(&when, &local);
  char wide[256];
  const std::size_t greek_length = std::strftime(wide, sizeof wide, "%d %B %Y %I:%M:%S %p", &local);
  char buffer[ptseq::TIME_SIZE];
  std::memset(buffer, 'x', sizeof buffer);
  ptseq::format_local_time(when, buffer);
  char *now = timestring();
  const bool now_terminated = std::memchr(now, '\0', ptseq::TIME_SIZE) != nullptr;
  delete[] now;
  std::setlocale(LC_ALL, previous.c_str());

  ASSERT_GE(greek_length, ptseq::TIME_SIZE) << "the locale's text fits: " << wide;
  ASSERT_NE(std::memchr(buffer, '\0', sizeof buffer), nullptr);
  EXPECT_EQ(std::string(buffer), "05 September 2009 02:07:09 PM");
  EXPECT_TRUE(now_terminated);
}
