// Host functions of the generator objects: any number of independent
// generators of any kind in the library's registry, each one handle of
// generator/generator.h, known to the host by its number.
#include <string>
#include <vector>

#include "gateway/host_function_internal.h"
#include "gateway/objects_internal.h"
#include "gateway/ptseqgateway.h"

using namespace ptseq_gateway;

namespace {

// Makes the generator of the request, at its index and scrambled with its
// seed when they are given; null after error 999 with the library's text.
ptseq_generator_t *make_generator(const char *name, const generator_request &r) {
  std::vector<const char *> names;
  std::vector<const char *> values;
  for (std::size_t i = 0; i < r.names.size(); ++i) {
    names.push_back(r.names[i].c_str());
    values.push_back(r.values[i].c_str());
  }
  char err[ERROR_TEXT_SIZE] = "";
  ptseq_generator_t *g = nullptr;
  int status = ptseq_generator_new(&g, r.kind.c_str(), r.dim, names.data(), values.data(), names.size(), err,
                                   sizeof err);
  if (status == PTSEQ_OK && r.has_index) status = ptseq_generator_seek(g, r.index, err, sizeof err);
  if (status == PTSEQ_OK && r.has_seed) status = ptseq_generator_scramble(g, r.seed, err, sizeof err);
  if (status == PTSEQ_OK) return g;
  ptseq_generator_free(g);
  report_text(name, err);
  return nullptr;
}

// A 1 x values.size() result.
void create_row_output(const char *name, const std::vector<double> &values) {
  double *data = nullptr;
  if (!create_matrix_output(name, 1, 1, static_cast<int>(values.size()), &data)) return;
  for (std::size_t j = 0; j < values.size(); ++j) data[j] = values[j];
}

// The host has no string results: a text goes back as its bytes' codes.
std::vector<double> text_codes(const std::string &text) {
  std::vector<double> codes;
  for (unsigned char c : text) codes.push_back(c);
  return codes;
}

// The value of parameter `parameter` of g as text, or false when g's kind
// has no such parameter.
bool parameter_text(const ptseq_generator_t *g, const std::string &parameter, std::string *out) {
  long size = ptseq_generator_parameter(g, parameter.c_str(), nullptr, 0);
  if (size < 0) return false;
  std::vector<char> value(static_cast<std::size_t>(size) + 1);
  ptseq_generator_parameter(g, parameter.c_str(), value.data(), value.size());
  *out = value.data();
  return true;
}

// Field `field` of g as a row, or false for a field g lacks. Every value
// comes from the handle's getters.
bool field_values(const ptseq_generator_t *g, const std::string &field, std::vector<double> *out) {
  std::string text;
  if (field == "kind") {
    *out = text_codes(ptseq_generator_kind(g));
  } else if (field == "parameters") {
    for (std::size_t i = 0; const char *p = ptseq_generator_parameter_name(g, i); ++i)
      text += (i == 0 ? "" : ",") + std::string(p);
    *out = text_codes(text);
  } else if (field == "dim") {
    *out = {static_cast<double>(ptseq_generator_dim(g))};
  } else if (field == "index") {
    *out = {static_cast<double>(ptseq_generator_index(g))};
  } else if (field == "index_max") {
    *out = {static_cast<double>(ptseq_generator_index_max(g))};
  } else if (field == "scrambled") {
    *out = {static_cast<double>(ptseq_generator_scrambled(g))};
  } else if (field == "seed") {
    *out = {static_cast<double>(ptseq_generator_seed(g))};
  } else if (parameter_text(g, field, &text)) {
    *out = text_codes(text);
  } else {
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// kind, dim, names, values (1 x k rows of strings, or [] for none) -> the
// number of a new generator. The names are the kind's parameters in the
// registry and "index" (the first point's) and "seed" (the scrambling's);
// each value is its text ("2008", "2,3,5", a file name, "12").
int sci_ptseq_objnew(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 4, 4)) return 0;
  generator_request request;
  if (!get_kind_arg(fname, 1, &request.kind) || !get_scalar_int_arg(fname, 2, &request.dim)) return 0;
  if (!get_parameters(fname, 3, &request)) return 0;
  ptseq_generator_t *g = make_generator(fname, request);
  if (g == nullptr) return 0;
  double *data = nullptr;
  if (!create_matrix_output(fname, 1, 1, 1, &data)) {
    ptseq_generator_free(g);
    return 0;
  }
  data[0] = add_generator(g);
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
  char err[ERROR_TEXT_SIZE] = "";
  const std::uint64_t count = static_cast<std::uint64_t>(n);
  if (ptseq_generator_check(g, count, leap, err, sizeof err) != PTSEQ_OK) {
    report_text(fname, err);
    return 0;
  }
  // A failed draw writes nothing and leaves the index, so the matrix made
  // first is simply not handed back.
  fill_points(fname, n, ptseq_generator_dim(g), [&](double *data) {
    if (ptseq_generator_next(g, count, data, PTSEQ_COLUMNS, leap, err, sizeof err) != PTSEQ_OK)
      report_text(fname, err);
  });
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
    report_text(fname, err);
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

// generator, field -> the field as a row. Numbers: "dim", "index" (the next
// point's), "index_max" (the last drawable), "scrambled" (1 or 0), "seed"
// (0 when not scrambled). Texts, as the codes of their bytes: "kind",
// "parameters" (the names in use, separated by commas) and each of them by
// name, valued as the library gives it ("2,3,5").
int sci_ptseq_objget(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  ptseq_generator_t *g = get_generator_arg(fname, 1);
  char *field = nullptr;
  if (g == nullptr || !get_string_arg(fname, 2, &field)) return 0;
  std::vector<double> values;
  if (!field_values(g, field, &values)) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: No field \"%s\" for a %s generator.\n"), fname,
             2, field, ptseq_generator_kind(g));
    return 0;
  }
  create_row_output(fname, values);
  return 0;
}

}  // extern "C"
