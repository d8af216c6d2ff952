// The C interface to Faure objects: each function runs its body through the
// handle guard, so that no exception reaches a C caller.
#include "faure/faure_handle.h"

#include "core/object_internal.h"
#include "faure/faure.hpp"

// Wraps a C++ Faure generator in a heap struct that C callers hold by pointer. ptseq_faure_new
// creates it and the caller owns it until ptseq_faure_free; in between, draws, seeks and scrambles
// act on the one wrapped object, so each call starts from the state the last one left. The getters
// read that object directly, without the guard or an error text.
struct ptseq_faure {
  ptseq::faure object;
};

namespace {

// Throws on a bad value, so it must be called inside a handle_call lambda; function is the name
// that opens the error text.
ptseq::layout checked_layout(const char *function, int layout) {
  if (layout != PTSEQ_ROWS && layout != PTSEQ_COLUMNS)
    ptseq::fail(function, ": layout ", layout, " is neither PTSEQ_ROWS nor PTSEQ_COLUMNS.\n");
  // The cast keeps the number, so ptseq::layout must number its orders as the C constants do.
  return static_cast<ptseq::layout>(layout);
}

}  // namespace

extern "C" {

// *out is assigned only once construction has succeeded; after a failure it keeps its old value.
int ptseq_faure_new(ptseq_faure_t **out, int dim, int base, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (out == nullptr) ptseq::fail("ptseq_faure_new: the output pointer is null.\n");
    *out = new ptseq_faure{ptseq::faure(dim, base)};
  });
}

// A null out is accepted when n is 0, but layout is checked even then. All checks come before
// draw, so a refused call leaves the generator where it was.
int ptseq_faure_next(ptseq_faure_t *g, uint64_t n, double *out, int layout, uint64_t leap, char *err,
                     size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (g == nullptr) ptseq::fail_null_handle("ptseq_faure_next");
    const ptseq::layout order = checked_layout("ptseq_faure_next", layout);
    if (out == nullptr && n > 0) ptseq::fail("ptseq_faure_next: the output buffer is null.\n");
    g->object.draw(n, out, order, leap);
  });
}

int ptseq_faure_seek(ptseq_faure_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (g == nullptr) ptseq::fail_null_handle("ptseq_faure_seek");
    g->object.seek(index);
  });
}

int ptseq_faure_scramble(ptseq_faure_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (g == nullptr) ptseq::fail_null_handle("ptseq_faure_scramble");
    g->object.scramble(seed);
  });
}

// The getters give 0 for a null handle.
uint64_t ptseq_faure_index(const ptseq_faure_t *g) { return g == nullptr ? 0 : g->object.index(); }

int ptseq_faure_dim(const ptseq_faure_t *g) { return g == nullptr ? 0 : g->object.dim(); }

int ptseq_faure_base(const ptseq_faure_t *g) { return g == nullptr ? 0 : g->object.base(); }

// A null g is allowed, since delete ignores it.
void ptseq_faure_free(ptseq_faure_t *g) { delete g; }

}  // extern "C"
