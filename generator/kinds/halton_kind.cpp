// The registry entries of Halton and reverse Halton generators.
#include "generator/generator_model_internal.h"
#include "halton/halton.hpp"
#include "halton/reversehalton.hpp"

namespace ptseq {

namespace {

// Builds the two kinds of Halton model from parameters given as text and publishes one registry
// entry for each. A factory reads the lists, constructs the point object from them and moves it
// into a model with a function that describes it. Range checks on bases are left to the point
// classes; only the form of the numbers is checked while reading.
std::unique_ptr<generator_model> make_halton(int dim, const parameter_values &values) {
  // A list that is absent or blank arrives here as an empty vector, not as a list of defaults.
  halton object(dim, values.integers("bases"), values.indices("offsets"), values.indices("steps"));
  return make_model("halton", std::move(object), [](const halton &h) {
    // Read back from the object, so the description shows what it holds rather than the text
    // given.
    return parameter_list{{"bases", list_text(h.bases())},
                          {"offsets", list_text(h.offsets())},
                          {"steps", list_text(h.steps())}};
  });
}

std::unique_ptr<generator_model> make_revhalton(int dim, const parameter_values &values) {
  // Only bases is read: offsets and steps are not in this kind's list, so parameter_values refuses
  // them by name.
  reverse_halton object(dim, values.integers("bases"));
  return make_model("revhalton", std::move(object), [](const reverse_halton &h) {
    return parameter_list{{"bases", list_text(h.bases())}};
  });
}

}  // namespace

const kind_entry &halton_kind() {
  static const kind_entry entry{
      {"halton",
       "Halton points: radical inverses in one prime base per dimension",
       "Coordinate j of point k is the radical inverse, in base bases[j], of offsets[j] + k * steps[j]. "
       "The default bases are the first primes 2, 3, 5, ... in any dimension. Scrambling: random digit "
       "permutations.",
       {{"bases", parameter_type::integer_list, "",
         "one base per dimension, each at least 2 (default: the primes)"},
        {"offsets", parameter_type::index_list, "", "one offset of the index per dimension (default: all 0)"},
        {"steps", parameter_type::index_list, "",
         "one step of the index per dimension, 1 for consecutive points (default: all 1)"}}},
      make_halton};
  return entry;
}

const kind_entry &revhalton_kind() {
  static const kind_entry entry{
      {"revhalton",
       "reverse Halton points: mirrored digits in one prime base per dimension",
       "Coordinate j of point k mirrors the base-b digits of k (b = bases[j]), each nonzero digit a "
       "replaced by b - a. The default bases are the first primes in any dimension. Scrambling: random "
       "digit permutations.",
       {{"bases", parameter_type::integer_list, "",
         "one base per dimension, each at least 2 (default: the primes)"}}},
      make_revhalton};
  return entry;
}

}  // namespace ptseq
