// What the tool says about each kind of generator beyond the registry: a
// subcommand's summary and examples, and for each parameter its short
// alias, value name and help with an example. A kind or parameter missing
// from the tool's table takes the registry's title and help, so a new kind
// gets its subcommand and options with no change here.
#ifndef PTSEQ_TOOLS_KIND_HELP_HPP
#define PTSEQ_TOOLS_KIND_HELP_HPP

#include <string>

#include "generator/generator.hpp"

namespace ptseq_tool {

struct subcommand_help {
  std::string summary;   // one line in `ptseq --help`
  std::string examples;  // the footer of `ptseq KIND --help`
};

struct option_help {
  std::string flags;       // "-b,--bases": CLI11's name list
  std::string value_name;  // "LIST"
  std::string help;
};

subcommand_help help_of(const ptseq::kind_info &kind);
// The help of a subcommand that is not a kind (discrepancy, tvalue).
subcommand_help command_help(const std::string &name);
option_help help_of(const ptseq::kind_info &kind, const ptseq::parameter_info &parameter);
// --write-tables of a kind with table files (from the registry's list).
option_help write_tables_help(const std::vector<ptseq::table_file> &tables);

// The option of a parameter: "--" and its name with dashes for underscores.
std::string option_name(const std::string &parameter);

}  // namespace ptseq_tool

#endif
