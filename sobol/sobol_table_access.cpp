// Row access to the constant direction-number tables and to direction
// numbers of one's own.
#include <cstdint>

#include "sobol/sobol_tables_internal.h"

namespace ptseq {

namespace {

// The arrays of a table in the compact layout.
struct compact_table {
  const std::uint32_t *polynomials;
  // Has one entry more than the table has rows, so offsets[r + 1] also closes the last row.
  const std::uint32_t *offsets;
  const std::uint32_t *initial;
};

// The compact arrays of table, or null for the 2003 table (in full rows).
const compact_table *compact_of(sobol_table table) {
  // Static, because callers use the returned pointer after this function has ended.
  static const compact_table table_2008{sobol_2008_polynomials, sobol_2008_offsets,
                                        sobol_2008_initial_directions};
  static const compact_table table_tkrg{sobol_tkrg_polynomials, sobol_tkrg_offsets,
                                        sobol_tkrg_initial_directions};
  if (table == sobol_table::joe_kuo_2008) return &table_2008;
  if (table == sobol_table::tkrg_a_ap5) return &table_tkrg;
  // sobol_table::own ends here too, so the sobol_source overloads must test own before they ask by
  // table.
  return nullptr;
}

}  // namespace

int sobol_polynomial(sobol_table table, int r) {
  if (const compact_table *c = compact_of(table)) return static_cast<int>(c->polynomials[r]);
  return sobol_polynomials[r];
}

int sobol_initial_count(sobol_table table, int r) {
  if (const compact_table *c = compact_of(table)) return static_cast<int>(c->offsets[r + 1] - c->offsets[r]);
  // Row 0 has degree 0 but still stores one value. In the other rows the degree is the count: code
  // 11 halves to 5, 2 and 1, three steps, so 3 values.
  return r == 0 ? 1 : sobol_degree(sobol_polynomials[r]);
}

// k must stay below sobol_initial_count(table, r): in the compact layout a larger k reads values
// of the next row, in the full rows the zeros that fill up the row.
std::uint32_t sobol_initial(sobol_table table, int r, int k) {
  if (const compact_table *c = compact_of(table))
    return c->initial[c->offsets[r] + static_cast<std::uint32_t>(k)];
  return static_cast<std::uint32_t>(sobol_initial_directions[r][k]);
}

int sobol_polynomial(const sobol_source &source, int r) {
  if (!source.own) return sobol_polynomial(source.table, r);
  return static_cast<int>(source.own->polynomials[static_cast<std::size_t>(r)]);
}

int sobol_initial_count(const sobol_source &source, int r) {
  if (!source.own) return sobol_initial_count(source.table, r);
  const std::vector<std::uint32_t> &offsets = source.own->offsets;
  return static_cast<int>(offsets[static_cast<std::size_t>(r) + 1] - offsets[static_cast<std::size_t>(r)]);
}

std::uint32_t sobol_initial(const sobol_source &source, int r, int k) {
  if (!source.own) return sobol_initial(source.table, r, k);
  return source.own->initial[source.own->offsets[static_cast<std::size_t>(r)] + static_cast<std::size_t>(k)];
}

}  // namespace ptseq
