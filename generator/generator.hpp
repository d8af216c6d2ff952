// The one generator type over every family: a value type that holds any
// family's object behind one interface, made from a kind name and its
// parameters in text (as every front door has them), and the registry of
// the kinds with their parameters and help. The tool, the Python package,
// the Scilab objects and the C handle all stand on it.
#ifndef PTSEQ_GENERATOR_GENERATOR_HPP
#define PTSEQ_GENERATOR_GENERATOR_HPP

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/export.h"
#include "core/object.hpp"
#include "core/range.hpp"

namespace ptseq {

// A parameter as a front door hands it over: its name and its value in
// text: an integer ("2008"), a list of integers separated by commas
// ("2,3,5"), or a file name.
struct parameter {
  std::string name;
  std::string value;
};
using parameter_list = std::vector<parameter>;

// What a parameter's text holds.
enum class parameter_type {
  integer,       // one integer
  integer_list,  // one integer per dimension
  index_list,    // one nonnegative 64-bit integer per dimension
  text,          // a file name or a word
};

struct parameter_info {
  std::string name;
  parameter_type type;
  // The value when not given, as help shows it ("" when the default depends
  // on the dimension or is "none").
  std::string default_value;
  std::string help;
};

// A kind of generator as the registry describes it.
struct kind_info {
  std::string name;   // "sobol", "halton", ...
  std::string title;  // one line for help
  std::string help;   // a paragraph: the construction and its limits
  std::vector<parameter_info> parameters;
};

class generator_model;

class PTSEQ_API generator {
 public:
  // The generator of a kind with the given parameters (every parameter not
  // given takes its default). Throws ptseq::error: an unknown kind or
  // parameter name, or a value the family refuses.
  generator(const std::string &kind, int dim, const parameter_list &parameters = {});
  generator(const generator &other);
  generator(generator &&other) noexcept;
  generator &operator=(const generator &other);
  generator &operator=(generator &&other) noexcept;
  ~generator();

  const std::string &kind() const;
  int dim() const;
  // The index of the next point drawn, 0 ... index_max() + 1 (the end).
  std::uint64_t index() const;
  std::uint64_t index_max() const;
  // The last index and the hint of the kind's range errors.
  range_limits limits() const;
  // Positions the generator at index, at most index_max() + 1.
  void seek(std::uint64_t index);
  // Moves the index on by k points.
  void skip(std::uint64_t k);
  // Back to index 0; a scrambling is kept.
  void reset();
  // Throws exactly as draw(n, ..., leap) would, and draws nothing: for a
  // caller that allocates the output first.
  void check_draw(std::uint64_t n, std::uint64_t leap = 0) const;
  // Draws the n points of index index(), index() + 1 + leap, ... into out
  // (n * dim() values in the given layout), by the range rule of
  // core/range.hpp.
  void draw(std::uint64_t n, double *out, layout order = layout::rows, std::uint64_t leap = 0);
  // From now on draws give the points randomized from seed (the family's
  // scrambling); the index is kept.
  void scramble(std::uint64_t seed);
  bool scrambled() const;
  // The randomization seed (0 when not scrambled).
  std::uint64_t seed() const;

  // The parameters that make a generator of the same points (defaults
  // resolved: Halton's bases as the primes in use), in the registry's order.
  parameter_list parameters() const;
  // One of them by name; throws for a name the kind does not have.
  std::string parameter(const std::string &name) const;

 private:
  std::unique_ptr<generator_model> model_;
  bool scrambled_ = false;
  std::uint64_t seed_ = 0;
};

// Every kind, in the order help lists them.
PTSEQ_API const std::vector<kind_info> &kinds();

// A file a kind can read in place of tables it computes in memory: the
// parameter that names it and the file's usual name ("arithmetic_file",
// "gfarit.txt").
struct table_file {
  std::string parameter;
  std::string name;
};
// The kind's table files, none for most kinds; throws for an unknown kind.
PTSEQ_API std::vector<table_file> table_files(const std::string &kind);
// Writes the kind's table files into directory under their usual names,
// with the bytes the process-wide start writes when it regenerates them
// (Niederreiter's gfarit.txt and gfplys.txt), each replaced only once it is
// complete. Throws ptseq::error: an unknown kind or one without table files
// (bad_parameter, "kind"), a directory that does not exist or is not one
// (file, "directory"), a file that cannot be written (file, naming its
// parameter).
PTSEQ_API void write_table_files(const std::string &kind, const std::string &directory);
// The kind of that name; throws ptseq::error (bad_parameter, "kind") naming
// the kinds there are.
PTSEQ_API const kind_info &find_kind(const std::string &name);

}  // namespace ptseq

#endif
