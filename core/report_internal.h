// Composition of an error text: every error site of the library names the
// pieces of its text in order, and this helper writes them into one text
// stream (integers in plain decimal) and hands the text to the channel.
#ifndef PTSEQ_CORE_REPORT_INTERNAL_H
#define PTSEQ_CORE_REPORT_INTERNAL_H

#include <locale>
#include <sstream>
#include <string>

#include "core/error.h"

namespace ptseq {

template <typename... Pieces>
std::string compose(const Pieces &...pieces) {
  std::ostringstream text;
  // The classic locale keeps integers plain even if the program installed a
  // global locale that groups digits.
  text.imbue(std::locale::classic());
  (text << ... << pieces);
  return text.str();
}

// Reports an error made of the given pieces; returns when an error
// function is installed.
template <typename... Pieces>
void report(const Pieces &...pieces) {
  ptseq_error(compose(pieces...));
}

}  // namespace ptseq

#endif
