// Host functions of the generator objects: any number of independent
// generators, each a library object behind a C handle. The host sees a
// generator only as a number; the gateway keeps the live ones in a registry
// and looks every number up there, so a number that names no live generator
// (freed, never made, or not an integer) is an error and never a pointer.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/object.h"
#include "faure/faure_handle.h"
#include "gateway/host_function_internal.h"
#include "gateway/ptseqgateway.h"
#include "halton/halton_handle.h"
#include "niederreiter/niederreiter_handle.h"
#include "sobol/sobol_handle.h"

using namespace ptseq_gateway;

namespace {

// The largest integer a double holds exactly, and so the largest index or
// seed a host number can name.
constexpr double EXACT_MAX = 9007199254740992.0;  // 2^53
constexpr std::size_t ERROR_TEXT_SIZE = 1024;
// The base of a Niederreiter generator made without one.
constexpr int NIEDERREITER_BASE = 2;

// Kind codes as _ptseq_objget gives them, in the order of KIND_NAMES.
enum kind { SOBOL = 1, HALTON, REVHALTON, FAURE, NIEDERREITER };
const char *const KIND_NAMES[] = {"", "sobol", "halton", "revhalton", "faure", "niederreiter"};

// The operations every kind offers, on an untyped handle.
struct kind_ops {
  int (*next)(void *g, std::uint64_t n, double *out, char *err, std::size_t errlen);
  int (*seek)(void *g, std::uint64_t index, char *err, std::size_t errlen);
  int (*scramble)(void *g, std::uint64_t seed, char *err, std::size_t errlen);
  std::uint64_t (*index)(const void *g);
  int (*dim)(const void *g);
  void (*release)(void *g);
};

// kind_ops for handle type H from its C functions; every draw is column-major,
// point i of n in out[i + j * n], as the host's matrices are.
template <typename H, int (*Next)(H *, uint64_t, uint64_t, int, double *, char *, size_t),
          int (*Seek)(H *, uint64_t, char *, size_t), int (*Scramble)(H *, uint64_t, char *, size_t),
          uint64_t (*Index)(const H *), int (*Dim)(const H *), void (*Free)(H *)>
constexpr kind_ops make_ops() {
  return {[](void *g, std::uint64_t n, double *out, char *err, std::size_t errlen) {
            return Next(static_cast<H *>(g), n, 0, PTSEQ_COLUMNS, out, err, errlen);
          },
          [](void *g, std::uint64_t index, char *err, std::size_t errlen) {
            return Seek(static_cast<H *>(g), index, err, errlen);
          },
          [](void *g, std::uint64_t seed, char *err, std::size_t errlen) {
            return Scramble(static_cast<H *>(g), seed, err, errlen);
          },
          [](const void *g) { return Index(static_cast<const H *>(g)); },
          [](const void *g) { return Dim(static_cast<const H *>(g)); },
          [](void *g) { Free(static_cast<H *>(g)); }};
}

const kind_ops OPS[] = {
    {},
    make_ops<ptseq_sobol_t, ptseq_sobol_next, ptseq_sobol_seek, ptseq_sobol_scramble, ptseq_sobol_index,
             ptseq_sobol_dim, ptseq_sobol_free>(),
    make_ops<ptseq_halton_t, ptseq_halton_next, ptseq_halton_seek, ptseq_halton_scramble, ptseq_halton_index,
             ptseq_halton_dim, ptseq_halton_free>(),
    make_ops<ptseq_reverse_halton_t, ptseq_reverse_halton_next, ptseq_reverse_halton_seek,
             ptseq_reverse_halton_scramble, ptseq_reverse_halton_index, ptseq_reverse_halton_dim,
             ptseq_reverse_halton_free>(),
    make_ops<ptseq_faure_t, ptseq_faure_next, ptseq_faure_seek, ptseq_faure_scramble, ptseq_faure_index,
             ptseq_faure_dim, ptseq_faure_free>(),
    make_ops<ptseq_niederreiter_t, ptseq_niederreiter_next, ptseq_niederreiter_seek,
             ptseq_niederreiter_scramble, ptseq_niederreiter_index, ptseq_niederreiter_dim,
             ptseq_niederreiter_free>(),
};

// A live generator: its handle and what the host asked for at its making
// that the handle does not report back.
struct generator {
  kind k = SOBOL;
  void *handle = nullptr;
  int table = 0;           // Sobol: 2003 or 2008
  bool scrambled = false;  // scrambled with seed
  std::uint64_t seed = 0;
};

// The live generators by number. Numbers count up from 1 and are never
// reused, so a freed number stays unknown for the life of the process.
std::map<std::uint64_t, generator> live;
std::uint64_t last_number = 0;

// Error 999 with the library's text for the call that failed.
void report_library_error(const char *name, const char *text) {
  std::string message(text);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  Scierror(ERROR_VALUE, "%s: %s\n", name, message.c_str());
}

// 1 and the number when argument arg is a 1 x 1 real matrix.
int get_scalar_arg(const char *name, int arg, double *out) {
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return 0;
  int rows = 0;
  int columns = 0;
  double *data = nullptr;
  if (GetRhsVarMatrixDouble(arg, &rows, &columns, &data) != 0 || (rows * columns > 0 && data == nullptr)) {
    Scierror(ERROR_TYPE, gettext("%s: Wrong type for input argument #%d: Matrix expected.\n"), name, arg);
    return 0;
  }
  if (!check_row_count(name, arg, 1, rows) || !check_column_count(name, arg, 1, columns)) return 0;
  *out = data[0];
  return 1;
}

// A nonnegative integer a double holds exactly (an index, a seed, a skip).
int to_count(const char *name, int arg, double value, std::uint64_t *out) {
  if (!(value >= 0.0 && value <= EXACT_MAX && std::floor(value) == value)) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: A nonnegative integer up to 2^53 expected.\n"),
             name, arg);
    return 0;
  }
  *out = static_cast<std::uint64_t>(value);
  return 1;
}

