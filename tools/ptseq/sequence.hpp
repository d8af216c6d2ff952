// The five generators behind one small interface, so that the rest of the
// tool draws, seeks and titles any of them the same way. Every thread makes
// its own object from the same description.
#ifndef PTSEQ_TOOLS_SEQUENCE_HPP
#define PTSEQ_TOOLS_SEQUENCE_HPP

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptseq_tool {

enum class generator { sobol, halton, revhalton, faure, niederreiter };

// What the command line chose: the generator and its own parameters.
struct sequence_spec {
  generator kind = generator::sobol;
  int dim = 2;
  int table = 2003;                              // sobol: 2003 or 2008
  bool sobol64 = false;                          // sobol: the 64-bit table
  std::vector<int> bases;                        // halton, revhalton: empty = the first primes
  std::vector<std::uint64_t> seeds, leaps;       // halton: empty = 0 and 1
  int base = 0;                                  // faure (0 = the smallest prime not below dim), niederreiter
  std::string arithmetic_file, polynomial_file;  // niederreiter: both or none
  std::uint64_t first = 0;                       // --start: the index of the first point
};

// One generator object.
class sequence {
 public:
  virtual ~sequence();
  // The largest index a point may have.
  virtual std::uint64_t index_max() const = 0;
  virtual void seek(std::uint64_t index) = 0;
  // Randomizes the draws from now on with seed.
  virtual void scramble(std::uint64_t seed) = 0;
  // n points of index index(), index() + 1 + leap, ... row after row.
  virtual void draw(std::uint64_t n, double *out, std::uint64_t leap) = 0;
  // The bases in use, defaults resolved: one per dimension (Halton family),
  // one for all (Faure, Niederreiter), none (Sobol).
  virtual std::vector<int> bases() const = 0;
};

// A new object for spec, scrambled with seed when one is given, not yet
// positioned at spec.first; throws ptseq::error when the generator refuses
// the parameters.
std::unique_ptr<sequence> make_sequence(const sequence_spec &spec, std::optional<std::uint64_t> seed);

// "sobol", "halton", ... as on the command line.
const char *generator_name(generator kind);
// The generator and its parameters in a few words, for a plot's title;
// object gives the bases in use.
std::string describe(const sequence_spec &spec, const sequence &object);

}  // namespace ptseq_tool

#endif
