// The C handles of Niederreiter objects.
#include "niederreiter/niederreiter_handle.h"

#include <new>
#include <utility>

#include "core/object_internal.h"
#include "niederreiter/niederreiter.hpp"

// The handle keeps its first index, which the object has no word for: it
// is where the handle's generator was moved at creation.
struct ptseq_niederreiter {
  ptseq::niederreiter generator;
  // Written once, at creation. Later seeks and draws move only the generator, so the two indices
  // drift apart: created at 100 and moved to 5, the handle still reports 100 here.
  std::uint64_t skip = 0;
};

namespace {

// Returns a reference, so callers move the handle's own generator and not a copy. The dereference
// relies on the null branch not returning.
ptseq::niederreiter &checked(ptseq_niederreiter_t *g, const char *function) {
  if (g == nullptr) ptseq::fail_null_handle(function);
  return g->generator;
}

}  // namespace

extern "C" {

int ptseq_niederreiter_new(ptseq_niederreiter_t **out, int dim, int base, uint64_t skip,
                           const char *arithmetic_file, const char *polynomial_file, char *err,
                           size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    // Must come before the write through out. Clearing *out next means that any later failure
    // leaves the caller with null, not a stale pointer.
    if (out == nullptr) ptseq::fail("ptseq_niederreiter_new: the output pointer is null.\n");
    *out = nullptr;
    // True when exactly one name is null. The choice below looks at arithmetic_file alone, so a
    // lone polynomial file would otherwise be ignored.
    if ((arithmetic_file == nullptr) != (polynomial_file == nullptr)) {
      ptseq::fail("ptseq_niederreiter_new: give both table files or neither.\n");
    }
    ptseq::niederreiter generator = arithmetic_file == nullptr
                                        ? ptseq::niederreiter(dim, base)
                                        : ptseq::niederreiter(dim, base, arithmetic_file, polynomial_file);
    // Done on the local object before the allocation, so a refused skip leaves no handle to free.
    generator.seek(skip);
    *out = new ptseq_niederreiter{std::move(generator), skip};
  });
}

int ptseq_niederreiter_next(ptseq_niederreiter_t *g, uint64_t n, double *out, int layout, uint64_t leap,
                            char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    ptseq::niederreiter &generator = checked(g, "ptseq_niederreiter_next");
    // Checked while still an int, before the cast to the enum below.
    if (layout != PTSEQ_ROWS && layout != PTSEQ_COLUMNS) {
      ptseq::fail("ptseq_niederreiter_next: bad layout ", layout, ".\n");
    }
    // A null buffer is accepted when n is 0.
    if (n > 0 && out == nullptr) ptseq::fail("ptseq_niederreiter_next: the output buffer is null.\n");
    generator.draw(n, out, static_cast<ptseq::layout>(layout), leap);
  });
}

int ptseq_niederreiter_seek(ptseq_niederreiter_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked(g, "ptseq_niederreiter_seek").seek(index); });
}

int ptseq_niederreiter_scramble(ptseq_niederreiter_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked(g, "ptseq_niederreiter_scramble").scramble(seed); });
}

// Getters have no status to return, so a null handle reads as 0, which for the index is also a
// valid position.
uint64_t ptseq_niederreiter_index(const ptseq_niederreiter_t *g) {
  return g != nullptr ? g->generator.index() : 0;
}

int ptseq_niederreiter_dim(const ptseq_niederreiter_t *g) { return g != nullptr ? g->generator.dim() : 0; }

int ptseq_niederreiter_base(const ptseq_niederreiter_t *g) { return g != nullptr ? g->generator.base() : 0; }

uint64_t ptseq_niederreiter_skip(const ptseq_niederreiter_t *g) { return g != nullptr ? g->skip : 0; }

// Null is allowed, since deleting a null pointer does nothing.
void ptseq_niederreiter_free(ptseq_niederreiter_t *g) { delete g; }

}  // extern "C"
