// The sequence a run draws, as the command line describes it: a kind of
// the registry, a dimension and the kind's parameters in the text the user
// typed. The tool reaches every family through ptseq::generator only.
#ifndef PTSEQ_TOOLS_SEQUENCE_HPP
#define PTSEQ_TOOLS_SEQUENCE_HPP

#include <cstdint>
#include <string>

#include "generator/generator.hpp"

namespace ptseq_tool {

struct sequence_choice {
  std::string kind = "sobol";
  int dim = 2;
  ptseq::parameter_list parameters;  // those given, in the registry's order
  std::uint64_t first = 0;           // --start: the index of the first point
};

// A new generator for choice, at index 0 and not scrambled; throws
// ptseq::error when the library refuses the parameters.
ptseq::generator make_generator(const sequence_choice &choice);

// The kind, dimension and parameters in use in a few words, for a plot's
// title.
std::string describe(const ptseq::generator &object);

}  // namespace ptseq_tool

#endif
