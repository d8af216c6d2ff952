/*
 * Declares the options that map points after drawing and turns their text into a transform_choice.
 * add_transform_options must come before parsing and read_transform after it, on the same app and
 * arguments. read_transform first settles which options may stand together, then converts the
 * values of the one map chosen. dim_of and check_dim then work on the finished choice, the first
 * to suggest a dimension and the second to hold a dimension against it.
 */
#include "tools/ptseq/transform_options.hpp"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "tools/ptseq/numbers.hpp"

namespace ptseq_tool {

namespace {

using kind = transform_choice::kind;

// Paths of more steps than this are refused: each point holds its path,
// and the principal components take steps^2 numbers.
constexpr std::uint64_t STEPS_MAX = 1 << 20;

// The three maps: one at most.
const char *const MAPS[] = {"--bounds", "--normal", "--brownian"};

// The option must have been added to app: get_option throws for a name it does not know.
bool given(const CLI::App &app, const char *name) { return app.get_option(name)->count() > 0; }

// LOWER:UPPER pairs separated by commas.
void read_bounds(const std::string &text, transform_choice &choice) {
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    // For -1:1,0:10 the comma is at 4, so the pairs are "-1:1" and, from offset 5, "0:10", giving
    // lower {-1, 0} and upper {1, 10}.
    const std::string pair = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::size_t colon = pair.find(':');
    std::optional<double> lower, upper;
    if (colon != std::string::npos) {
      lower = read_real(std::string_view(pair).substr(0, colon));
      upper = read_real(std::string_view(pair).substr(colon + 1));
    }
    // A pair without a colon leaves both ends unset and is refused here too.
    if (!lower || !upper)
      refuse("--bounds",
             "expected LOWER:UPPER pairs of finite numbers separated by commas, such as 0:1 or -1:1,0:10, "
             "got '" +
                 pair + "'");
    choice.lower.push_back(*lower);
    choice.upper.push_back(*upper);
    if (comma == std::string::npos) return;
    // After a trailing comma, from equals the text's length, and the empty pair found there is
    // refused in the next round.
    from = comma + 1;
  }
}

ptseq::construction construction_of(const std::string &name) {
  if (std::optional<ptseq::construction> how = ptseq::construction_named(name)) return *how;
  refuse("--construction", "expected standard, bridge or pca, got '" + name + "'");
}

void read_brownian(const CLI::App &app, const transform_arguments &args, transform_choice &choice) {
  const std::uint64_t steps = parse_count(args.brownian, "--brownian", STEPS_MAX);
  // parse_count is given only an upper limit, so zero is caught here; with no steps the list of
  // times would be empty.
  if (steps < 1) refuse("--brownian", "a path needs at least 1 step");
  if (given(app, "--construction")) choice.how = construction_of(args.construction);
  if (!given(app, "--times")) {
    // t_i = i / steps, as i / steps reads in Python and NumPy.
    for (std::uint64_t i = 1; i <= steps; i++)
      choice.times.push_back(static_cast<double>(i) / static_cast<double>(steps));
    return;
  }
  choice.times = parse_reals(args.times, "--times");
  // Only the number of times is compared here; the constructor of ptseq::brownian checks that they
  // are positive and increasing.
  if (choice.times.size() != steps)
    refuse("--times",
           fmt::format("{} times for --brownian {}: give one time per step", choice.times.size(), steps));
}

}  // namespace

