// An independent model of the Sobol direction numbers and points, written in
// the scaled form of Bratley and Fox: with V_j = m_j * 2^(bits - j),
// V_j = c_1 V_(j-1) ^ ... ^ c_(s-1) V_(j-s+1) ^ V_(j-s) ^ (V_(j-s) >> s).
#ifndef PTSEQ_TESTS_SOBOL_SOBOL_REFERENCE_H
#define PTSEQ_TESTS_SOBOL_SOBOL_REFERENCE_H

#include <cstdint>
#include <vector>

#include "sobol/sobol_tables_internal.h"

namespace sobol_test {

// Direction numerators over 2^bits of dimension dim, columns 0 ... bits - 1.
inline std::vector<std::uint64_t> reference_directions(int dim, int bits) {
  std::vector<std::uint64_t> v(bits);
  if (dim == 1) {
    for (int j = 0; j < bits; j++) v[j] = std::uint64_t{1} << (bits - 1 - j);
    return v;
  }
  const int p = ptseq::sobol_polynomials[dim - 1];
  int s = 0;
  while ((p >> (s + 1)) != 0) s++;
  for (int j = 0; j < s && j < bits; j++) {
    v[j] = static_cast<std::uint64_t>(ptseq::sobol_initial_directions[dim - 1][j]) << (bits - 1 - j);
  }
  for (int j = s; j < bits; j++) {
    std::uint64_t x = v[j - s] ^ (v[j - s] >> s);
    for (int k = 1; k < s; k++) {
      if ((p >> (s - k)) & 1) x ^= v[j - k];
    }
    v[j] = x;
  }
  return v;
}

// The index of the point whose coordinate in dimension dim has the given
// bits-bit numerator. Column j of the directions has its lowest set bit at
// bits - 1 - j (m_(j+1) is odd), so the Gray code follows bit by bit from the
// lowest bit of the numerator up; the index is the inverse Gray code.
inline std::uint64_t index_of_numerator(int dim, int bits, std::uint64_t numerator) {
  const std::vector<std::uint64_t> v = reference_directions(dim, bits);
  std::uint64_t gray = 0;
  for (int b = 0; b < bits; b++) {
    if (((numerator >> b) & 1u) == 0) continue;
    numerator ^= v[bits - 1 - b];
    gray |= std::uint64_t{1} << (bits - 1 - b);
  }
  std::uint64_t n = 0;
  for (std::uint64_t g = gray; g != 0; g >>= 1) n ^= g;
  return n;
}

// The 30-bit numerators of the first dim_num coordinates of the point of
// index n: the exclusive OR of the directions selected by the Gray code of n.
inline std::vector<std::int32_t> reference_numerators(int dim_num, std::uint32_t n) {
  const std::uint32_t gray = n ^ (n >> 1);
  std::vector<std::int32_t> numerators(dim_num);
  for (int d = 1; d <= dim_num; d++) {
    const std::vector<std::uint64_t> v = reference_directions(d, 30);
    std::uint64_t numerator = 0;
    for (int j = 0; j < 30; j++) {
      if ((gray >> j) & 1u) numerator ^= v[j];
    }
    numerators[d - 1] = static_cast<std::int32_t>(numerator);
  }
  return numerators;
}

// The point of index n: its numerators rounded to single precision, times 2^-30.
inline std::vector<float> reference_point(int dim_num, std::uint32_t n) {
  std::vector<float> point;
  for (std::int32_t numerator : reference_numerators(dim_num, n))
    point.push_back(static_cast<float>(numerator) * 0x1p-30f);
  return point;
}

}  // namespace sobol_test

#endif
