// The tool's help table over the registry: its own rows win, and a kind or
// parameter it does not describe gets an option from the registry alone.
#include "tools/ptseq/kind_help.hpp"

#include <gtest/gtest.h>

namespace {

using ptseq::parameter_type;

TEST(ToolHelp, OptionsOfRegisteredKindsAndOfAnUndescribedOne) {
  // Built here instead of looked up, so its expected options follow from the fields alone:
  // generating_vector turns into --generating-vector, integer_list gives LIST and integer gives N,
  // and the default 1024 is appended to the help text as "(default 1024)".
  const ptseq::kind_info unknown{
      "lattice",
      "rank-1 lattice points",
      "points k * z / n modulo 1",
      {{"generating_vector", parameter_type::integer_list, "", "one integer per dimension"},
       {"points", parameter_type::integer, "1024", "the lattice size"}}};
  struct row {
    const ptseq::kind_info *kind;
    std::string parameter, flags, value_name, help_part;
  };
  // The rows keep addresses, so what find_kind refers to must outlive the table. The last column
  // is only a fragment searched for in the help, while flags and value name must match exactly.
  const row rows[] = {
      {&ptseq::find_kind("halton"), "bases", "-b,--bases", "LIST", "e.g. --bases 2,3,5"},
      {&ptseq::find_kind("halton"), "steps", "--steps", "LIST", "1 for consecutive points"},
      {&ptseq::find_kind("sobol"), "bits", "--bits", "B", "62"},
      {&ptseq::find_kind("niederreiter"), "arithmetic_file", "--arithmetic-file", "FILE", "e.g."},
      {&unknown, "generating_vector", "--generating-vector", "LIST", "one integer per dimension"},
      {&unknown, "points", "--points", "N", "the lattice size (default 1024)"},
  };
  for (const row &r : rows) {
    const ptseq::parameter_info *info = nullptr;
    for (const ptseq::parameter_info &p : r.kind->parameters)
      if (p.name == r.parameter) info = &p;
    // ASSERT, not EXPECT, because info is dereferenced next; a misspelled parameter name ends the
    // test here.
    ASSERT_NE(info, nullptr) << r.kind->name << " " << r.parameter;
    ptseq_tool::option_help help = ptseq_tool::help_of(*r.kind, *info);
    EXPECT_EQ(help.flags, r.flags) << r.kind->name << " " << r.parameter;
    EXPECT_EQ(help.value_name, r.value_name) << r.kind->name << " " << r.parameter;
    EXPECT_NE(help.help.find(r.help_part), std::string::npos)
        << r.kind->name << " " << r.parameter << ": " << help.help;
  }
}

TEST(ToolHelp, SubcommandsOfRegisteredKindsAndOfAnUndescribedOne) {
  for (const ptseq::kind_info &kind : ptseq::kinds()) {
    ptseq_tool::subcommand_help help = ptseq_tool::help_of(kind);
    // A summary equal to the registry title would mean the fallback was used, so inequality shows
    // that the tool has its own row for the kind.
    EXPECT_NE(help.summary, kind.title) << kind.name << ": the tool's own summary";
    // The space after the name keeps a longer name from matching, and the heading ties the check
    // to the first example.
    EXPECT_NE(help.examples.find("Examples:\n  ptseq " + kind.name + " "), std::string::npos) << kind.name;
  }
  // With no row and no parameters, the title serves as summary and the example is the bare name
  // with -d 2 -n 8. Equality also rules out anything appended.
  const ptseq::kind_info unknown{"grid", "points of a grid", "", {}};
  ptseq_tool::subcommand_help help = ptseq_tool::help_of(unknown);
  EXPECT_EQ(help.summary, "points of a grid");
  EXPECT_EQ(help.examples, "Examples:\n  ptseq grid -d 2 -n 8\n");
}

}  // namespace
