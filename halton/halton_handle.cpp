// The C handles of Halton and reverse Halton objects: each handle owns one
// C++ object, and every function runs through ptseq::handle_call.
#include "halton/halton_handle.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/object_internal.h"
#include "halton/halton.hpp"
#include "halton/reversehalton.hpp"

// Completes the type the header leaves opaque, so C callers only ever hold a pointer to it. The
// member is called object in both handle types, which lets the templates draw, seek and scramble
// serve either one.
struct ptseq_halton {
  ptseq::halton object;
};

struct ptseq_reverse_halton {
  ptseq::reverse_halton object;
};

namespace {

// dim entries of a caller's array, or none (the defaults) for a null one.
template <typename T>
std::vector<T> entries(const T *array, int dim) {
  // Returning early for dim below 1 keeps a negative length out of array + dim; the halton
  // constructor then refuses that dim itself.
  if (array == nullptr || dim < 1) return {};
  return std::vector<T>(array, array + dim);
}

// C callers pass a plain int, so the value is checked before the cast to the enum.
ptseq::layout checked_layout(const char *function, int layout) {
  if (layout != PTSEQ_ROWS && layout != PTSEQ_COLUMNS) {
    ptseq::fail(function, ": the layout ", layout, " is neither PTSEQ_ROWS nor PTSEQ_COLUMNS.\n");
  }
  return static_cast<ptseq::layout>(layout);
}

// A null out is accepted when n is 0. leap counts the points skipped between two drawn ones: in
// halton::draw, from index 5 with leap 2, three points are 5, 8 and 11.
template <typename Handle>
void draw(const char *function, Handle *g, uint64_t n, uint64_t leap, int layout, double *out) {
  if (g == nullptr) ptseq::fail_null_handle(function);
  const ptseq::layout order = checked_layout(function, layout);
  if (out == nullptr && n > 0) ptseq::fail(function, ": the output buffer is null.\n");
  g->object.draw(n, out, order, leap);
}

// halton::seek checks the index before storing it, so a refusal thrown there leaves the position
// as it was.
template <typename Handle>
void seek(const char *function, Handle *g, uint64_t index) {
  if (g == nullptr) ptseq::fail_null_handle(function);
  g->object.seek(index);
}

// For halton, this swaps in a scrambled copy of the tables and drops the kept digits; the index
// stays where it is.
template <typename Handle>
void scramble(const char *function, Handle *g, uint64_t seed) {
  if (g == nullptr) ptseq::fail_null_handle(function);
  g->object.scramble(seed);
}

// No length is passed, so out needs room for values.size() entries.
template <typename T>
void copy_entries(const std::vector<T> &values, T *out) {
  if (out != nullptr) std::copy(values.begin(), values.end(), out);
}

}  // namespace

extern "C" {

// *out is assigned only once construction has succeeded; after a failure it keeps its former
// value. With dim 3, bases {0, 5, 0} become 2, 5, 5, as each zero takes the prime of its position.
int ptseq_halton_new(ptseq_halton_t **out, int dim, const int *bases, const uint64_t *offsets,
                     const uint64_t *steps, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (out == nullptr) ptseq::fail("ptseq_halton_new: the place for the handle is null.\n");
    *out =
        new ptseq_halton{ptseq::halton(dim, entries(bases, dim), entries(offsets, dim), entries(steps, dim))};
  });
}

int ptseq_halton_next(ptseq_halton_t *g, uint64_t n, double *out, int layout, uint64_t leap, char *err,
                      size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { draw("ptseq_halton_next", g, n, leap, layout, out); });
}

int ptseq_halton_seek(ptseq_halton_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { seek("ptseq_halton_seek", g, index); });
}

int ptseq_halton_scramble(ptseq_halton_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { scramble("ptseq_halton_scramble", g, seed); });
}

// A null handle gives 0, which is also a valid position.
uint64_t ptseq_halton_index(const ptseq_halton_t *g) { return g == nullptr ? 0 : g->object.index(); }

// 0 can only mean a null handle, since the constructor refuses dim below 1.
int ptseq_halton_dim(const ptseq_halton_t *g) { return g == nullptr ? 0 : g->object.dim(); }

void ptseq_halton_bases(const ptseq_halton_t *g, int *bases) {
  if (g != nullptr) copy_entries(g->object.bases(), bases);
}

// Gives the offsets of the constructor, not the seed passed to scramble.
void ptseq_halton_seeds(const ptseq_halton_t *g, uint64_t *offsets) {
  if (g != nullptr) copy_entries<uint64_t>(g->object.offsets(), offsets);
}

// Gives the steps, not the leap of a draw: with offset 3 and step 2, point 4 has number 3 + 4 * 2
// = 11.
void ptseq_halton_leaps(const ptseq_halton_t *g, uint64_t *steps) {
  if (g != nullptr) copy_entries<uint64_t>(g->object.steps(), steps);
}

// A null handle is allowed, as delete ignores it; a freed one must not be used or freed again.
void ptseq_halton_free(ptseq_halton_t *g) { delete g; }

int ptseq_reverse_halton_new(ptseq_reverse_halton_t **out, int dim, const int *bases, char *err,
                             size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (out == nullptr) ptseq::fail("ptseq_reverse_halton_new: the place for the handle is null.\n");
    *out = new ptseq_reverse_halton{ptseq::reverse_halton(dim, entries(bases, dim))};
  });
}

int ptseq_reverse_halton_next(ptseq_reverse_halton_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                              char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { draw("ptseq_reverse_halton_next", g, n, leap, layout, out); });
}

int ptseq_reverse_halton_seek(ptseq_reverse_halton_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { seek("ptseq_reverse_halton_seek", g, index); });
}

int ptseq_reverse_halton_scramble(ptseq_reverse_halton_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { scramble("ptseq_reverse_halton_scramble", g, seed); });
}

uint64_t ptseq_reverse_halton_index(const ptseq_reverse_halton_t *g) {
  return g == nullptr ? 0 : g->object.index();
}

int ptseq_reverse_halton_dim(const ptseq_reverse_halton_t *g) { return g == nullptr ? 0 : g->object.dim(); }

// With a null handle the caller's array is left untouched, and no status reports it.
void ptseq_reverse_halton_bases(const ptseq_reverse_halton_t *g, int *bases) {
  if (g != nullptr) copy_entries(g->object.bases(), bases);
}

void ptseq_reverse_halton_free(ptseq_reverse_halton_t *g) { delete g; }

}  // extern "C"
