// The registry entry of Sobol generators.
#include <cctype>
#include <climits>
#include <string>

#include "core/report_internal.h"
#include "generator/generator_model_internal.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_higher_order.hpp"

namespace ptseq {

namespace {

parameter_list describe(const sobol &s) {
  if (s.directions() != nullptr)
    return {{"directions", s.directions()->source()}, {"bits", integer_text(s.bits())}};
  return {{"table", sobol_table_name(s.table())}, {"bits", integer_text(s.bits())}};
}

// The class checks bits; a value past the range of int is refused here, in
// the class's words.
int bits_of(long long bits) {
  if (bits < INT_MIN || bits > INT_MAX)
    throw error(errc::bad_parameter, "bits", compose("bits must be 30 or 62 (got ", bits, ")"));
  return static_cast<int>(bits);
}

// The table a door names: a word, or a year read as an integer (so "+2008"
// and " 2008" name the 2008 table, as they always have).
sobol_table table_of(const parameter_values &values) {
  if (!values.given("table")) return sobol_table::joe_kuo_2003;
  const std::string text = values.text("table");
  const std::size_t first = text.find_first_not_of(" \t");
  const bool word = first != std::string::npos && std::isalpha(static_cast<unsigned char>(text[first]));
  if (!word) return sobol_table_from_name(std::to_string(values.integer("table", 2003)));
  return sobol_table_from_name(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

sobol make_points(int dim, const parameter_values &values);

// Plain points (order 1), or those of order 2 or 3 interlacing a Sobol
// object of order * dim dimensions.
template <class Points>
std::unique_ptr<generator_model> with_order(int dim, long long order, Points make_points) {
  if (order == 1) return make_model("sobol", make_points(dim), describe);
  if (order != 2 && order != 3)
    throw error(errc::bad_parameter, "order",
                compose("order must be 1 (plain points), 2 or 3 (got ", order, ")"));
  if (dim < 1) throw error(errc::bad_parameter, "dim", compose("dim must be at least 1 (got ", dim, ")"));
  if (dim > INT_MAX / order)
    throw error(errc::bad_parameter, "dim",
                compose("dim must be at most ", INT_MAX / order, " with order ", order, " (got ", dim, ")"));
  const int in_dim = static_cast<int>(dim * order);
  sobol points = [&] {
    try {
      return make_points(in_dim);
    } catch (const error &e) {
      if (e.parameter() != "dim") throw;
      // The limit is the table's, on order * dim dimensions: say it in dim.
      throw error(errc::bad_parameter, "dim",
                  compose("dim times order must be within the table's dimensions: ", e.what()));
    }
  }();
  return make_model("sobol", higher_order_sobol(dim, static_cast<int>(order), std::move(points)),
                    [](const higher_order_sobol &h) {
                      parameter_list list = describe(h.interlaced());
                      list.push_back({"order", integer_text(h.order())});
                      return list;
                    });
}

std::unique_ptr<generator_model> make(int dim, const parameter_values &values) {
  const long long order = values.integer("order", 1);
  return with_order(dim, order, [&values](int points_dim) { return make_points(points_dim, values); });
}

sobol make_points(int dim, const parameter_values &values) {
  const int bits = bits_of(values.integer("bits", 30));
  if (values.given("directions")) {
    // The default table may be named beside it (a door that always sends
    // its defaults does); any other table is a contradiction.
    if (table_of(values) != sobol_table::joe_kuo_2003)
      throw error(errc::bad_parameter, "directions",
                  "table and directions both choose the direction numbers: give one of them");
    return sobol(dim, sobol_directions::read(values.text("directions")), bits);
  }
  return sobol(dim, table_of(values), bits);
}

}  // namespace

const kind_entry &sobol_kind() {
  static const kind_entry entry{
      {"sobol",
       "Sobol points in Gray-code order",
       "Sobol's (t, s)-sequence in base 2 with Joe and Kuo's direction numbers: table 2003 has up to 1111 "
       "dimensions, table 2008 up to 21201; table tkrg-a-ap5 (TENOKONDA, 2024) has up to 50000, with "
       "Property "
       "A for every number of dimensions and Property A' on every block of five adjacent ones. With bits 30 "
       "a coordinate is a 30-bit numerator over 2^30 and "
       "the indices are 0 ... 2^30 - 1; with bits 62 the same points go on to index 2^62 - 1, coordinates "
       "cut to 53 bits. Direction numbers of one's own come from a file in Joe and Kuo's format (a header "
       "line, then d s a m_1 ... m_s for each dimension from 2 on). With order 2 or 3, Dick's interlacing of "
       "order * dim dimensions gives higher-order points (coordinates of 52 or 51 digits). Scrambling: a "
       "random linear matrix scrambling with a digital shift (a digital shift alone after the interlacing).",
       {{"table", parameter_type::text, "2003", "the direction-number table: 2003, 2008 or tkrg-a-ap5"},
        {"bits", parameter_type::integer, "30", "the digits of a point: 30 or 62"},
        {"directions", parameter_type::text, "",
         "a direction-number file in Joe and Kuo's format, instead of a table"},
        {"order", parameter_type::integer, "1",
         "1 for plain points; 2 or 3 for higher-order points for smooth integrands, interlacing order * dim "
         "Sobol dimensions"}}},
      make};
  return entry;
}

}  // namespace ptseq
