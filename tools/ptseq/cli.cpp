#include "tools/ptseq/cli.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <climits>
#include <cstdio>
#include <iostream>
#include <thread>

#include "ptseq.hpp"
#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/progress.hpp"

#ifndef PTSEQ_VERSION
#define PTSEQ_VERSION "unknown"
#endif

namespace ptseq_tool {

namespace {

// Largest accepted values where the objects take an int.
constexpr std::uint64_t INT_LIMIT = INT_MAX;
constexpr std::uint64_t THREADS_MAX = 256;
constexpr int NIEDERREITER_DIM_MAX = 50;
constexpr int NIEDERREITER_BASE_MAX = 50;

// The arguments as given; read and checked after CLI11 has parsed them.
struct arguments {
  std::string dim, points = "10", start = "0", leap = "0", format, output = "-", threads = "1";
  std::string scramble, replicates, plot, plot_dims, plot_max = "20000";
  bool no_progress = false;
  std::string table = "2003", bits = "32";
  std::string bases, seeds, leaps, base, arithmetic_file, polynomial_file;
};

struct subcommand {
  generator kind;
  const char *summary;
  const char *examples;
};

const subcommand SUBCOMMANDS[] = {
    {generator::sobol, "Sobol points in base 2 (up to 1111 dimensions, 21201 with --table 2008)",
     "Examples:\n"
     "  ptseq sobol -d 3 -n 8\n"
     "  ptseq sobol -d 5000 -n 2^16 --table 2008 -o points.npy\n"
     "  ptseq sobol -d 10 -n 1e6 --start 1e6 --threads 4 -o shard2.bin\n"
     "  ptseq sobol -d 8 -n 4096 --scramble 42 --replicates 32 -o replicates.csv\n"},
    {generator::halton, "Halton points: per-dimension bases, seeds and leaps",
     "Examples:\n"
     "  ptseq halton -d 2 -n 5\n"
     "  ptseq halton --bases 2,3,5 --seeds 0,0,10 -n 1000 -f tsv\n"
     "  ptseq halton -d 2 -n 1000 --plot halton.svg -o /dev/null\n"},
    {generator::revhalton, "reverse Halton points (each nonzero digit a becomes b - a)",
     "Examples:\n"
     "  ptseq revhalton -d 3 -n 8\n"
     "  ptseq revhalton --bases 2,3,5,7 -n 1e5 -o points.npy\n"},
    {generator::faure, "Faure points: one prime base for all coordinates",
     "Examples:\n"
     "  ptseq faure -d 3 -n 10\n"
     "  ptseq faure -d 2 -b 5 -n 625 --plot faure.svg -o faure.csv\n"},
    {generator::niederreiter, "Niederreiter points over GF(q), q a prime power up to 50",
     "Examples:\n"
     "  ptseq niederreiter -d 2 -b 2 -n 9\n"
     "  ptseq niederreiter -d 10 -b 3 -n 1e5 --scramble 7 -o points.npy\n"
     "  ptseq niederreiter -d 4 -b 4 -n 16 --arithmetic-file gfarit.txt --polynomial-file gfplys.txt\n"},
};

void add_common(CLI::App &app, arguments &args) {
  app.add_option("-d,--dim", args.dim,
                 "spatial dimension, e.g. -d 3 (default 2, or the length of a base list)")
      ->type_name("D");
  app.add_option("-n,--points", args.points, "number of points, e.g. -n 1000, -n 1e6 or -n 2^20 (default 10)")
      ->type_name("N");
  app.add_option(
         "--start", args.start,
         "index of the first point (the Faure seed, the Niederreiter skip), e.g. --start 2^20 (default 0)")
      ->type_name("INDEX");
  app.add_option(
         "--leap", args.leap,
         "indices skipped between points: point i has index start + i*(1 + leap), e.g. --leap 3 (default 0)")
      ->type_name("L");
  app.add_option("-f,--format", args.format,
                 "csv, tsv, raw (little-endian float64) or npy, e.g. -f npy (default: from the -o extension "
                 ".csv .tsv .npy .bin .raw .f64, else csv)")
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
                 "also write an SVG scatter plot of two coordinates, e.g. --plot points.svg")
      ->type_name("FILE.svg");
  app.add_option("--plot-dims", args.plot_dims,
                 "the coordinates plotted, counted from 1, e.g. --plot-dims 3,7 "
                 "(default 1,2)")
      ->type_name("I,J");
  app.add_option("--plot-max", args.plot_max,
                 "at most this many points plotted, e.g. --plot-max 5000 (default "
                 "20000)")
      ->type_name("N");
  app.add_flag("--no-progress", args.no_progress,
               "no progress bar (it is shown on standard error only when that is a terminal)");
}

void add_own(CLI::App &app, generator kind, arguments &args) {
  switch (kind) {
    case generator::sobol:
      app.add_option("--table", args.table,
                     "direction numbers: 2003 (Joe and Kuo 2003, 1111 dimensions) or 2008 (Joe and Kuo 2008, "
                     "21201 dimensions), e.g. --table 2008 (default 2003)")
          ->type_name("YEAR");
      app.add_option(
             "--bits", args.bits,
             "32: the 30-bit points of the classic generator (indices below 2^30 - 1); 64: the 64-bit "
             "table (indices up to 2^62 - 1), e.g. --bits 64 (default 32)")
          ->type_name("B");
      break;
    case generator::halton:
      app.add_option("--bases", args.bases,
                     "one base per dimension, 0 for the d-th prime, e.g. --bases 2,3,5 "
                     "(default the first primes)")
          ->type_name("LIST");
      app.add_option("--seeds", args.seeds, "one index offset per dimension, e.g. --seeds 0,0,10 (default 0)")
          ->type_name("LIST");
      app.add_option("--leaps", args.leaps,
                     "one index step per dimension, each at least 1, e.g. --leaps 1,1,2 "
                     "(default 1)")
          ->type_name("LIST");
      break;
    case generator::revhalton:
      app.add_option("--bases", args.bases,
                     "one base per dimension, each at least 2, e.g. --bases 2,3,5 "
                     "(default the first primes)")
          ->type_name("LIST");
      break;
    case generator::faure:
      app.add_option("-b,--base", args.base,
                     "a prime base, e.g. -b 5 (default 0: the smallest prime not below the dimension)")
          ->type_name("Q");
      break;
    case generator::niederreiter:
      app.add_option("-b,--base", args.base, "a prime power from 2 to 50, e.g. -b 4 (default 2)")
          ->type_name("Q");
      app.add_option("--arithmetic-file", args.arithmetic_file,
                     "read the GF(q) arithmetic table from this file instead of computing it (with "
                     "--polynomial-file), e.g. "
                     "--arithmetic-file gfarit.txt")
          ->type_name("FILE");
      app.add_option("--polynomial-file", args.polynomial_file,
                     "read the irreducible polynomials from this table file (with --arithmetic-file), e.g. "
                     "--polynomial-file gfplys.txt")
          ->type_name("FILE");
      break;
  }
}

int to_int(std::uint64_t value) { return static_cast<int>(value); }

bool is_prime(std::uint64_t n) {
  if (n < 2) return false;
  for (std::uint64_t p = 2; p * p <= n; p++)
    if (n % p == 0) return false;
  return true;
}

bool is_prime_power(std::uint64_t n) {
  if (n < 2) return false;
  std::uint64_t p = 2;
  while (n % p) p++;
  while (n % p == 0) n /= p;
  return n == 1;
}

// The dimension from -d or, without it, from the lists given; each list
// must have one entry per dimension.
int read_dim(const arguments &args, std::uint64_t limit,
             const std::vector<std::pair<const char *, std::size_t>> &lists) {
  std::optional<std::uint64_t> dim;
  if (!args.dim.empty()) {
    dim = parse_count(args.dim, "-d", limit);
    if (*dim < 1) refuse("-d", "the dimension must be at least 1");
  }
  for (const auto &[option, size] : lists) {
    if (size == 0) continue;
    if (!dim) dim = size;
    if (size != *dim)
      refuse(option, fmt::format("{} entries for {} dimensions (one entry per dimension)", size, *dim));
    if (size > limit) refuse(option, fmt::format("{} entries, at most {}", size, limit));
  }
  return to_int(dim.value_or(2));
}

void read_generator(generator kind, const arguments &args, sequence_spec &spec) {
  spec.kind = kind;
  std::vector<std::uint64_t> bases;
  switch (kind) {
    case generator::sobol: {
      if (args.table != "2003" && args.table != "2008")
        refuse("--table", "expected 2003 or 2008, got '" + args.table + "'");
      if (args.bits != "32" && args.bits != "64")
        refuse("--bits", "expected 32 or 64, got '" + args.bits + "'");
      spec.table = std::stoi(args.table);
      spec.sobol64 = args.bits == "64";
      auto limit =
          static_cast<std::uint64_t>(ptseq::sobol_table_dim_max(ptseq::sobol_table_from_name(args.table)));
      if (!args.dim.empty() && parse_count(args.dim, "-d") > limit)
        refuse("-d", fmt::format("at most {} dimensions with the {} table{}", limit, args.table,
                                 args.table == "2003" ? " (--table 2008 reaches 21201)" : ""));
      spec.dim = read_dim(args, limit, {});
      return;
    }
    case generator::halton:
    case generator::revhalton:
      if (!args.bases.empty()) bases = parse_list(args.bases, "--bases", INT_LIMIT);
      if (!args.seeds.empty()) spec.seeds = parse_list(args.seeds, "--seeds");
      if (!args.leaps.empty()) spec.leaps = parse_list(args.leaps, "--leaps");
      spec.dim = read_dim(
          args, INT_LIMIT,
          {{"--bases", bases.size()}, {"--seeds", spec.seeds.size()}, {"--leaps", spec.leaps.size()}});
      for (std::size_t i = 0; i < bases.size(); i++) {
        bool zero_allowed = kind == generator::halton;
        if (bases[i] == 1 || (bases[i] == 0 && !zero_allowed))
          refuse("--bases", fmt::format("entry {} is {}; every base must be at least 2{}", i + 1, bases[i],
                                        zero_allowed ? " (or 0 for a prime)" : ""));
        spec.bases.push_back(to_int(bases[i]));
      }
      for (std::size_t i = 0; i < spec.leaps.size(); i++)
        if (spec.leaps[i] == 0)
          refuse("--leaps", fmt::format("entry {} is 0; every leap must be at least 1", i + 1));
      return;
    case generator::faure:
      spec.dim = read_dim(args, INT_LIMIT, {});
      spec.base = args.base.empty() ? 0 : to_int(parse_count(args.base, "-b", INT_LIMIT));
      if (spec.base != 0 && !is_prime(static_cast<std::uint64_t>(spec.base)))
        refuse("-b", fmt::format("{} is not a prime", spec.base));
      return;
    case generator::niederreiter:
      spec.dim = read_dim(args, NIEDERREITER_DIM_MAX, {});
      spec.base = args.base.empty() ? 2 : to_int(parse_count(args.base, "-b", INT_LIMIT));
      if (spec.base > NIEDERREITER_BASE_MAX || !is_prime_power(static_cast<std::uint64_t>(spec.base)))
        refuse("-b", fmt::format("{} is not a prime power from 2 to {}", spec.base, NIEDERREITER_BASE_MAX));
      if (args.arithmetic_file.empty() != args.polynomial_file.empty()) {
        bool arithmetic = !args.arithmetic_file.empty();
        refuse(arithmetic ? "--arithmetic-file" : "--polynomial-file",
               arithmetic ? "needs --polynomial-file too" : "needs --arithmetic-file too");
      }
      spec.arithmetic_file = args.arithmetic_file;
      spec.polynomial_file = args.polynomial_file;
      return;
  }
}

job read_job(generator kind, const arguments &args) {
  job request;
  read_generator(kind, args, request.spec);
  request.points = parse_count(args.points, "-n");
  request.spec.first = parse_count(args.start, "--start");
  request.leap = parse_count(args.leap, "--leap");
  request.output = args.output;
  if (request.output.empty()) refuse("-o", "an empty file name");
  if (!args.format.empty()) {
    auto f = format_from_name(args.format);
    if (!f) refuse("-f", "expected csv, tsv, raw or npy, got '" + args.format + "'");
    request.out_format = *f;
  } else if (auto f = format_from_path(request.output)) {
    request.out_format = *f;
  }
  request.threads = static_cast<unsigned>(parse_count(args.threads, "--threads", THREADS_MAX));
  if (request.threads == 0) request.threads = std::max(1u, std::thread::hardware_concurrency());
  if (!args.scramble.empty()) request.scramble = parse_count(args.scramble, "--scramble");
  if (!args.replicates.empty()) {
    request.replicates = parse_count(args.replicates, "--replicates");
    if (*request.replicates < 1) refuse("--replicates", "at least 1 replicate");
    if (!request.scramble) refuse("--replicates", "replicates are randomizations: give --scramble SEED too");
  }
  request.plot = args.plot;
  if (!args.plot_dims.empty()) {
    auto dims = parse_list(args.plot_dims, "--plot-dims", static_cast<std::uint64_t>(request.spec.dim));
    if (dims.size() != 2 || dims[0] < 1 || dims[1] < 1)
      refuse("--plot-dims", fmt::format("expected two coordinates from 1 to {}, as 1,2", request.spec.dim));
    if (request.plot.empty()) refuse("--plot-dims", "give --plot FILE.svg too");
    request.plot_x = to_int(dims[0] - 1);
    request.plot_y = to_int(dims[1] - 1);
  } else {
    request.plot_y = request.spec.dim > 1 ? 1 : 0;
  }
  request.plot_max = parse_count(args.plot_max, "--plot-max");
  bool terminal_output = request.output == "-" && isatty(STDOUT_FILENO);
  request.show_progress = !args.no_progress && stderr_is_terminal() && !terminal_output;
  return request;
}

}  // namespace

