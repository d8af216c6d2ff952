/*
 * Builds the CLI11 command line, parses argv and hands back one job, or nothing with an exit
 * status. parse_command_line adds one subcommand per generator kind plus the two measuring ones;
 * CLI11 stores the option texts in one shared arguments struct and in the kind's own subcommand,
 * and read_job then checks them and fills the job. The steps of read_job depend on each other:
 * parameters and transform come before the dimension, the output name before the format, and all
 * of these before the plot. Checks fail by throwing, and parse_command_line turns the exceptions
 * it catches into one line on standard error and status 2.
 */
#include "tools/ptseq/cli.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <iostream>
#include <thread>

#include "generator/generator.hpp"
#include "tools/ptseq/discrepancy_command.hpp"
#include "tools/ptseq/generator_options.hpp"
#include "tools/ptseq/kind_help.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"
#include "tools/ptseq/plot.hpp"
#include "tools/ptseq/progress.hpp"
#include "tools/ptseq/t_value_command.hpp"
#include "tools/ptseq/transform_options.hpp"

#ifndef PTSEQ_VERSION
// Must be a string literal, as the version flag below pastes it onto "ptseq " at compile time.
#define PTSEQ_VERSION "unknown"
#endif

namespace ptseq_tool {

namespace {

// Largest accepted values where the generator takes an int.
constexpr std::uint64_t INT_LIMIT = INT_MAX;
// The largest --threads accepted; 0 passes the check too and is replaced by the processor count in
// read_job.
constexpr std::uint64_t THREADS_MAX = 256;

// The options every subcommand has, as given; read and checked after CLI11
// has parsed them.
struct arguments {
  // Defaults are texts too, so they go through the same parsing as typed values. Since points,
  // output and the like are never empty by default, only the option's count() tells whether the
  // user gave them.
  std::string dim, points = "10", start = "0", leap = "0", format, output = "-", threads = "1";
  // Empty stands for not given in scramble, replicates and plot_dims, which read_job and read_plot
  // test before parsing.
  std::string scramble, replicates, plot, plot_dims, plot_max = "20000";
  std::string dtype, digits;
  bool no_progress = false, header = false;
  transform_arguments transform;
};

// A drawing subcommand: the kind's options, and --write-tables DIR for a
// kind with table files.
struct subcommand : generator_options {
  // Stays null for a kind without table files, so test it before calling count().
  CLI::Option *write_tables = nullptr;
  // CLI11 writes here through a reference, so a subcommand must not move once its options are
  // added.
  std::string tables_dir;
};

// Binds the options to args by reference: args must outlive the parse. The subcommands can share
// one args because a command line runs exactly one of them.
void add_common(CLI::App &app, arguments &args) {
  app.add_option("-d,--dim", args.dim,
                 "spatial dimension, e.g. -d 3 (default 2, or the length of a per-dimension list)")
      ->type_name("D");
  app.add_option("-n,--points", args.points, "number of points, e.g. -n 1000, -n 1e6 or -n 2^20 (default 10)")
      ->type_name("N");
  app.add_option("--start", args.start, "index of the first point, e.g. --start 2^20 (default 0)")
      ->type_name("INDEX");
  app.add_option(
         "--leap", args.leap,
         "points left out between two, 0 for consecutive points: point i has index start + i*(1 + leap), "
         "e.g. --leap 3 (default 0)")
      ->type_name("L");
  app.add_option("-f,--format", args.format,
                 "csv, tsv, raw (little-endian float64; also bin, f64), raw32 (float32; also f32) or npy, in "
                 "any case, e.g. -f npy (default: from the -o extension .csv .tsv .npy .bin .raw .f64 .f32, "
                 "else csv; another extension needs -f)")
      ->type_name("FORMAT");
  app.add_option("-o,--output", args.output,
                 "output file, written atomically; - is standard output, e.g. -o points.npy (default -)")
      ->type_name("FILE");
  app.add_option(
         "--threads", args.threads,
         "drawing threads; the output is the same for every count, e.g. --threads 4 (default 1, 0 = all "
         "processors)")
      ->type_name("T");
  app.add_option(
         "--scramble", args.scramble,
         "randomize the points with this 64-bit seed (the same seed gives the same points everywhere), "
         "e.g. --scramble 42")
      ->type_name("SEED");
  app.add_option(
         "--replicates", args.replicates,
         "R independent randomizations with seeds SEED, SEED+1, ...: a leading replicate column (csv, tsv), "
         "a leading axis (npy: shape R x N x D), or blocks in order (raw); needs --scramble, e.g. "
         "--replicates 32")
      ->type_name("R");
  app.add_option("--plot", args.plot,
                 "also write an SVG plot of two coordinates (one against the index for -d 1): a dot per "
                 "point up to 30000 "
                 "points, their density above, e.g. --plot points.svg")
      ->type_name("FILE.svg");
  app.add_option("--plot-dims", args.plot_dims,
                 "the coordinates plotted, counted from 1, e.g. --plot-dims 3,7 "
                 "(default 1,2)")
      ->type_name("I,J");
  app.add_option("--plot-max", args.plot_max,
                 "at most this many points plotted, e.g. --plot-max 5000 (default "
                 "20000)")
      ->type_name("N");
  app.add_option(
         "--dtype", args.dtype,
         "the value type of raw and npy output: float64 or float32 (rounded, never to 1), e.g. --dtype "
         "float32 (default float64)")
      ->type_name("TYPE");
  app.add_option("--digits", args.digits,
                 "csv and tsv values with K digits after the point (never rounded up to 1), e.g. --digits 6 "
                 "(default: the shortest decimal that reads back as the same double)")
      ->type_name("K");
  app.add_flag(
      "--header", args.header,
      "a first csv or tsv line naming the columns: x1,x2,... (replicate first with --replicates), e.g. "
      "--header");
  app.add_flag("--no-progress", args.no_progress,
               "no progress bar (it is shown on standard error only when that is a terminal)");
}

// Offers --write-tables only where the library has table files for the kind; otherwise
// write_tables stays null and the option is unknown to CLI11.
void add_write_tables(subcommand &sub) {
  const std::vector<ptseq::table_file> tables = ptseq::table_files(sub.kind->name);
  if (tables.empty()) return;
  option_help help = write_tables_help(tables);
  sub.write_tables = sub.app->add_option(help.flags, sub.tables_dir, help.help)->type_name(help.value_name);
}

// --write-tables DIR: an existing directory, and no other option, as no
// point is drawn.
job read_tables_job(const subcommand &sub) {
  // Looks at what was typed, not at values, so that defaults such as -n 10 do not count as given.
  // The refusal lists the option's names, as in "-n,--points".
  for (const CLI::Option *option : sub.app->get_options()) {
    if (option != sub.write_tables && option->count() > 0)
      refuse("--write-tables",
             "it writes the table files only: give it without " + option->get_name(false, true));
  }
  // stat follows symbolic links, so a link to a directory is accepted.
  struct stat found {};
  if (sub.tables_dir.empty() || stat(sub.tables_dir.c_str(), &found) != 0)
    refuse("--write-tables", "the directory '" + sub.tables_dir + "' does not exist");
  if (!S_ISDIR(found.st_mode)) refuse("--write-tables", "'" + sub.tables_dir + "' is not a directory");
  // Only the kind and the directory are set; the other fields keep their defaults.
  job request;
  request.sequence.kind = sub.kind->name;
  request.write_tables = sub.tables_dir;
  return request;
}

// The dimension from -d or, without it, from the first per-dimension list
// given, or from the transform's lists; else 2. Whether it suits the
// parameters is the generator's to say.
int read_dim(const arguments &args, const generator_options &sub, const ptseq::parameter_list &given,
             const transform_choice &transform) {
  // The limit keeps the 64-bit count within int, so the cast loses nothing.
  if (!args.dim.empty()) return static_cast<int>(parse_count(args.dim, "-d", INT_LIMIT));
  if (std::optional<int> dim = dim_from_lists(sub, given)) return *dim;
  return dim_of(transform).value_or(2);
}

// Declared ahead because read_job calls it before its definition.
void read_plot(const generator_options &sub, const arguments &args, job &request);

// The formats that have a value type but neither digits nor a header line.
bool binary(format f) { return f == format::raw || f == format::npy; }

// -f, or the extension of -o; --dtype, --digits and --header where the
// format has them. Raw and .npy bytes go to a terminal only when -o - asks.
void read_format(const generator_options &sub, const arguments &args, job &request) {
  // Stays empty when there is no -f and the output has no extension, as for "-"; the job's default
  // format then holds.
  std::optional<named_format> f;
  if (!args.format.empty()) {
    f = format_from_name(args.format);
    if (!f)
      refuse("-f", "expected csv, tsv, npy, raw (or bin, f64) or raw32 (or f32), got '" + args.format + "'");
  } else if (unknown_extension(request.output)) {
    // Refused rather than written as csv, so that a name such as points.xlsx does not hide text.
    // With -f any extension is accepted, since that branch comes first.
    refuse("-o",
           "'" + request.output +
               "' has an extension of no format ptseq writes (.csv .tsv .npy .bin .raw .f64 .f32): give -f "
               "FORMAT to write it under this name");
  } else {
    f = format_from_path(request.output);
  }
  if (f) {
    request.out_format = f->kind;
    // -f raw32 and a .f32 name both arrive as format raw with float32 set: the width is part of
    // the style, not a format of its own.
    request.style.float32 = f->float32 && f->kind == format::raw;
  }
  // Comes after the format is settled, since it overrides the width: -f raw with --dtype float32
  // gives the same style as -f raw32.
  if (!args.dtype.empty()) {
    if (args.dtype != "float32" && args.dtype != "float64")
      refuse("--dtype", "expected float32 or float64, got '" + args.dtype + "'");
    if (!binary(request.out_format)) refuse("--dtype", "a value type is for raw and npy output");
    // raw32 already names a width, so float64 contradicts it; float32 merely repeats it and
    // passes.
    if (f && f->float32 && args.dtype == "float64") refuse("--dtype", "float64 against -f " + args.format);
    request.style.float32 = args.dtype == "float32";
  }
  if (!args.digits.empty()) {
    // At most 17 digits. Zero passes the count and is refused on the next line, because the
    // formatting code takes digits above 0 as the sign that a fixed number was asked for.
    request.style.digits = static_cast<int>(parse_count(args.digits, "--digits", 17));
    if (request.style.digits < 1) refuse("--digits", "at least 1 digit");
    if (binary(request.out_format)) refuse("--digits", "digits are for csv and tsv output");
  }
  request.header = args.header;
  if (args.header && binary(request.out_format))
    refuse("--header", "a header line is for csv and tsv output");
  // The output text is "-" both by default and after -o -, so only the option's count separates
  // the two.
  const bool asked_for_stdout = sub.app->get_option("--output")->count() > 0;
  // Binary bytes can upset a terminal. A pipe or a redirected file is no terminal and needs no -o
  // -.
  if (binary(request.out_format) && request.output == "-" && !asked_for_stdout && isatty(STDOUT_FILENO))
    refuse("-f", "raw and npy bytes would go to the terminal: give -o FILE, or -o - to send them anyway");
}

// Reads the options of a drawing subcommand in dependency order; the first bad value throws and
// leaves the rest unread.
job read_job(const generator_options &sub, const arguments &args) {
  job request;
  request.sequence.kind = sub.kind->name;
  // Read first, because a per-dimension list among the parameters can set the dimension.
  request.sequence.parameters = given_parameters(sub);
  request.transform = read_transform(*sub.app, args.transform);
  request.sequence.dim = read_dim(args, sub, request.sequence.parameters, request.transform);
  // The transform may have lists of its own, which must agree with the dimension even when -d or
  // the parameters chose it.
  check_dim(request.transform, request.sequence.dim);
  request.points = parse_count(args.points, "-n");
  request.sequence.first = parse_count(args.start, "--start");
  request.leap = parse_count(args.leap, "--leap");
  // Set before read_format and read_plot, which look at its extension and compare it with the
  // plot's name.
  request.output = args.output;
  if (request.output.empty()) refuse("-o", "an empty file name");
  read_format(sub, args, request);
  // Lets the formatting code keep rounded values below 1; transformed values may be of any size
  // and must not be held there.
  request.style.unit_cube = request.transform.what == transform_choice::kind::none;
  request.threads = static_cast<unsigned>(parse_count(args.threads, "--threads", THREADS_MAX));
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  if (request.threads == 0) request.threads = std::max(1u, std::thread::hardware_concurrency());
  // scramble is set only when the option has a text, so --scramble 0 is a seed like the others and
  // not the absence of one.
  if (!args.scramble.empty()) request.scramble = parse_count(args.scramble, "--scramble");
  if (!args.replicates.empty()) {
    request.replicates = parse_count(args.replicates, "--replicates");
    if (*request.replicates < 1) refuse("--replicates", "at least 1 replicate");
    // Relies on the seed having been read above. Without a seed there would be nothing for the
    // replicates to differ by.
    if (!request.scramble) refuse("--replicates", "replicates are randomizations: give --scramble SEED too");
  }
  read_plot(sub, args, request);
  request.plot_max = parse_count(args.plot_max, "--plot-max");
  // A bar on standard error would mix with points printed on the same screen, so it is dropped
  // when the points go to a terminal.
  bool terminal_output = request.output == "-" && isatty(STDOUT_FILENO);
  request.show_progress = !args.no_progress && stderr_is_terminal() && !terminal_output;
  return request;
}

// --plot and its options: a name given, an SVG one, not the points' file;
// the plot's options only with it.
void read_plot(const generator_options &sub, const arguments &args, job &request) {
  // Asks the option, not the text, so that --plot "" is refused as an empty name instead of
  // passing for no plot.
  const bool given = sub.app->get_option("--plot")->count() > 0;
  // plot_max has a default text, so the counts decide here as well.
  for (const char *name : {"--plot-dims", "--plot-max"})
    if (!given && sub.app->get_option(name)->count() > 0) refuse(name, "give --plot FILE.svg too");
  if (given && args.plot.empty()) refuse("--plot", "an empty file name");
  if (other_image_type(args.plot))
    refuse("--plot", "plots are written as SVG only: give a name ending in .svg, got '" + args.plot + "'");
  // Uses the transform that read_job has already stored; transformed values may lie outside the
  // square that the plot shows.
  if (given && request.transform.what != transform_choice::kind::none)
    refuse("--plot", "a plot shows the points of the unit square: not with --bounds, --normal or --brownian");
  // Two writers on one destination would spoil or replace each other's data.
  if (given && same_destination(args.plot, request.output))
    refuse("--plot", "the plot and the points (-o) would both go to '" + args.plot + "'");
  request.plot = args.plot;
  if (!args.plot_dims.empty()) {
    // The dimension is passed as the upper limit, so it must be settled before this call.
    auto dims = parse_list(args.plot_dims, "--plot-dims", static_cast<std::uint64_t>(request.sequence.dim));
    if (dims.size() != 2 || dims[0] < 1 || dims[1] < 1)
      refuse("--plot-dims",
             fmt::format("expected two coordinates from 1 to {}, as 1,2", request.sequence.dim));
    if (request.plot.empty()) refuse("--plot-dims", "give --plot FILE.svg too");
    // Typed coordinates count from 1, stored ones from 0: 3,7 becomes 2 and 6. The check above
    // keeps the subtraction from wrapping below zero.
    request.plot_x = static_cast<int>(dims[0] - 1);
    request.plot_y = static_cast<int>(dims[1] - 1);
  } else {
    // The second coordinate by default; with one dimension only index 0 exists.
    request.plot_y = request.sequence.dim > 1 ? 1 : 0;
  }
}

}  // namespace

namespace {

// The subcommand CLI11 would take argv[word] for, checked against the
// kinds: CLI11 reports an unknown subcommand as a missing one, the library
// names it and the kinds there are.
void check_kind(int argc, char **argv, int word) {
  // A word starting with '-' is an option such as --help and is left to CLI11, as is a missing
  // word.
  if (argc > word && argv[word][0] != '-') ptseq::find_kind(argv[word]);
}

// The subcommands that are not generator kinds. A new one must be added here, or check_kind would
// look its name up among the kinds and refuse it.
bool command_word(const char *word) {
  return std::string(word) == "discrepancy" || std::string(word) == "tvalue";
}

}  // namespace

// status is written only when nothing is returned; with a command it keeps the caller's value.
std::optional<command> parse_command_line(int argc, char **argv, int &status) {
  CLI::App app(
      "ptseq: low-discrepancy (quasi-random) points in the unit hypercube, one point per line, and the\n"
      "discrepancy and t-value that measure them.\n"
      "Run `ptseq SUBCOMMAND --help` for the options of one generator.",
      "ptseq");
  app.set_version_flag("-V,--version", "ptseq " PTSEQ_VERSION);
  // Exactly one subcommand: none or two make parse throw.
  app.require_subcommand(1);
  app.footer(
      "Examples:\n"
      "  ptseq sobol -d 3 -n 8\n"
      "  ptseq halton -d 2 -n 1e6 -o points.npy\n"
      "  ptseq niederreiter -d 4 -b 3 -n 2^12 --plot nied.svg -o nied.csv\n"
      "  ptseq sobol -d 16 -n 1024 --scramble 1 --brownian 16 --construction bridge -o paths.npy\n"
      "  ptseq discrepancy points.csv --method WD\n"
      "  ptseq tvalue sobol -d 20 -m 16\n"
      "\n"
      "Exit status: 0 done; 1 reading or writing failed (no such file, full disk); 2 bad arguments or "
      "input.");
  app.get_formatter()->column_width(30);
  arguments args;
  // A deque, because its elements stay in place as it grows: CLI11 holds references into the
  // earlier ones, which a growing vector would move.
  std::deque<subcommand> subs;
  for (const ptseq::kind_info &kind : ptseq::kinds()) {
    subcommand_help help = help_of(kind);
    subcommand &sub = subs.emplace_back();
    sub.kind = &kind;
    sub.app = app.add_subcommand(kind.name, help.summary);
    sub.app->footer(help.examples);
    add_common(*sub.app, args);
    add_transform_options(*sub.app, args.transform);
    add_generator_options(sub);
    add_write_tables(sub);
  }
  // Both objects own the texts their options are bound to, so they must live until read() has run.
  discrepancy_command discrepancy(app);
  t_value_command t_value(app);
  try {
    // The kind is the second word after tvalue, as in "tvalue sobol", and the first word
    // otherwise. This runs before the parse to get the library's message in ahead of CLI11's.
    if (argc >= 2 && std::string(argv[1]) == "tvalue")
      check_kind(argc, argv, 2);
    else if (argc >= 2 && !command_word(argv[1]))
      check_kind(argc, argv, 1);
  } catch (const ptseq::error &e) {
    fmt::print(stderr, "ptseq: {}\n", e.what());
    status = EXIT_BAD_USAGE;
    return std::nullopt;
  }
  try {
    app.parse(argc, argv);
    // At most one of these is parsed, and --write-tables takes precedence, as it draws no points.
    for (const subcommand &sub : subs) {
      if (!sub.app->parsed()) continue;
      if (sub.write_tables != nullptr && sub.write_tables->count() > 0) return read_tables_job(sub);
      return read_job(sub, args);
    }
    if (discrepancy.parsed()) return discrepancy.read();
    if (t_value.parsed()) return t_value.read();
  } catch (const CLI::ParseError &e) {
    // CLI11 reports help and version by exceptions with exit code 0; app.exit prints the text they
    // ask for.
    if (e.get_exit_code() == 0) {  // --help or --version
      status = app.exit(e);
      return std::nullopt;
    }
    fmt::print(stderr, "ptseq: {}\n", e.what());
    status = EXIT_BAD_USAGE;
    return std::nullopt;
  } catch (const usage_error &e) {
    fmt::print(stderr, "ptseq: {}\n", e.what());
    status = EXIT_BAD_USAGE;
    return std::nullopt;
  }
  // A fallback: require_subcommand(1) has made parse throw before a line without a subcommand gets
  // here.
  status = EXIT_BAD_USAGE;
  return std::nullopt;
}

}  // namespace ptseq_tool