// The options write into args during parsing, so args must outlive app's parse. Apart from the
// flag they are kept as text, which lets read_transform name the option when it refuses a value.
void add_transform_options(CLI::App &app, transform_arguments &args) {
  app.add_option(
         "--bounds", args.bounds,
         "scale the points to a box: one LOWER:UPPER pair for every coordinate or one per coordinate, "
         "x -> lower + x*(upper - lower), e.g. --bounds -1:1 or --bounds 0:1,0:10,-5:5")
      ->type_name("L:U,...");
  app.add_flag("--normal", args.normal,
               "standard normal points: the normal quantile of each coordinate, 0 and 1 moved 2^-31 inside, "
               "e.g. --normal");
  app.add_option("--mean", args.mean,
                 "with --normal: the mean, one value per dimension (default all 0), e.g. --mean 1,0,-1")
      ->type_name("M1,...");
  app.add_option(
         "--cov", args.cov,
         "with --normal: the covariance, a symmetric positive semi-definite D x D matrix in a text file "
         "(rows of numbers separated by commas or blanks; default the identity), e.g. --cov cov.csv")
      ->type_name("FILE");
  app.add_option("--brownian", args.brownian,
                 "Brownian paths W(t_1) ... W(t_S) of S steps, one path from the S coordinates of each point "
                 "(-d S, or -d left out), e.g. --brownian 64")
      ->type_name("S");
  app.add_option("--times", args.times,
                 "with --brownian: the S times, positive and increasing (default i/S), e.g. --times 0.5,1,2")
      ->type_name("T1,...");
  app.add_option("--construction", args.construction,
                 "with --brownian: how a path is built from its S normal variates: standard (increment after "
                 "increment), bridge (the end first, then midpoints) or pca (principal components), e.g. "
                 "--construction bridge (default standard)")
      ->type_name("HOW");
}

transform_choice read_transform(const CLI::App &app, const transform_arguments &args) {
  const char *first = nullptr;
  // The clash is reported in the order of MAPS, whatever the order typed: --normal --bounds 0:1 is
  // refused as "--normal", not with --bounds.
  for (const char *name : MAPS) {
    if (!given(app, name)) continue;
    if (first)
      refuse(name, std::string("not with ") + first +
                       ": --bounds, --normal and --brownian each map the points of the unit cube; give one");
    first = name;
  }
  // Checked before any value is read, so an option without its map is refused instead of being
  // silently ignored: --bounds 0:1 --mean 1 ends here.
  for (const char *name : {"--mean", "--cov"})
    if (given(app, name) && !given(app, "--normal")) refuse(name, "give --normal too");
  for (const char *name : {"--times", "--construction"})
    if (given(app, name) && !given(app, "--brownian")) refuse(name, "give --brownian STEPS too");
  transform_choice choice;
  if (given(app, "--bounds")) {
    choice.what = kind::bounds;
    read_bounds(args.bounds, choice);
  } else if (args.normal) {
    choice.what = kind::normal;
    if (given(app, "--mean")) choice.mean = parse_reals(args.mean, "--mean");
    if (given(app, "--cov")) {
      if (args.cov.empty()) refuse("--cov", "an empty file name");
      // Only the name is kept; the file is not opened here.
      choice.cov_file = args.cov;
    }
  } else if (given(app, "--brownian")) {
    choice.what = kind::brownian;
    read_brownian(app, args, choice);
  }
  // With none of the maps given, the choice keeps its defaults.
  return choice;
}

std::optional<int> dim_of(const transform_choice &choice) {
  if (choice.what == kind::brownian) return static_cast<int>(choice.times.size());
  // A single pair serves every coordinate and so implies no dimension, while 0:1,0:10 implies 2.
  if (choice.what == kind::bounds && choice.lower.size() > 1) return static_cast<int>(choice.lower.size());
  // A mean of one entry does imply dimension 1. A covariance alone implies none, as only its file
  // name is known at this point.
  if (choice.what == kind::normal && !choice.mean.empty()) return static_cast<int>(choice.mean.size());
  return std::nullopt;
}

void check_dim(const transform_choice &choice, int dim) {
  // Only Brownian paths are checked here; other maps pass whatever the dimension. With --brownian
  // 64 a dimension of 64 passes and one of 2 is refused.
  if (choice.what != kind::brownian || choice.times.size() == static_cast<std::size_t>(dim)) return;
  refuse("--brownian",
         fmt::format("paths of {} steps are made of {} coordinates, and the dimension is {}: leave "
                     "-d out or give -d {}",
                     choice.times.size(), choice.times.size(), dim, choice.times.size()));
}

}  // namespace ptseq_tool
