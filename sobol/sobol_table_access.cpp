// Row access to the constant direction-number tables.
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

}  // namespace ptseq
