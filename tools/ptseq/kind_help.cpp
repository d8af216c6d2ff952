/*
 * Builds the help of subcommands and options from a constant table, falling back on the registry's
 * title, help and type where a kind or parameter has no row. Lookups go through find_row, with an
 * empty parameter name standing for the subcommand itself. command_help and one help_of overload
 * give a summary with examples; the other overload and write_tables_help give an option's flags,
 * value name and help. Nothing here keeps state between calls, so they can come in any order.
 */
#include "tools/ptseq/kind_help.hpp"

#include <cstring>

namespace ptseq_tool {

namespace {

// One row per subcommand (an empty parameter) and per parameter the tool
// describes in its own words. The subcommand row's help is its summary.
struct help_row {
  // The kind's name as the registry spells it, or the name of a subcommand that is no kind, such
  // as tvalue.
  const char *kind;
  // Spelled with underscores, as in arithmetic_file: find_row compares it with the registry's
  // name, not with the flag that option_name makes of it.
  const char *parameter;
  // A short flag with its dash, such as -b, or an empty string for none. It must not be null,
  // since help_of takes its length.
  const char *alias;
  const char *value_name;
  // For a parameter this is the whole text, default included: help_of adds the registry's default
  // only where there is no row, so a default that changes in the registry has to be changed here
  // too.
  const char *help;
  // Read from subcommand rows only; parameter rows leave it empty.
  const char *examples;
};

// The order of rows does not matter as long as each pair of kind and parameter appears once, since
// find_row returns the first match. A row that matches no registry name raises no error: after a
// parameter is renamed in the registry, its help comes from there until the row here is renamed as
// well.
const help_row HELP_TABLE[] = {
    {"sobol", "", "", "", "Sobol points in base 2 (up to 1111 dimensions, 21201 with --table 2008)",
     "Examples:\n"
     "  ptseq sobol -d 3 -n 8\n"
     "  ptseq sobol -d 5000 -n 2^16 --table 2008 -o points.npy\n"
     "  ptseq sobol -d 10 -n 1e6 --start 1e6 --threads 4 -o shard2.bin\n"
     "  ptseq sobol -d 2 -n 8 --bits 62 --start 2^40\n"
     "  ptseq sobol -d 8 -n 4096 --scramble 42 --replicates 32 -o replicates.csv\n"},
    {"sobol", "table", "", "NAME",
     "direction numbers: 2003 (Joe and Kuo 2003, 1111 dimensions), 2008 (Joe and Kuo 2008, 21201 "
     "dimensions) or tkrg-a-ap5 (50000 dimensions, Property A in every dimension), e.g. --table 2008 "
     "(default 2003)",
     ""},
    {"sobol", "bits", "", "B",
     "30: 30-bit points, indices 0 ... 2^30 - 1; 62: the same points going on to index 2^62 - 1, e.g. "
     "--bits 62 (default 30)",
     ""},
    {"sobol", "directions", "", "FILE",
     "a direction-number file in Joe and Kuo's format (a header line, then d s a m_1 ... m_s per dimension) "
     "instead of a table, e.g. --directions new-joe-kuo-6.21201",
     ""},
    {"sobol", "order", "", "ALPHA",
     "1 for plain points; 2 or 3 for higher-order points for smooth integrands (Dick's interlacing of "
     "order * d Sobol dimensions), e.g. --order 2 (default 1)",
     ""},
    {"halton", "", "", "",
     "Halton points: per-dimension bases, offsets and steps (any dimension; scrambled, bases up "
     "to 65536: 6542 dimensions of default primes)",
     "Examples:\n"
     "  ptseq halton -d 2 -n 5\n"
     "  ptseq halton --bases 2,3,5 --offsets 0,0,10 -n 1000 -f tsv\n"
     "  ptseq halton -d 2 -n 1000 --plot halton.svg -o /dev/null\n"},
    {"halton", "bases", "-b", "LIST",
     "one base per dimension, each at least 2, e.g. --bases 2,3,5 (default the first primes)", ""},
    {"halton", "offsets", "", "LIST",
     "one index offset per dimension: coordinate j of point k uses index offsets[j] + k * steps[j], e.g. "
     "--offsets 0,0,10 (default all 0)",
     ""},
    {"halton", "steps", "", "LIST",
     "one index step per dimension, 1 for consecutive points, e.g. --steps 1,1,2 (default all 1)", ""},
    {"revhalton", "", "", "",
     "reverse Halton points, each nonzero digit a becoming b - a (any dimension; scrambled, "
     "bases up to 65536: 6542 dimensions of default primes)",
     "Examples:\n"
     "  ptseq revhalton -d 3 -n 8\n"
     "  ptseq revhalton --bases 2,3,5,7 -n 1e5 -o points.npy\n"},
    {"revhalton", "bases", "-b", "LIST",
     "one base per dimension, each at least 2, e.g. --bases 2,3,5 (default the first primes)", ""},
    {"faure", "", "", "",
     "Faure points: one prime base for all coordinates, at least the dimension (any dimension)",
     "Examples:\n"
     "  ptseq faure -d 3 -n 10\n"
     "  ptseq faure -d 2 -b 5 -n 625 --plot faure.svg -o faure.csv\n"},
    {"faure", "base", "-b", "Q",
     "a prime at least the dimension, e.g. -b 5 (default: the smallest such prime)", ""},
    {"niederreiter", "", "", "",
     "Niederreiter points over GF(q), q a prime power up to 50 (up to 50 dimensions)",
     "Examples:\n"
     "  ptseq niederreiter -d 2 -b 2 -n 9\n"
     "  ptseq niederreiter -d 10 -b 3 -n 1e5 --scramble 7 -o points.npy\n"
     "  ptseq niederreiter --write-tables .\n"
     "  ptseq niederreiter -d 4 -b 4 -n 16 --arithmetic-file gfarit.txt --polynomial-file gfplys.txt\n"},
    {"niederreiter", "base", "-b", "Q",
     "the field order q: a prime power from 2 to 50, e.g. -b 4 (default 2)", ""},
    {"niederreiter", "arithmetic_file", "", "FILE",
     "read the GF(q) arithmetic table from this file instead of computing it (with --polynomial-file; "
     "--write-tables writes one), e.g. --arithmetic-file gfarit.txt",
     ""},
    {"niederreiter", "polynomial_file", "", "FILE",
     "read the irreducible polynomials from this table file (with --arithmetic-file), e.g. "
     "--polynomial-file gfplys.txt",
     ""},
    {"lattice", "", "", "", "rank-1 lattice points, the generating vector built by fast CBC",
     "Examples:\n"
     "  ptseq lattice -d 8 -n 1024 --size 1024\n"
     "  ptseq lattice -d 20 -n 2^16 --m 16 --scramble 5 --replicates 16 -o shifts.npy\n"
     "  ptseq lattice -d 4 -n 4096 --weights 1,0.5,0.25,0.125 --tent 1\n"},
    {"lattice", "size", "", "N",
     "the points of a lattice rule, a prime or a power of 2 up to 2^24, e.g. --size 1021 (default 0: the "
     "extensible sequence)",
     ""},
    {"lattice", "m", "", "M",
     "the extensible sequence has 2^m points, m from 1 to 24, e.g. --m 16 (default 20)", ""},
    {"lattice", "alpha", "", "A",
     "the smoothness of the space the vector is built for: 2, 4 or 6, e.g. --alpha 4 (default 2)", ""},
    {"lattice", "weights", "", "LIST",
     "one positive product weight per dimension, e.g. --weights 1,0.5,0.25 (default 1/j^2)", ""},
    {"lattice", "tent", "", "0|1",
     "1 folds the shifted points by the tent (baker's) transform, e.g. --tent 1 (default 0)", ""},
    // The subcommands that measure points rather than draw them.
    {"discrepancy", "", "", "",
     "the discrepancy of the points of a file (CSV, TSV, raw or .npy): CD, WD, MD, SD or L2-star, as "
     "SciPy's qmc.discrepancy",
     "Examples:\n"
     "  ptseq discrepancy points.csv\n"
     "  ptseq sobol -d 5 -n 1024 --scramble 1 | ptseq discrepancy - --method WD\n"
     "  ptseq discrepancy points.bin -d 8 --method L2-star --threads 4\n"},
    {"tvalue", "", "", "",
     "the t-value of the net of the first b^m points of a digital sequence (sobol, niederreiter, faure): 0 "
     "is the best",
     "Examples:\n"
     "  ptseq tvalue sobol -d 20 -m 16\n"
     "  ptseq tvalue faure -d 5 -m 6\n"
     "  ptseq tvalue niederreiter -d 8 -b 3 -m 8 --projections 2\n"},
};

// A linear search that returns a pointer into HELP_TABLE, valid for the whole run, or null when
// the pair has no row, which callers take as the sign to fall back. With a std::string on one
// side, == compares the text, case included, and not the addresses.
const help_row *find_row(const std::string &kind, const std::string &parameter) {
  for (const help_row &row : HELP_TABLE)
    if (kind == row.kind && parameter == row.parameter) return &row;
  return nullptr;
}

// Used only for parameters without a row. The switch has no default label, so a compiler that
// warns about unhandled enumerators points here when a parameter type is added.
const char *value_name_of(ptseq::parameter_type type) {
  switch (type) {
    case ptseq::parameter_type::integer:
      return "N";
    case ptseq::parameter_type::integer_list:
    case ptseq::parameter_type::index_list:
      return "LIST";
    case ptseq::parameter_type::text:
      return "TEXT";
  }
  // Reached only by a value that none of the cases names; without it the function could end
  // without returning anything.
  return "VALUE";
}

}  // namespace

// arithmetic_file becomes --arithmetic-file. The dashed form exists only on the command line:
// given_parameters hands the library the registry's own name.
std::string option_name(const std::string &parameter) {
  std::string name = "--" + parameter;
  for (char &c : name)
    if (c == '_') c = '-';
  return name;
}

// A name without a row gives two empty strings and no error, as there is no registry entry to fall
// back on here; a new subcommand that is not a kind therefore needs a row in HELP_TABLE.
subcommand_help command_help(const std::string &name) {
  const help_row *row = find_row(name, "");
  return row ? subcommand_help{row->help, row->examples} : subcommand_help{};
}

subcommand_help help_of(const ptseq::kind_info &kind) {
  if (const help_row *row = find_row(kind.name, "")) return {row->help, row->examples};
  // Without a row the example is made from the name alone: a kind called abc would show ptseq abc
  // -d 2 -n 8.
  return {kind.title, "Examples:\n  ptseq " + kind.name + " -d 2 -n 8\n"};
}

option_help help_of(const ptseq::kind_info &kind, const ptseq::parameter_info &parameter) {
  option_help help;
  const help_row *row = find_row(kind.name, parameter.name);
  help.flags = option_name(parameter.name);
  // CLI11 splits the flags at the comma, so -b,--bases is one option answering to both names.
  // Without an alias only the long name is left, as a leading comma would make an empty name.
  if (row != nullptr && std::strlen(row->alias) > 0) help.flags = std::string(row->alias) + "," + help.flags;
  // A row settles both texts, so the function returns before the registry's default is added; the
  // row's help already states one.
  if (row != nullptr) {
    help.value_name = row->value_name;
    help.help = row->help;
    return help;
  }
  help.value_name = value_name_of(parameter.type);
  help.help = parameter.help;
  // A default of 20 ends the help with (default 20); a parameter with no default gets no brackets
  // at all.
  if (!parameter.default_value.empty()) help.help += " (default " + parameter.default_value + ")";
  return help;
}

// Lists the files and the options that read them in the same order, so the first name belongs to
// the first option. Tables a.txt and b.txt with parameters a_file and b_file read as "a.txt and
// b.txt" and "--a-file and --b-file".
option_help write_tables_help(const std::vector<ptseq::table_file> &tables) {
  std::string names, options;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    // Three entries read as "a, b and c". The test for the first entry must come before the test
    // for the last: a single table is both, and would otherwise start with " and ".
    const char *separator = i == 0 ? "" : i + 1 == tables.size() ? " and " : ", ";
    names += separator + tables[i].name;
    options += separator + option_name(tables[i].parameter);
  }
  return {"--write-tables", "DIR",
          "write the table files " + names + " (what " + options +
              " read, as the tables computed in memory) into the existing directory DIR and exit, drawing no "
              "points; e.g. --write-tables ."};
}

}  // namespace ptseq_tool