// The generator that argument arg names, or null after error 999.
generator *get_generator_arg(const char *name, int arg, std::uint64_t *number = nullptr) {
  double value = 0.0;
  if (!get_scalar_arg(name, arg, &value)) return nullptr;
  auto found = live.end();
  if (value >= 1.0 && value <= EXACT_MAX && std::floor(value) == value)
    found = live.find(static_cast<std::uint64_t>(value));
  if (found == live.end()) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: A live ptseq generator expected (this one is "
                     "freed or unknown).\n"),
             name, arg);
    return nullptr;
  }
  if (number != nullptr) *number = found->first;
  return &found->second;
}

// An optional argument: [] for absent, else a real matrix of `count`
// elements in one row. Absent leaves values empty.
int get_optional_row(const char *name, int arg, int count, std::vector<double> *values) {
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return 0;
  int rows = 0;
  int columns = 0;
  double *data = nullptr;
  if (GetRhsVarMatrixDouble(arg, &rows, &columns, &data) != 0 || (rows * columns > 0 && data == nullptr)) {
    Scierror(ERROR_TYPE, gettext("%s: Wrong type for input argument #%d: Matrix expected.\n"), name, arg);
    return 0;
  }
  values->clear();
  if (rows == 0 && columns == 0) return 1;
  if (!check_row_count(name, arg, 1, rows) || !check_column_count(name, arg, count, columns)) return 0;
  values->assign(data, data + columns);
  return 1;
}

// The inputs of _ptseq_objnew past kind and dim, each [] when not given.
struct options {
  std::vector<int> bases;
  std::vector<std::uint64_t> seeds;
  std::vector<std::uint64_t> leaps;
  int base = 0;  // Faure: 0 chooses; Niederreiter: 2 when not given
  bool base_given = false;
  std::uint64_t skip = 0;
  std::uint64_t index = 0;
  int table = 0;
  bool scrambled = false;
  std::uint64_t seed = 0;
};

