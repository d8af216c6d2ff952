// The registry entry of Faure generators.
#include "faure/faure.hpp"
#include "generator/generator_model_internal.h"

namespace ptseq {

namespace {

// Turns the text parameters of a front door into a Faure generator wrapped as a model, with 0
// passed for a base left out, and publishes that factory in a registry entry.
std::unique_ptr<generator_model> make(int dim, const parameter_values &values) {
  return make_model("faure", faure(dim, values.int32("base", 0)), [](const faure &f) {
    return parameter_list{{"base", integer_text(f.base())}};
  });
}

}  // namespace

const kind_entry &faure_kind() {
  // Built on the first call and shared by later ones, so callers can keep the returned reference.
  static const kind_entry entry{
      {"faure",
       "Faure points: one prime base for every coordinate",
       "Faure's (0, s)-sequence in a prime base q at least the dimension: the first coordinate is the "
       "radical inverse of the index, each further one the previous digits times the Pascal matrix "
       "modulo q. Scrambling: a random linear matrix scrambling with a digital shift over GF(q).",
       {{"base", parameter_type::integer, "",
         "a prime at least the dimension (default: the smallest such prime)"}}},
      make};
  return entry;
}

}  // namespace ptseq
