// The C handles of the Sobol objects: each handle owns one C++ object (30
// bits for ptseq_sobol_*, 62 for ptseq_sobol64_*), and every function runs
// through ptseq::handle_call, so no exception reaches C.
#include "sobol/sobol_handle.h"

#include <cstdint>

#include "core/object_internal.h"
#include "sobol/sobol.hpp"

struct ptseq_sobol {
  ptseq::sobol object;
};

// A type of its own although its content matches ptseq_sobol, so that the compiler tells the two
// families' handles apart. The number of bits is held by the object, set when new_handle builds
// it.
struct ptseq_sobol64 {
  ptseq::sobol object;
};

namespace {

// 0 stands for the default table.
ptseq::sobol_table table_of(int table) {
  // Only 0 is mapped; another value is cast as it stands, so 2008 reaches the constructor as the
  // sobol_table of value 2008.
  return table == 0 ? ptseq::sobol_table::joe_kuo_2003 : static_cast<ptseq::sobol_table>(table);
}

ptseq::layout layout_of(const char *function, int layout) {
  if (layout != PTSEQ_ROWS && layout != PTSEQ_COLUMNS) {
    ptseq::fail(function, ": the layout should be PTSEQ_ROWS (0) or PTSEQ_COLUMNS (1)\n",
                "  But this input value is LAYOUT = ", layout, "\n");
  }
  // The plain cast needs the enumerators of ptseq::layout to keep the values of PTSEQ_ROWS (0) and
  // PTSEQ_COLUMNS (1).
  return static_cast<ptseq::layout>(layout);
}

// Returns g so that a member access can follow directly; that relies on fail_null_handle throwing
// rather than returning.
template <typename Handle>
Handle *checked(const char *function, Handle *g) {
  if (g == nullptr) ptseq::fail_null_handle(function);
  return g;
}

// The output buffer of a draw of n points.
template <typename Value>
Value *buffer(const char *function, std::uint64_t n, Value *out) {
  // A null buffer is accepted for n = 0 only.
  if (n > 0 && out == nullptr) ptseq::fail(function, ": the output buffer is null.\n");
  return out;
}

// Handle follows from the type of out. The assignment to *out comes last, so when the allocation
// or the constructor throws, *out keeps its earlier value and the status reports the error.
template <typename Handle>
int new_handle(const char *function, Handle **out, int dim, int table, int bits, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (out == nullptr) ptseq::fail(function, ": the result pointer is null.\n");
    *out = new Handle{ptseq::sobol(dim, table_of(table), bits)};
  });
}

}  // namespace

extern "C" {

int ptseq_sobol_new(ptseq_sobol_t **out, int dim, int table, char *err, size_t errlen) {
  return new_handle("ptseq_sobol_new", out, dim, table, 30, err, errlen);
}

int ptseq_sobol_next(ptseq_sobol_t *g, uint64_t n, double *out, int layout, uint64_t leap, char *err,
                     size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    // C++17 evaluates the handle check before the arguments, so a null g is reported first. The
    // buffer and layout checks have no fixed order between them: with both wrong, either error may
    // come back.
    checked("ptseq_sobol_next", g)
        ->object.draw(n, buffer("ptseq_sobol_next", n, out), layout_of("ptseq_sobol_next", layout), leap);
  });
}

int ptseq_sobol_next_float(ptseq_sobol_t *g, uint64_t n, float *out, int layout, uint64_t leap, char *err,
                           size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    // buffer returns a float pointer here, and that type alone picks the single-precision overload
    // of draw.
    checked("ptseq_sobol_next_float", g)
        ->object.draw(n, buffer("ptseq_sobol_next_float", n, out),
                      layout_of("ptseq_sobol_next_float", layout), leap);
  });
}

int ptseq_sobol_seek(ptseq_sobol_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked("ptseq_sobol_seek", g)->object.seek(index); });
}

int ptseq_sobol_scramble(ptseq_sobol_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked("ptseq_sobol_scramble", g)->object.scramble(seed); });
}

// Runs outside handle_call, having no err to fill: a null handle gives 0, which an index of 0
// gives too.
uint64_t ptseq_sobol_index(const ptseq_sobol_t *g) { return g == nullptr ? 0 : g->object.index(); }

int ptseq_sobol_dim(const ptseq_sobol_t *g) { return g == nullptr ? 0 : g->object.dim(); }

void ptseq_sobol_free(ptseq_sobol_t *g) { delete g; }

int ptseq_sobol64_new(ptseq_sobol64_t **out, int dim, int table, char *err, size_t errlen) {
  return new_handle("ptseq_sobol64_new", out, dim, table, 62, err, errlen);
}

int ptseq_sobol64_next(ptseq_sobol64_t *g, uint64_t n, double *out, int layout, uint64_t leap, char *err,
                       size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    checked("ptseq_sobol64_next", g)
        ->object.draw(n, buffer("ptseq_sobol64_next", n, out), layout_of("ptseq_sobol64_next", layout), leap);
  });
}

int ptseq_sobol64_seek(ptseq_sobol64_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked("ptseq_sobol64_seek", g)->object.seek(index); });
}

int ptseq_sobol64_scramble(ptseq_sobol64_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen,
                            [&] { checked("ptseq_sobol64_scramble", g)->object.scramble(seed); });
}

uint64_t ptseq_sobol64_index(const ptseq_sobol64_t *g) { return g == nullptr ? 0 : g->object.index(); }

int ptseq_sobol64_dim(const ptseq_sobol64_t *g) { return g == nullptr ? 0 : g->object.dim(); }

// The caller's pointer keeps its value and must not be used again.
void ptseq_sobol64_free(ptseq_sobol64_t *g) { delete g; }

}  // extern "C"