int get_int_values(const char *name, int arg, const std::vector<double> &values, std::vector<int> *out) {
  out->resize(values.size());
  for (std::size_t j = 0; j < values.size(); ++j)
    if (!double_to_int_arg(name, arg, values[j], &(*out)[j])) return 0;
  return 1;
}

int get_count_values(const char *name, int arg, const std::vector<double> &values,
                     std::vector<std::uint64_t> *out) {
  out->resize(values.size());
  for (std::size_t j = 0; j < values.size(); ++j)
    if (!to_count(name, arg, values[j], &(*out)[j])) return 0;
  return 1;
}

int get_options(const char *name, int dim, options *o) {
  std::vector<double> v;
  if (!get_optional_row(name, 3, dim, &v) || !get_int_values(name, 3, v, &o->bases)) return 0;
  if (!get_optional_row(name, 4, dim, &v) || !get_count_values(name, 4, v, &o->seeds)) return 0;
  if (!get_optional_row(name, 5, dim, &v) || !get_count_values(name, 5, v, &o->leaps)) return 0;
  std::vector<int> one;
  std::vector<std::uint64_t> count;
  if (!get_optional_row(name, 6, 1, &v) || !get_int_values(name, 6, v, &one)) return 0;
  if (!one.empty()) {
    o->base = one[0];
    o->base_given = true;
  }
  if (!get_optional_row(name, 7, 1, &v) || !get_count_values(name, 7, v, &count)) return 0;
  if (!count.empty()) o->skip = count[0];
  if (!get_optional_row(name, 8, 1, &v) || !get_count_values(name, 8, v, &count)) return 0;
  if (!count.empty()) o->index = count[0];
  if (!get_optional_row(name, 9, 1, &v) || !get_int_values(name, 9, v, &one)) return 0;
  if (!one.empty()) o->table = one[0];
  if (!get_optional_row(name, 10, 1, &v) || !get_count_values(name, 10, v, &count)) return 0;
  if (!count.empty()) {
    o->scrambled = true;
    o->seed = count[0];
  }
  return 1;
}

// The kind named by argument 1, or 0 after error 999.
int get_kind_arg(const char *name) {
  char *text = nullptr;
  if (!get_string_arg(name, 1, &text)) return 0;
  for (int k = SOBOL; k <= NIEDERREITER; ++k)
    if (std::strcmp(text, KIND_NAMES[k]) == 0) return k;
  Scierror(ERROR_VALUE, gettext("%s: Wrong value for input argument #%d: Must be in the set {%s}.\n"), name,
           1, "\"sobol\", \"halton\", \"revhalton\", \"faure\", \"niederreiter\"");
  return 0;
}

// Makes a handle of type H with make(&handle) and hands it out untyped.
template <typename H, typename Make>
int make_typed(void **out, Make make) {
  H *handle = nullptr;
  int status = make(&handle);
  *out = handle;
  return status;
}

// Makes the library object of kind k; a status, and the error text on failure.
int make_handle(int k, int dim, const options &o, void **out, char *err) {
  const int *bases = o.bases.empty() ? nullptr : o.bases.data();
  const std::uint64_t *seeds = o.seeds.empty() ? nullptr : o.seeds.data();
  const std::uint64_t *leaps = o.leaps.empty() ? nullptr : o.leaps.data();
  switch (k) {
    case SOBOL:
      return make_typed<ptseq_sobol_t>(
          out, [&](ptseq_sobol_t **h) { return ptseq_sobol_new(h, dim, o.table, err, ERROR_TEXT_SIZE); });
    case HALTON:
      return make_typed<ptseq_halton_t>(out, [&](ptseq_halton_t **h) {
        return ptseq_halton_new(h, dim, bases, seeds, leaps, err, ERROR_TEXT_SIZE);
      });
    case REVHALTON:
      return make_typed<ptseq_reverse_halton_t>(out, [&](ptseq_reverse_halton_t **h) {
        return ptseq_reverse_halton_new(h, dim, bases, err, ERROR_TEXT_SIZE);
      });
    case FAURE:
      return make_typed<ptseq_faure_t>(
          out, [&](ptseq_faure_t **h) { return ptseq_faure_new(h, dim, o.base, err, ERROR_TEXT_SIZE); });
    default:
      return make_typed<ptseq_niederreiter_t>(out, [&](ptseq_niederreiter_t **h) {
        const int base = o.base_given ? o.base : NIEDERREITER_BASE;
        return ptseq_niederreiter_new(h, dim, base, o.skip, nullptr, nullptr, err, ERROR_TEXT_SIZE);
      });
  }
}

