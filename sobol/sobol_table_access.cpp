// Row access to the constant direction-number tables and to direction
// numbers of one's own.
#include <cstdint>

#include "sobol/sobol_tables_internal.h"

namespace ptseq {

int sobol_polynomial(sobol_table table, int r) {
  if (table == sobol_table::joe_kuo_2008) return static_cast<int>(sobol_2008_polynomials[r]);
  return sobol_polynomials[r];
}

int sobol_initial_count(sobol_table table, int r) {
  if (table == sobol_table::joe_kuo_2008)
    return static_cast<int>(sobol_2008_offsets[r + 1] - sobol_2008_offsets[r]);
  return r == 0 ? 1 : sobol_degree(sobol_polynomials[r]);
}

std::uint32_t sobol_initial(sobol_table table, int r, int k) {
  if (table == sobol_table::joe_kuo_2008) return sobol_2008_initial_directions[sobol_2008_offsets[r] + k];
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
