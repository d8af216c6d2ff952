/*
 * Registers one command-line option per parameter of a generator kind, then turns the options that
 * were given into the library's parameter list. add_generator_options has to run before CLI11
 * parses, and given_parameters after, since it reads CLI11's counts and the strings it filled in.
 * kind->parameters, options and values share one index, which ties each string to its parameter.
 * dim_from_lists works on the finished list.
 */
#include "tools/ptseq/generator_options.hpp"

#include <algorithm>
#include <climits>

#include "tools/ptseq/kind_help.hpp"
#include "tools/ptseq/numbers.hpp"

namespace ptseq_tool {

namespace {

constexpr std::size_t INT_LIMIT = INT_MAX;

// The number of entries of a comma-separated list, 0 for a blank one.
std::size_t entries_of(const std::string &list) {
  if (list.find_first_not_of(" \t") == std::string::npos) return 0;
  return static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
}

bool per_dimension(ptseq::parameter_type type) {
  return type == ptseq::parameter_type::integer_list || type == ptseq::parameter_type::index_list;
}

// A number of an integer parameter in the tool's own notation (1e6, 2^20)
// as the plain decimal the library reads; anything else as typed, for the
// library to judge.
std::string plain_number(const std::string &text) {
  if (text.find_first_of("eE^.") == std::string::npos) return text;
  try {
    // 2^20 becomes 1048576. The empty option name is never seen, as the refusal is caught below:
    // -1e3 goes on as typed.
    return std::to_string(parse_count(text, ""));
  } catch (const usage_error &) {
    return text;
  }
}

std::string plain_numbers(const std::string &text, ptseq::parameter_type type) {
  if (type == ptseq::parameter_type::integer) return plain_number(text);
  if (!per_dimension(type)) return text;
  std::string out;
  std::size_t start = 0;
  // Empty entries are kept, so the number of entries does not change: 2,1e3, becomes 2,1000, with
  // its last comma.
  while (true) {
    const std::size_t comma = text.find(',', start);
    out += plain_number(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    out += ',';
    start = comma + 1;
  }
}

}  // namespace

void add_generator_options(generator_options &sub) {
  for (const ptseq::parameter_info &parameter : sub.kind->parameters) {
    option_help help = help_of(*sub.kind, parameter);
    // CLI11 keeps a reference to this string until it parses; a deque's emplace_back leaves
    // earlier elements in place, where a growing vector would move them.
    sub.values.emplace_back();
    sub.options.push_back(
        sub.app->add_option(help.flags, sub.values.back(), help.help)->type_name(help.value_name));
  }
}

ptseq::parameter_list given_parameters(const generator_options &sub) {
  ptseq::parameter_list given;
  for (std::size_t i = 0; i < sub.options.size(); i++) {
    if (sub.options[i]->count() == 0) continue;
    const ptseq::parameter_info &info = sub.kind->parameters[i];
    given.push_back({info.name, plain_numbers(sub.values[i], info.type)});
  }
  return given;
}

// 2,3,5 implies dimension 3, while a blank list is passed over. The cap at INT_LIMIT keeps the
// cast to int in range.
std::optional<int> dim_from_lists(const generator_options &sub, const ptseq::parameter_list &given) {
  for (const ptseq::parameter &p : given)
    for (const ptseq::parameter_info &info : sub.kind->parameters)
      if (info.name == p.name && per_dimension(info.type) && entries_of(p.value) > 0)
        return static_cast<int>(std::min<std::size_t>(entries_of(p.value), INT_LIMIT));
  return std::nullopt;
}

}  // namespace ptseq_tool