// A 1 x values.size() result.
void create_row_output(const char *name, const std::vector<double> &values) {
  double *data = nullptr;
  if (!create_matrix_output(name, 1, 1, static_cast<int>(values.size()), &data)) return;
  for (std::size_t j = 0; j < values.size(); ++j) data[j] = values[j];
}

template <typename T>
std::vector<double> as_doubles(const std::vector<T> &values) {
  return std::vector<double>(values.begin(), values.end());
}

// The parameter `field` of g as a row, or false for a field g's kind lacks.
bool field_values(const generator &g, const std::string &field, std::vector<double> *out) {
  const int dim = OPS[g.k].dim(g.handle);
  const std::size_t d = static_cast<std::size_t>(dim > 0 ? dim : 0);
  if (field == "kind")
    *out = {static_cast<double>(g.k)};
  else if (field == "dim")
    *out = {static_cast<double>(dim)};
  else if (field == "index")
    *out = {static_cast<double>(OPS[g.k].index(g.handle))};
  else if (field == "scramble")
    *out = g.scrambled ? std::vector<double>{static_cast<double>(g.seed)} : std::vector<double>{};
  else if (field == "table" && g.k == SOBOL)
    *out = {static_cast<double>(g.table == 0 ? 2003 : g.table)};
  else if (field == "bases" && (g.k == HALTON || g.k == REVHALTON)) {
    std::vector<int> bases(d);
    if (g.k == HALTON)
      ptseq_halton_bases(static_cast<const ptseq_halton_t *>(g.handle), bases.data());
    else
      ptseq_reverse_halton_bases(static_cast<const ptseq_reverse_halton_t *>(g.handle), bases.data());
    *out = as_doubles(bases);
  } else if ((field == "seeds" || field == "leaps") && g.k == HALTON) {
    std::vector<std::uint64_t> values(d);
    const auto *h = static_cast<const ptseq_halton_t *>(g.handle);
    if (field == "seeds")
      ptseq_halton_seeds(h, values.data());
    else
      ptseq_halton_leaps(h, values.data());
    *out = as_doubles(values);
  } else if (field == "base" && g.k == FAURE)
    *out = {static_cast<double>(ptseq_faure_base(static_cast<const ptseq_faure_t *>(g.handle)))};
  else if (field == "base" && g.k == NIEDERREITER)
    *out = {
        static_cast<double>(ptseq_niederreiter_base(static_cast<const ptseq_niederreiter_t *>(g.handle)))};
  else if (field == "skip" && g.k == NIEDERREITER)
    *out = {
        static_cast<double>(ptseq_niederreiter_skip(static_cast<const ptseq_niederreiter_t *>(g.handle)))};
  else
    return false;
  return true;
}

}  // namespace

