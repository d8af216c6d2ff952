// Row access to the constant direction-number tables.
#include <cstdint>

#include "core/object_internal.h"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

int sobol_polynomial(sobol_table table, int r) {
  (void)table;
  return sobol_polynomials[r];
}

int sobol_initial_count(sobol_table table, int r) {
  return r == 0 ? 1 : sobol_degree(sobol_polynomial(table, r));
}

std::uint32_t sobol_initial(sobol_table table, int r, int k) {
  (void)table;
  return static_cast<std::uint32_t>(sobol_initial_directions[r][k]);
}

}  // namespace ptseq
