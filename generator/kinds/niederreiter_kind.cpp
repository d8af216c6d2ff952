// The registry entry of Niederreiter generators.
#include "generator/generator_model_internal.h"
#include "niederreiter/gftables_internal.h"
#include "niederreiter/niederreiter.hpp"

namespace ptseq {

namespace {

// Builds a Niederreiter model from a base and two optional table files, and publishes the factory
// together with a function that writes the tables to files. The file names serve twice: the
// constructor gets them, and the description repeats them.
std::unique_ptr<generator_model> make(int dim, const parameter_values &values) {
  const int base = values.int32("base", 2);
  std::string arithmetic = values.text("arithmetic_file");
  std::string polynomial = values.text("polynomial_file");
  // The names are captured by copy because the model keeps this function after make has returned;
  // references to the locals would dangle.
  auto describe = [arithmetic, polynomial](const niederreiter &n) {
    parameter_list list{{"base", integer_text(n.base())}};
    // An empty name means no file was given, so a generator with computed tables is described by
    // its base alone.
    if (!arithmetic.empty()) list.push_back({"arithmetic_file", arithmetic});
    if (!polynomial.empty()) list.push_back({"polynomial_file", polynomial});
    return list;
  };
  // The class checks that both files or neither are given.
  return make_model("niederreiter", niederreiter(dim, base, arithmetic, polynomial), describe);
}

// Paths are taken by position without a check, so the vector needs at least two, as many as the
// entry lists files.
void write_tables(const std::vector<std::string> &paths) { write_tables_from_memory(paths[0], paths[1]); }

}  // namespace

const kind_entry &niederreiter_kind() {
  static const kind_entry entry{
      {"niederreiter",
       "Niederreiter points over the field GF(q)",
       "Niederreiter's (t, s)-sequence over GF(q), q a prime power from 2 to 50, in 1 to 50 dimensions, "
       "with Bratley, Fox and Niederreiter's generator matrices. The field tables and irreducible "
       "polynomials are computed in memory unless both table files are given. Scrambling: a random "
       "linear matrix scrambling with a digital shift over GF(q).",
       {{"base", parameter_type::integer, "2", "the field order q: a prime power 2 ... 50"},
        {"arithmetic_file", parameter_type::text, "", "a field arithmetic table file to read"},
        {"polynomial_file", parameter_type::text, "", "an irreducible polynomial table file to read"}}},
      make,
      {{"arithmetic_file", "gfarit.txt"}, {"polynomial_file", "gfplys.txt"}},
      write_tables};
  return entry;
}

}  // namespace ptseq
