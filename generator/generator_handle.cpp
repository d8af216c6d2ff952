// The C handle of the generator: each handle owns one ptseq::generator and
// the texts its getters hand out; every function runs through
// ptseq::handle_call, so no exception reaches C.
#include <cstring>

#include "core/object_internal.h"
#include "generator/generator.h"
#include "generator/generator.hpp"

// Keeps its own parameter list because generator::parameters() returns a new one at each call,
// while names handed out as C pointers need storage that lasts as long as the handle.
struct ptseq_generator {
  ptseq::generator object;
  // The parameters in use, fixed at construction.
  ptseq::parameter_list parameters;
};

namespace {

// Serves const and non-const handles alike. Callers dereference the result at once, so this relies
// on fail_null_handle throwing.
template <typename Handle>
Handle *checked(const char *function, Handle *g) {
  if (g == nullptr) ptseq::fail_null_handle(function);
  return g;
}

// The cast relies on ptseq::layout using the values of the two constants, so other integers are
// refused first.
ptseq::layout layout_of(int layout) {
  if (layout != PTSEQ_ROWS && layout != PTSEQ_COLUMNS)
    throw ptseq::error(
        ptseq::errc::bad_parameter, "layout",
        "layout must be PTSEQ_ROWS (0) or PTSEQ_COLUMNS (1) (got " + std::to_string(layout) + ")");
  return static_cast<ptseq::layout>(layout);
}

ptseq_generator *make_handle(ptseq::generator object) {
  // Read before the move below, which leaves object without a model.
  ptseq::parameter_list parameters = object.parameters();
  return new ptseq_generator{std::move(object), std::move(parameters)};
}

// The value's full length; the value copied, cut and zero-terminated.
long copy_value(const std::string &text, char *value, size_t size) {
  ptseq::copy_error_text(text, value, size);
  // The length leaves out the terminating zero: "2,3,5" gives 5 but needs a size of 6, so a result
  // of size or more means the text was cut.
  return static_cast<long>(text.size());
}

}  // namespace

extern "C" {

// Storing the handle in out is the last step, so out keeps its old value when anything before it
// throws.
int ptseq_generator_new(ptseq_generator_t **out, const char *kind, int dim, const char *const *names,
                        const char *const *values, size_t count, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (out == nullptr) ptseq::fail("ptseq_generator_new: the result pointer is null");
    if (kind == nullptr)
      throw ptseq::error(ptseq::errc::bad_parameter, "kind", "kind must be given (got null)");
    ptseq::parameter_list parameters;
    for (size_t i = 0; i < count; ++i) {
      // With count 0 the loop body never runs, so both arrays may then be null. Each pointer is
      // tested before a std::string is made from it, which is undefined for null.
      if (names == nullptr || values == nullptr || names[i] == nullptr || values[i] == nullptr)
        ptseq::fail("ptseq_generator_new: parameter ", i, " has a null name or value");
      parameters.push_back({names[i], values[i]});
    }
    *out = make_handle(ptseq::generator(kind, dim, parameters));
  });
}

// The struct's implicit copy constructor clones the generator's model and copies the parameter
// list, so each handle can be moved and freed on its own.
int ptseq_generator_copy(ptseq_generator_t **out, const ptseq_generator_t *g, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    if (out == nullptr) ptseq::fail("ptseq_generator_copy: the result pointer is null");
    *out = new ptseq_generator(*checked("ptseq_generator_copy", g));
  });
}

int ptseq_generator_next(ptseq_generator_t *g, uint64_t n, double *out, int layout, uint64_t leap, char *err,
                         size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] {
    ptseq::layout order = layout_of(layout);
    // The range is judged before the buffer, so a draw that is too long gets the range error even
    // when out is null. This line also rules out a null g for the draw below.
    checked("ptseq_generator_next", g)->object.check_draw(n, leap);
    if (n > 0 && out == nullptr) ptseq::fail("ptseq_generator_next: the output buffer is null");
    g->object.draw(n, out, order, leap);
  });
}

int ptseq_generator_check(const ptseq_generator_t *g, uint64_t n, uint64_t leap, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen,
                            [&] { checked("ptseq_generator_check", g)->object.check_draw(n, leap); });
}

int ptseq_generator_seek(ptseq_generator_t *g, uint64_t index, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked("ptseq_generator_seek", g)->object.seek(index); });
}

int ptseq_generator_skip(ptseq_generator_t *g, uint64_t k, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked("ptseq_generator_skip", g)->object.skip(k); });
}

int ptseq_generator_reset(ptseq_generator_t *g, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen, [&] { checked("ptseq_generator_reset", g)->object.reset(); });
}

int ptseq_generator_scramble(ptseq_generator_t *g, uint64_t seed, char *err, size_t errlen) {
  return ptseq::handle_call(err, errlen,
                            [&] { checked("ptseq_generator_scramble", g)->object.scramble(seed); });
}

// The text lives inside the handle, so the pointer is valid only until the handle is freed.
const char *ptseq_generator_kind(const ptseq_generator_t *g) { return g ? g->object.kind().c_str() : ""; }
int ptseq_generator_dim(const ptseq_generator_t *g) { return g ? g->object.dim() : 0; }
uint64_t ptseq_generator_index(const ptseq_generator_t *g) { return g ? g->object.index() : 0; }
uint64_t ptseq_generator_index_max(const ptseq_generator_t *g) { return g ? g->object.index_max() : 0; }
int ptseq_generator_scrambled(const ptseq_generator_t *g) { return g && g->object.scrambled() ? 1 : 0; }
uint64_t ptseq_generator_seed(const ptseq_generator_t *g) { return g ? g->object.seed() : 0; }

size_t ptseq_generator_parameter_count(const ptseq_generator_t *g) { return g ? g->parameters.size() : 0; }

const char *ptseq_generator_parameter_name(const ptseq_generator_t *g, size_t i) {
  return g && i < g->parameters.size() ? g->parameters[i].name.c_str() : nullptr;
}

// A result of 0 means the parameter exists with an empty value; -1 is kept for a null handle, a
// null name or an unknown name.
long ptseq_generator_parameter(const ptseq_generator_t *g, const char *name, char *value, size_t size) {
  if (g == nullptr || name == nullptr) return -1;
  for (const ptseq::parameter &p : g->parameters)
    if (p.name == name) return copy_value(p.value, value, size);
  return -1;
}

void ptseq_generator_free(ptseq_generator_t *g) { delete g; }

size_t ptseq_kind_count(void) { return ptseq::kinds().size(); }

// The text belongs to the static list behind kinds(), so it outlives every handle and the caller
// must not free it.
const char *ptseq_kind_name(size_t i) {
  return i < ptseq::kinds().size() ? ptseq::kinds()[i].name.c_str() : nullptr;
}

// An unknown kind gives null just as a position past the last does, so a caller counting up from 0
// until null simply finds no parameters.
const char *ptseq_kind_parameter(const char *kind, size_t i) {
  if (kind == nullptr) return nullptr;
  for (const ptseq::kind_info &info : ptseq::kinds())
    if (info.name == kind) return i < info.parameters.size() ? info.parameters[i].name.c_str() : nullptr;
  return nullptr;
}

}  // extern "C"
