// The registry entry of Sobol generators.
#include <variant>

#include "generator/generator_model_internal.h"
#include "sobol/sobol.hpp"

namespace ptseq {

namespace {

parameter_list describe(sobol_table table, int bits) {
  return {{"table", integer_text(static_cast<int>(table))}, {"bits", integer_text(bits)}};
}

std::unique_ptr<generator_model> make(int dim, const parameter_values &values) {
  long long table_number = values.integer("table", 2003);
  long long bits = values.integer("bits", 30);
  if (bits != 30 && bits != 62)
    throw error(errc::bad_parameter, "bits", "bits must be 30 or 62 (got " + std::to_string(bits) + ")");
  sobol_table table = sobol_table_from_name(std::to_string(table_number));
  if (bits == 62)
    return make_model("sobol", sobol64(dim, table), [](const sobol64 &s) { return describe(s.table(), 62); });
  return make_model("sobol", sobol(dim, table), [](const sobol &s) { return describe(s.table(), 30); });
}

}  // namespace

const kind_entry &sobol_kind() {
  static const kind_entry entry{
      {"sobol",
       "Sobol points in Gray-code order",
       "Sobol's (t, s)-sequence in base 2 with Joe and Kuo's direction numbers: table 2003 has up to 1111 "
       "dimensions, table 2008 up to 21201. With bits 30 a coordinate is a 30-bit numerator over 2^30 and "
       "the indices are 0 ... 2^30 - 1; with bits 62 the same points go on to index 2^62 - 1, coordinates "
       "cut to 53 bits. Scrambling: a random linear matrix scrambling with a digital shift.",
       {{"table", parameter_type::integer, "2003", "the direction-number table: 2003 or 2008"},
        {"bits", parameter_type::integer, "30", "the digits of a point: 30 or 62"}}},
      make};
  return entry;
}

}  // namespace ptseq
