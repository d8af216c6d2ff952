// The checks the Halton and reverse Halton objects share, in the user's
// words: each refusal throws ptseq::error (bad_parameter) naming the
// parameter. The process-wide modules keep checks and texts of their own.
#ifndef PTSEQ_HALTON_HALTON_OBJECT_INTERNAL_H
#define PTSEQ_HALTON_HALTON_OBJECT_INTERNAL_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/report_internal.h"
#include "halton/halton_engine_internal.h"

namespace ptseq {

inline void check_dim(int dim) {
  if (dim < 1) throw error(errc::bad_parameter, "dim", compose("dim must be at least 1 (got ", dim, ")"));
}

// A list is empty (the defaults) or has one entry per dimension.
template <typename T>
void check_length(const std::vector<T> &values, int dim, const char *name) {
  if (values.empty() || values.size() == static_cast<std::size_t>(dim)) return;
  throw error(errc::bad_parameter, name,
              compose(name, " must have one entry per dimension, ", dim, " (got ", values.size(), ")"));
}

// The first count primes, the default bases of count dimensions.
inline std::vector<int> default_bases(std::size_t count) {
  if (count > PRIMES_MAX) {
    throw error(
        errc::bad_parameter, "dim",
        compose("dim must be at most ", PRIMES_MAX, " with the default bases, the primes below 2^31 (got ",
                count, "); give bases for more"));
  }
  return first_primes(count);
}

// Base d must be at least 2; hint is said after the numbers ("" for none).
inline void check_base(const std::vector<int> &bases, std::size_t d, const char *hint) {
  if (bases[d] >= 2) return;
  throw error(errc::bad_parameter, "bases",
              compose("bases[", d, "] must be at least 2 (got ", bases[d], ")", hint));
}

}  // namespace ptseq

#endif
