// Host functions of the generator objects: any number of independent
// generators of any kind in the library's registry, each one handle of
// generator/generator.h, known to the host by its number. The reading of
// a generator is in objects_fields.cpp.
#include <malloc.h>

#include <string>
#include <vector>

#include "gateway/host_function_internal.h"
#include "gateway/objects_internal.h"
#include "gateway/ptseqgateway.h"

using namespace ptseq_gateway;

namespace {

// The heap bytes in use, as glibc counts them (0 elsewhere).
std::size_t heap_in_use() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#else
  return 0;
#endif
}

// Makes the generator of the request, at its index and scrambled with its
// seed when they are given; null after error 999 with the library's text.
ptseq_generator_t *make_generator(const char *name, const generator_request &r, std::size_t *memory) {
  std::vector<const char *> names;
  std::vector<const char *> values;
  for (std::size_t i = 0; i < r.names.size(); ++i) {
    names.push_back(r.names[i].c_str());
    values.push_back(r.values[i].c_str());
  }
  char err[ERROR_TEXT_SIZE] = "";
  ptseq_generator_t *g = nullptr;
  const std::size_t before = heap_in_use();
  int status = ptseq_generator_new(&g, r.kind.c_str(), r.dim, names.data(), values.data(), names.size(), err,
                                   sizeof err);
  if (status == PTSEQ_OK && r.has_index) status = ptseq_generator_seek(g, r.index, err, sizeof err);
  if (status == PTSEQ_OK && r.has_seed) status = ptseq_generator_scramble(g, r.seed, err, sizeof err);
  if (status == PTSEQ_OK) {
    const std::size_t after = heap_in_use();
    *memory = after > before ? after - before : 0;
    return g;
  }
  ptseq_generator_free(g);
  report_refusal(name, err, ptseq_last_error_parameter(), NEW_PLACES);
  return nullptr;
}

// The n x dim points of a generator from its index i: i, i + 1 + leap, ...;
// the index moves on by n * (1 + leap). A draw whose last point would pass
// the last index is refused before anything is made, and the index stays.
void draw_next(const char *fname, ptseq_generator_t *g, int n, std::uint64_t leap) {
  char err[ERROR_TEXT_SIZE] = "";
  const std::uint64_t count = static_cast<std::uint64_t>(n);
  const argument_places places = {{"n", 2, nullptr}, {"leap", 3, nullptr}};
  if (ptseq_generator_check(g, count, leap, err, sizeof err) != PTSEQ_OK) {
    report_refusal(fname, err, ptseq_last_error_parameter(), places);
    return;
  }
  // A failed draw writes nothing and leaves the index, so the matrix made
  // first is simply not handed back.
  fill_points(fname, n, ptseq_generator_dim(g), [&](double *data) {
    if (ptseq_generator_next(g, count, data, PTSEQ_COLUMNS, leap, err, sizeof err) != PTSEQ_OK)
      report_refusal(fname, err, ptseq_last_error_parameter(), places);
  });
}

}  // namespace

extern "C" {

// kind, dim, names, values (1 x k rows of strings, or [] for none) -> the
// handle [number, session key] of a new generator. The names are the kind's parameters in the
// registry and "index" (the first point's) and "seed" (the scrambling's);
// each value is its text ("2008", "2,3,5", a file name, "12").
int sci_ptseq_objnew(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 4, 4)) return 0;
  generator_request request;
  if (!get_kind_arg(fname, 1, &request.kind) || !get_scalar_int_arg(fname, 2, &request.dim)) return 0;
  if (!get_parameters(fname, 3, &request)) return 0;
  std::size_t memory = 0;
  ptseq_generator_t *g = make_generator(fname, request, &memory);
  if (g == nullptr) return 0;
  double *data = nullptr;
  if (!create_matrix_output(fname, 1, 1, 2, &data)) {
    ptseq_generator_free(g);
    return 0;
  }
  data[0] = add_generator(g, memory);
  data[1] = session_key();
  return 0;
}

// generator, n [, leap] -> the n x dim points of index i, i + 1 + leap, ...
// from the generator's index i, which moves on by n * (1 + leap). A draw
// whose last point would pass the last index is refused before anything is
// made, and the index stays.
int sci_ptseq_objnext(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 3)) return 0;
  ptseq_generator_t *g = get_generator_arg(fname, 1);
  int n = 0;
  std::uint64_t leap = 0;
  if (g == nullptr || !get_point_count_arg(fname, 2, &n)) return 0;
  if (input_count() == 3 && !get_count_arg(fname, 3, &leap)) return 0;
  draw_next(fname, g, n, leap);
  return 0;
}

// generator, index (a number, or its decimal digits) -> 0; the next point
// drawn is the one of that index.
int sci_ptseq_objseek(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  ptseq_generator_t *g = get_generator_arg(fname, 1);
  std::uint64_t index = 0;
  if (g == nullptr || !get_count_arg(fname, 2, &index)) return 0;
  char err[ERROR_TEXT_SIZE] = "";
  if (ptseq_generator_seek(g, index, err, sizeof err) != PTSEQ_OK) {
    report_refusal(fname, err, ptseq_last_error_parameter(), {{"index", 2, nullptr}});
    return 0;
  }
  create_scalar_output(fname, 1, 0);
  return 0;
}

// generator -> 0; the generator is released and its number no longer valid.
int sci_ptseq_objfree(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 1, 1)) return 0;
  if (free_generator_arg(fname, 1)) create_scalar_output(fname, 1, 0);
  return 0;
}

// ptseq_next(g, n [, leap]): the toolbox's draw, on the generator as the
// toolbox holds it (a typed list "ptseq" with its handle in field "id"). It
// checks its arguments in the toolbox's words, at the cost of one call:
// the count, the generator's type, n in [0, 2^31 - 1] and leap in [0, 2^53]
// (or the decimal digits of a larger leap), then the generator and the draw
// as _ptseq_objnext does.
int sci_ptseq_next(char *fname, unsigned long fname_len) {
  const int rhs = input_count();
  if (rhs < 2 || rhs > 3) {
    Scierror(ERROR_INPUT_COUNT, gettext("%s: Wrong number of input arguments: %d to %d expected.\n"), fname,
             2, 3);
    return 0;
  }
  int zero = 0;
  int one = 1;
  if (!checklhs_(fname, &zero, &one, fname_len)) return 0;
  int rows = 0;
  int columns = 0;
  double *handle = nullptr;
  if (GetRhsVarListFieldMatrixDouble(1, "ptseq", "id", &rows, &columns, &handle) != 0 ||
      (rows * columns > 0 && handle == nullptr)) {
    Scierror(ERROR_VALUE, gettext("%s: Wrong type for input argument #%d: A ptseq generator expected.\n"),
             fname, 1);
    return 0;
  }
  double n = 0;
  if (!get_integer_in_arg(fname, 2, 0.0, 2147483647.0, &n)) return 0;
  std::uint64_t leap = 0;
  if (rhs == 3) {
    int stack_index = vstk_.top - com_.rhs + 3;
    if (gettype_(&stack_index) == TYPE_STRING) {
      if (!get_count_arg(fname, 3, &leap)) return 0;
    } else {
      double value = 0;
      if (!get_integer_in_arg(fname, 3, 0.0, 9007199254740992.0, &value)) return 0;
      leap = static_cast<std::uint64_t>(value);
    }
  }
  ptseq_generator_t *g = get_generator_handle(fname, 1, rows, columns, handle);
  if (g == nullptr) return 0;
  draw_next(fname, g, static_cast<int>(n), leap);
  return 0;
}

}  // extern "C"