extern "C" {

// kind, dim, bases, seeds, leaps, base, skip, index, table, scramble seed
// (each option [] when not given) -> the number of a new generator.
int sci_ptseq_objnew(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 10, 10)) return 0;
  int k = get_kind_arg(fname);
  if (k == 0) return 0;
  int dim = 0;
  if (!get_scalar_int_arg(fname, 2, &dim)) return 0;
  options o;
  if (!get_options(fname, dim > 0 ? dim : 0, &o)) return 0;
  char err[ERROR_TEXT_SIZE] = "";
  generator g;
  g.k = static_cast<kind>(k);
  g.table = o.table;
  if (make_handle(k, dim, o, &g.handle, err) != PTSEQ_OK) {
    report_library_error(fname, err);
    return 0;
  }
  int status = o.index > 0 ? OPS[k].seek(g.handle, o.index, err, sizeof err) : PTSEQ_OK;
  if (status == PTSEQ_OK && o.scrambled) status = OPS[k].scramble(g.handle, o.seed, err, sizeof err);
  if (status != PTSEQ_OK) {
    OPS[k].release(g.handle);
    report_library_error(fname, err);
    return 0;
  }
  g.scrambled = o.scrambled;
  g.seed = o.seed;
  double *data = nullptr;
  if (!create_matrix_output(fname, 1, 1, 1, &data)) {
    OPS[k].release(g.handle);
    return 0;
  }
  live[++last_number] = g;
  data[0] = static_cast<double>(last_number);
  return 0;
}

// generator, n -> the next n points as an n x dim matrix; the generator
// moves on by n. A draw past the generator's range draws nothing.
int sci_ptseq_objnext(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  generator *g = get_generator_arg(fname, 1);
  if (g == nullptr) return 0;
  int n = 0;
  if (!get_point_count_arg(fname, 2, &n)) return 0;
  const kind_ops &ops = OPS[g->k];
  char err[ERROR_TEXT_SIZE] = "";
  // A failed draw writes nothing and leaves the index, so the matrix made
  // first is simply not handed back.
  fill_points(fname, n, ops.dim(g->handle), [&](double *data) {
    if (ops.next(g->handle, static_cast<std::uint64_t>(n), data, err, sizeof err) != PTSEQ_OK)
      report_library_error(fname, err);
  });
  return 0;
}

// generator, index -> 0; the next point drawn is the one of that index.
int sci_ptseq_objseek(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  generator *g = get_generator_arg(fname, 1);
  if (g == nullptr) return 0;
  double value = 0.0;
  std::uint64_t index = 0;
  if (!get_scalar_arg(fname, 2, &value) || !to_count(fname, 2, value, &index)) return 0;
  char err[ERROR_TEXT_SIZE] = "";
  if (OPS[g->k].seek(g->handle, index, err, sizeof err) != PTSEQ_OK) {
    report_library_error(fname, err);
    return 0;
  }
  create_scalar_output(fname, 1, 0);
  return 0;
}

// generator -> 0; the generator is released and its number no longer valid.
int sci_ptseq_objfree(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 1, 1)) return 0;
  std::uint64_t number = 0;
  generator *g = get_generator_arg(fname, 1, &number);
  if (g == nullptr) return 0;
  OPS[g->k].release(g->handle);
  live.erase(number);
  create_scalar_output(fname, 1, 0);
  return 0;
}

// generator, field -> the parameter as a row: "kind" (1 sobol, 2 halton,
// 3 revhalton, 4 faure, 5 niederreiter), "dim", "index" (the next point's),
// "scramble" (the seed, [] when not scrambled), and per kind "table",
// "bases", "seeds", "leaps", "base", "skip".
int sci_ptseq_objget(char *fname, unsigned long fname_len) {
  if (!check_counts(fname, fname_len, 2, 2)) return 0;
  generator *g = get_generator_arg(fname, 1);
  if (g == nullptr) return 0;
  char *field = nullptr;
  if (!get_string_arg(fname, 2, &field)) return 0;
  std::vector<double> values;
  if (!field_values(*g, field, &values)) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: No field \"%s\" for a %s generator.\n"), fname,
             2, field, KIND_NAMES[g->k]);
    return 0;
  }
  create_row_output(fname, values);
  return 0;
}

}  // extern "C"
