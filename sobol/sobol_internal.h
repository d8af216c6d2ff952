// Read access to the state of both Sobol modules, for their tests.
#ifndef PTSEQ_SOBOL_SOBOL_INTERNAL_H
#define PTSEQ_SOBOL_SOBOL_INTERNAL_H

#include <cstdint>

namespace ptseq {

// 32-bit generator: cell (row, col) of the direction table (row = dimension
// - 1, col = bit - 1), the number of columns in use, and the output scale.
std::int32_t sobol_direction(int row, int col);
int sobol_maxcol();
float sobol_scale();

// 64-bit module: the same for its table of 62 columns.
std::int64_t sobol64_direction(int row, int col);
std::int64_t sobol64_maxcol();
double sobol64_scale();

}  // namespace ptseq

#endif
