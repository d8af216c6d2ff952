/*
 * Builds the library's generator from the command line's choice of sequence, and puts a generator
 * into the short text that opens a plot's title, with long parameter lists cut.
 */
#include "tools/ptseq/sequence.hpp"

#include <fmt/format.h>

namespace ptseq_tool {

namespace {

// At most a few entries of a comma-separated list, with the count of all.
std::string short_list(const std::string &list) {
  const std::size_t shown = 6;
  std::size_t cut = 0, entries = 1;
  for (std::size_t i = 0; i < list.size(); i++) {
    if (list[i] != ',') continue;
    // The sixth comma ends the part shown: 1,2,3,4,5,6,7 is cut at offset 11 and becomes
    // "1,2,3,4,5,6,... (7 in all)".
    if (entries == shown) cut = i;
    entries++;
  }
  if (entries <= shown) return list;
  return fmt::format("{},... ({} in all)", list.substr(0, cut), entries);
}

}  // namespace

ptseq::generator make_generator(const sequence_choice &choice) {
  return ptseq::generator(choice.kind, choice.dim, choice.parameters);
}

std::string describe(const ptseq::generator &object) {
  std::string text = fmt::format("{}, d = {}", object.kind(), object.dim());
  for (const ptseq::parameter &p : object.parameters())
    text += fmt::format(", {} {}", p.name, short_list(p.value));
  return text;
}

}  // namespace ptseq_tool
