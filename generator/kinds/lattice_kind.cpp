// The registry entry of lattice rules and extensible lattice sequences.
#include "generator/generator_model_internal.h"
#include "lattice/lattice.hpp"

namespace ptseq {

namespace {

// Converts between the text parameters of a lattice and the options its class takes, in both
// directions. The factory refuses contradictory or out-of-range settings before it fills the
// options, and the description turns a finished lattice back into parameters. The two agree on one
// convention: size 0 means the extensible sequence, and m 0 beside a nonzero size means that m
// does not apply.
parameter_list describe(const lattice &l) {
  std::string weights;
  // The separator goes before every weight but the first, which gives the comma-separated form
  // that decimals() reads.
  for (double w : l.weights()) weights += (weights.empty() ? "" : ",") + decimal_text(w);
  // An extensible lattice of 1048576 points is described as size 0 and m 20, the count of trailing
  // zero bits; a fixed rule of 1024 points as size 1024 and m 0.
  return {{"size", integer_text(l.extensible() ? 0 : static_cast<long long>(l.points()))},
          {"m", integer_text(l.extensible() ? __builtin_ctzll(l.points()) : 0)},
          {"alpha", integer_text(l.alpha())},
          {"weights", weights},
          {"tent", integer_text(l.tent() ? 1 : 0)}};
}

std::unique_ptr<generator_model> make(int dim, const parameter_values &values) {
  long long n = values.integer("size", 0);
  // Must come before the cast to unsigned below, which would turn -1 into 18446744073709551615.
  if (n < 0)
    throw error(errc::bad_parameter, "size",
                "size must be a prime or a power of 2, or 0 for the extensible sequence (got " +
                    std::to_string(n) + ")");
  long long tent = values.integer("tent", 0);
  if (tent != 0 && tent != 1)
    throw error(errc::bad_parameter, "tent", "tent must be 0 or 1 (got " + std::to_string(tent) + ")");
  lattice_options options;
  options.n = static_cast<std::uint64_t>(n);
  options.m = values.int32("m", 20);
  // An explicit m of 0 is let through beside a size because describe writes that pair for a fixed
  // rule.
  if (n != 0 && values.given("m") && options.m != 0)
    throw error(errc::bad_parameter, "m", "m is for the extensible sequence: give size or m, not both");
  // Replaces such a 0 by the default, so a fixed rule gets the same options whether m was 0 or
  // left out.
  if (n != 0) options.m = 20;
  options.alpha = values.int32("alpha", 2);
  options.weights = values.decimals("weights");
  options.tent = tent == 1;
  return make_model("lattice", lattice(dim, options), describe);
}

}  // namespace

const kind_entry &lattice_kind() {
  static const kind_entry entry{
      {"lattice",
       "rank-1 lattice points with a generating vector built for the weights",
       "A rank-1 lattice rule of n = size points x_i = frac(i z / n), n a prime or a power of 2 up to 2^24, "
       "or "
       "(size 0) the extensible lattice sequence of 2^m points in radical-inverse order, every 2^k first "
       "points a lattice rule. The vector z is built by the fast component-by-component construction "
       "(FFT) minimising the worst-case error P_alpha in the weighted Korobov space; powers of 2 are "
       "built for every 2^k at once. Scrambling: a uniform random shift modulo 1.",
       {{"size", parameter_type::integer, "0",
         "the number of points, a prime or a power of 2 up to 16777216; 0 for the extensible sequence"},
        {"m", parameter_type::integer, "20", "the extensible sequence has 2^m points, m from 1 to 24"},
        {"alpha", parameter_type::integer, "2",
         "the smoothness of the space the vector is built for: 2, 4 or 6"},
        {"weights", parameter_type::text, "",
         "one positive weight per dimension, decimal numbers separated by commas (default: 1/j^2)"},
        {"tent", parameter_type::integer, "0",
         "1 for the tent (baker's) transform after the shift, else 0"}}},
      make};
  return entry;
}

}  // namespace ptseq
