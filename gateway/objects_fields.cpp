// The host function that reads a generator: its kind, dimension, index,
// range, scrambling and parameters, every one from the handle's getters, so
// the gateway keeps no copy of any.
#include <string>
#include <vector>

#include "gateway/host_function_internal.h"
#include "gateway/objects_internal.h"
#include "gateway/ptseqgateway.h"

using namespace ptseq_gateway;

namespace {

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