std::optional<job> parse_command_line(int argc, char **argv, int &status) {
  CLI::App app(
      "ptseq: low-discrepancy (quasi-random) points in the unit hypercube, one point per line.\n"
      "Run `ptseq SUBCOMMAND --help` for the options of one generator.",
      "ptseq");
  app.set_version_flag("--version", "ptseq " PTSEQ_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Examples:\n"
      "  ptseq sobol -d 3 -n 8\n"
      "  ptseq halton -d 2 -n 1e6 -o points.npy\n"
      "  ptseq niederreiter -d 4 -b 3 -n 2^12 --plot nied.svg -o nied.csv\n"
      "\n"
      "Exit status: 0 done; 1 writing failed (full disk, closed pipe); 2 bad arguments.");
  app.get_formatter()->column_width(30);
  arguments args;
  std::vector<std::pair<CLI::App *, generator>> subs;
  for (const auto &s : SUBCOMMANDS) {
    CLI::App *sub = app.add_subcommand(generator_name(s.kind), s.summary);
    sub->footer(s.examples);
    add_common(*sub, args);
    add_own(*sub, s.kind, args);
    subs.emplace_back(sub, s.kind);
  }
  // CLI11 reports an unknown subcommand as a missing one; name it instead.
  bool known = argc < 2 || argv[1][0] == '-';
  for (const auto &s : SUBCOMMANDS) known = known || std::string(argv[1]) == generator_name(s.kind);
  if (!known) {
    fmt::print(stderr, "ptseq: unknown subcommand '{}' (sobol, halton, revhalton, faure or niederreiter)\n",
               argv[1]);
    status = EXIT_BAD_USAGE;
    return std::nullopt;
  }
  try {
    app.parse(argc, argv);
    for (const auto &[sub, kind] : subs)
      if (sub->parsed()) return read_job(kind, args);
  } catch (const CLI::ParseError &e) {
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
  status = EXIT_BAD_USAGE;
  return std::nullopt;
}

}  // namespace ptseq_tool
