// The options of a kind's own parameters, one per parameter of the
// registry, shared by the subcommands that make a generator (drawing and
// tvalue): their text goes to the library as typed, integers in the tool's
// notation (1e6, 2^20) made plain.
#ifndef PTSEQ_TOOLS_GENERATOR_OPTIONS_HPP
#define PTSEQ_TOOLS_GENERATOR_OPTIONS_HPP

#include <CLI/CLI.hpp>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "generator/generator.hpp"

namespace ptseq_tool {

// A subcommand of a kind: one option per parameter of the kind.
struct generator_options {
  const ptseq::kind_info *kind = nullptr;
  CLI::App *app = nullptr;
  std::vector<CLI::Option *> options;  // in the registry's order
  std::deque<std::string> values;      // what each option holds
};

// Adds the kind's options to sub.app.
void add_generator_options(generator_options &sub);

// The kind's parameters given, in the registry's order.
ptseq::parameter_list given_parameters(const generator_options &sub);

// The dimension the first per-dimension list given implies, if one is given.
std::optional<int> dim_from_lists(const generator_options &sub, const ptseq::parameter_list &given);

}  // namespace ptseq_tool

#endif
