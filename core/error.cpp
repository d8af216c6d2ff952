#include "core/error.h"

#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

#include "core/error_internal.h"

namespace {

// The channel's two slots, empty at load.
struct channel_state {
  ptseq_textfunction error_function = nullptr;
  ptseq_textfunction message_function = nullptr;
  char time_buffer[ptseq::TIME_SIZE] = {};
};
channel_state channel;

using ptseq::TIME_SIZE;
const char BANNER[] = "Ptseq Module Error !";

// A text goes to the message function if one is installed, else to the
// library's buffered standard output.
void say(const char *text) {
  if (channel.message_function != nullptr) {
    channel.message_function(text);
  } else {
    std::cout << text;
  }
}

void format_now(char *buffer) { ptseq::format_local_time(std::time(nullptr), buffer); }

// Copy of a string value up to its first zero character.
char *copy_text(const std::string &text) {
  std::size_t length = std::strlen(text.c_str());
  char *copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), length + 1);
  return copy;
}

}  // namespace

// Month names and AM/PM follow the classic locale unless the program chose
// another. A date text of the chosen locale that does not fit the buffer
// (strftime then returns 0 and leaves the buffer undefined) is written in the
// classic locale instead, whose longest text fits.
void ptseq::format_local_time(std::time_t when, char *buffer) {
  static const char FORMAT[] = "%d %B %Y %I:%M:%S %p";
  std::tm local{};
  localtime_r(&when, &local);
  if (std::strftime(buffer, TIME_SIZE, FORMAT, &local) != 0) return;
  buffer[0] = '\0';
  locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (classic == static_cast<locale_t>(0)) return;
  if (strftime_l(buffer, TIME_SIZE, FORMAT, &local, classic) == 0) buffer[0] = '\0';
  freelocale(classic);
}

extern "C" {

void ptseq_errorsetfunction(ptseq_textfunction f) { channel.error_function = f; }

void ptseq_msgsetfunction(ptseq_textfunction f) { channel.message_function = f; }

// A null text counts as an empty one: streaming a null pointer would leave
// standard output failed for every later text.
void ptseq_error(const char *text) {
  if (text == nullptr) text = "";
  say(BANNER);
  if (channel.error_function != nullptr) {
    channel.error_function(text);
    return;
  }
  say(text);
  std::cout.flush();
  std::exit(1);
}

void ptseq_message(const char *text) { say(text == nullptr ? "" : text); }

void timestamp(void) {
  format_now(channel.time_buffer);
  std::cout << channel.time_buffer << "\n";
}

char *timestring(void) {
  char *buffer = new char[TIME_SIZE];
  format_now(buffer);
  return buffer;
}

}  // extern "C"

void ptseq_error(const std::string &text) {
  char *copy = copy_text(text);
  ptseq_error(copy);
  delete[] copy;
}

void ptseq_message(const std::string &text) {
  char *copy = copy_text(text);
  ptseq_message(copy);
  delete[] copy;
}
