// The host function that lists the live generators, so that a session can
// find (and free) the ones it dropped without freeing them.
#include "gateway/host_function_internal.h"
#include "gateway/objects_internal.h"
#include "gateway/ptseqgateway.h"

using namespace ptseq_gateway;

extern "C" {

// No input -> one row per live generator, by number:
// [number, session key, dim, index, memory], memory being the heap bytes
// the library took to make it.
int sci_ptseq_objlist(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 0, 0)) return 0;
  const auto &live = live_generators();
  const int rows = static_cast<int>(live.size());
  double *data = nullptr;
  if (!create_matrix_output(fname, 1, rows, 5, &data)) return 0;
  int i = 0;
  for (const auto &entry : live) {
    const double row[] = {static_cast<double>(entry.first), session_key(),
                          static_cast<double>(ptseq_generator_dim(entry.second.g)),
                          static_cast<double>(ptseq_generator_index(entry.second.g)),
                          static_cast<double>(entry.second.memory)};
    for (int j = 0; j < 5; ++j) data[i + j * rows] = row[j];
    ++i;
  }
  return 0;
}

}  // extern "C"
