// The host interface of the gateway on Scilab 6's C gateway API.
//
// Scilab 6 no longer has the Scilab 5 common blocks and stack routines; this
// layer keeps them as plain data and maps every operation onto the API that
// hands a gateway its arguments as values: argument k of the gateway's stack
// is Scilab input argument k (the stack top equals the input count), and the
// result created at stack index "input count + k" is the k-th matrix the
// call made; the one named by output slot 1 becomes Scilab's output 1.
//
// Every matrix a call makes and does not return is released when the call
// ends, so a refused call holds nothing. The layer is linked into one shared
// library with the gateway's objects and -Bsymbolic, so the gateway's calls
// of sci_gateway, Scierror and sciprint reach the definitions below and not
// Scilab's own symbols of those names. Scilab's own Scierror and sciprint
// are then looked up explicitly.
#include <dlfcn.h>

#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "host/host_interface.h"
#include "host/huge_pages_internal.h"
#include "host/scilab6/scilab6_host_internal.h"

// Scilab's value type, to release the matrices a call made and did not
// return (the C API has no call for it).
#include "internal.hxx"

extern "C" {
// version.h first: without it the API headers assume Scilab 5 and declare
// a StrCtx of their own.
// clang-format off
#include "version.h"
#include "api_scilab.h"
#include "charEncoding.h"
// clang-format on
}

// Host data of the interface, as the gateway reads and writes it.
struct ptseq_host_com com_ = {0, 0, 0, 0};
struct ptseq_host_vstk vstk_ = {0};
struct ptseq_host_intersci intersci_ = {{0}};
StrCtx *pvApiCtx = nullptr;

namespace ptseq_scilab6 {
namespace {

// Scilab's own variadic reporting functions.
using scilab_error_function = int (*)(int, const char *, ...);
using scilab_print_function = void (*)(const char *, ...);

// A string matrix read from Scilab, in UTF-8, for the rest of the call.
struct string_matrix {
  int count;
  char **data;
};

// The state of the running Scilab call; empty between calls.
struct call_state {
  scilabEnv env = nullptr;      // Scilab's environment of the call
  scilabVar *in = nullptr;      // the input values, rhs of them
  const char *fname = nullptr;  // host-visible name of the function run
  int rhs = 0;                  // Scilab input count
  bool error_raised = false;    // Scierror was called during the call
  scilabVar result = nullptr;   // the value handed back as output 1
  // created[k - 1]: the matrix made at stack index rhs + k, until returned
  // or released.
  std::array<scilabVar, PTSEQ_HOST_SLOTS> created{};
  std::vector<string_matrix> strings;  // released when the call returns
};

// Scilab's Scierror and sciprint, found once in the library that provides
// the API (the layer's own definitions shadow them inside this library).
struct scilab_reporting {
  bool resolved = false;
  scilab_error_function error = nullptr;
  scilab_print_function print = nullptr;
};

call_state call;
scilab_reporting scilab;

// Scilab's type codes are the host's.
static_assert(sci_matrix == PTSEQ_HOST_TYPE_MATRIX, "Scilab's real matrix type code");
static_assert(sci_boolean == PTSEQ_HOST_TYPE_BOOLEAN, "Scilab's boolean type code");
static_assert(sci_strings == PTSEQ_HOST_TYPE_STRING, "Scilab's string type code");

// Type code given for a complex matrix: the gateway reads real matrices only,
// and a complex argument must not lose its imaginary part silently.
constexpr int COMPLEX_MATRIX_TYPE = 0;

// Type code given for an array of more than two dimensions: Scilab 5 held
// one as an mlist, so the gateway refuses it as a wrong type instead of
// reading its first two dimensions and dropping the rest.
constexpr int HYPERMATRIX_TYPE = 17;

void resolve_scilab_reporting() {
  if (scilab.resolved) return;
  scilab.resolved = true;
  Dl_info info;
  if (dladdr(reinterpret_cast<void *>(&scilab_internal_getType_safe), &info) == 0 ||
      info.dli_fname == nullptr)
    return;
  void *handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return;
  void *error = dlsym(handle, "Scierror");
  void *print = dlsym(handle, "sciprint");
  if (error != reinterpret_cast<void *>(&Scierror))
    scilab.error = reinterpret_cast<scilab_error_function>(error);
  if (print != reinterpret_cast<void *>(&sciprint))
    scilab.print = reinterpret_cast<scilab_print_function>(print);
}

std::string format_text(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

void raise_error(int number, const std::string &text) {
  call.error_raised = true;
  resolve_scilab_reporting();
  if (scilab.error != nullptr) {
    scilab.error(number, "%s", text.c_str());
  } else {
    std::fputs(text.c_str(), stderr);
  }
}

// Scilab's wording of a wrong argument count, with Scilab's error numbers.
void raise_input_count_error(int imin, int imax) {
  if (imin == imax) {
    Scierror(77, gettext("%s: Wrong number of input argument(s): %d expected.\n"), call.fname, imin);
  } else {
    Scierror(77, gettext("%s: Wrong number of input argument(s): %d to %d expected.\n"), call.fname, imin,
             imax);
  }
}

void raise_output_count_error(int imin, int imax) {
  if (imin == imax) {
    Scierror(78, gettext("%s: Wrong number of output argument(s): %d expected.\n"), call.fname, imin);
  } else {
    Scierror(78, gettext("%s: Wrong number of output argument(s): %d to %d expected.\n"), call.fname, imin,
             imax);
  }
}

// The value of input argument `position`, or null when there is none.
scilabVar input_value(int position) {
  if (call.env == nullptr || position < 1 || position > call.rhs) return nullptr;
  return call.in[position - 1];
}

bool is_hypermatrix(scilabVar value) { return scilab_isHypermat(call.env, value) != 0; }

bool is_real_matrix(scilabVar value) {
  return scilab_isDouble(call.env, value) != 0 && scilab_isComplex(call.env, value) == 0 &&
         !is_hypermatrix(value);
}

// A Scilab text equal to an ASCII one.
bool same_text(const wchar_t *wide, const char *text) {
  if (wide == nullptr) return false;
  for (; *text != '\0'; ++wide, ++text)
    if (*wide != static_cast<wchar_t>(static_cast<unsigned char>(*text))) return false;
  return *wide == L'\0';
}

void release_value(scilabVar value) {
  if (value != nullptr) reinterpret_cast<types::InternalType *>(value)->killMe();
}

// Releases what the call made and did not return, and the strings it read.
void release_call() {
  for (scilabVar &made : call.created) {
    if (made != call.result) release_value(made);
    made = nullptr;
  }
  for (const string_matrix &m : call.strings) {
    for (int i = 0; i < m.count; ++i) std::free(m.data[i]);
    delete[] m.data;
  }
  call.strings.clear();
}

}  // namespace

int run_call(int (*entry)(void), int number, const char *fname, scilabEnv env, int nin, scilabVar *in,
             int nopt, int nout, scilabVar *out) {
  call = call_state();
  call.env = env;
  call.in = in;
  call.fname = fname;
  call.rhs = nin;
  com_.fin = number;
  com_.rhs = nin;
  com_.lhs = nout;
  vstk_.top = nin;
  std::memset(&intersci_, 0, sizeof intersci_);
  if (nopt > 0) {
    // The host functions take their arguments by position only.
    Scierror(PTSEQ_HOST_ERROR_VALUE, gettext("%s: Named arguments are not accepted.\n"), fname);
  } else {
    // Nothing may unwind into Scilab's interpreter: an allocation failure in
    // the library or the gateway ends the call with Scilab's no-memory error.
    try {
      entry();
    } catch (const std::bad_alloc &) {
      Scierror(PTSEQ_HOST_ERROR_MEMORY, "%s: No more memory.\n", fname);
    } catch (const std::exception &e) {
      Scierror(PTSEQ_HOST_ERROR_VALUE, "%s: %s\n", fname, e.what());
    }
  }
  // Every function gives at most one value and checks its output count;
  // should one not, Scilab must not be left to read outputs never set.
  if (!call.error_raised && nout > 1) raise_output_count_error(0, 1);
  bool failed = call.error_raised;
  if (failed) call.result = nullptr;
  if (call.result != nullptr) out[0] = call.result;
  release_call();
  call = call_state();
  return failed ? 1 : 0;
}

void console_write(const char *text) {
  resolve_scilab_reporting();
  if (scilab.print != nullptr) {
    scilab.print("%s", text);
  } else {
    std::fputs(text, stdout);
  }
  // Text without a newline (the library's error banner) would stay in the
  // buffer of a terminal and show after the error that follows it.
  std::fflush(stdout);
}

}  // namespace ptseq_scilab6

using ptseq_scilab6::call;

extern "C" {

int sci_gateway(char *fname, ptseq_gateway_function f) {
  if (call.env == nullptr || f == nullptr) return 0;
  f(fname, static_cast<unsigned long>(std::strlen(fname)));
  int slot = intersci_.lhsvar[0];
  if (call.error_raised || slot <= 0) return 0;
  if (slot <= call.rhs) {
    call.result = call.in[slot - 1];
  } else if (slot - call.rhs <= PTSEQ_HOST_SLOTS) {
    call.result = call.created[slot - call.rhs - 1];
  }
  return 0;
}

int checkrhs_(char *, int *imin, int *imax, unsigned long) {
  if (call.env == nullptr) return 0;
  if (com_.rhs >= *imin && com_.rhs <= *imax) return 1;
  ptseq_scilab6::raise_input_count_error(*imin, *imax);
  return 0;
}

int checklhs_(char *, int *imin, int *imax, unsigned long) {
  if (call.env == nullptr) return 0;
  if (com_.lhs >= *imin && com_.lhs <= *imax) return 1;
  ptseq_scilab6::raise_output_count_error(*imin, *imax);
  return 0;
}

int gettype_(int *lw) {
  scilabVar value = ptseq_scilab6::input_value(*lw);
  if (value == nullptr) return 0;
  if (ptseq_scilab6::is_hypermatrix(value)) return ptseq_scilab6::HYPERMATRIX_TYPE;
  int type = scilab_getType(call.env, value);
  if (type == sci_matrix && scilab_isComplex(call.env, value) != 0) return ptseq_scilab6::COMPLEX_MATRIX_TYPE;
  return type;
}

int GetRhsVarMatrixDouble(int k, int *rows, int *cols, double **data) {
  *rows = 0;
  *cols = 0;
  *data = nullptr;
  scilabVar value = ptseq_scilab6::input_value(k);
  if (value == nullptr || !ptseq_scilab6::is_real_matrix(value)) return 1;
  int r = 0, c = 0;
  double *values = nullptr;
  scilab_getDim2d(call.env, value, &r, &c);  // gives the element count, not a status
  if (scilab_getDoubleArray(call.env, value, &values) != 0) return 1;
  *rows = r;
  *cols = c;
  *data = values;
  return 0;
}

int GetRhsVarListFieldMatrixDouble(int k, const char *type, const char *field, int *rows, int *cols,
                                   double **data) {
  *rows = 0;
  *cols = 0;
  *data = nullptr;
  scilabVar value = ptseq_scilab6::input_value(k);
  if (value == nullptr || (scilab_isMList(call.env, value) == 0 && scilab_isTList(call.env, value) == 0))
    return 1;
  // The first item: the type, then the field names.
  scilabVar names = scilab_getListItem(call.env, value, 0);
  wchar_t **texts = nullptr;
  if (names == nullptr || scilab_isString(call.env, names) == 0 || scilab_getSize(call.env, names) < 1 ||
      scilab_getStringArray(call.env, names, &texts) != 0 || !ptseq_scilab6::same_text(texts[0], type))
    return 1;
  const int count = scilab_getSize(call.env, names);
  for (int i = 1; i < count; ++i) {
    if (!ptseq_scilab6::same_text(texts[i], field)) continue;
    scilabVar item = scilab_getListItem(call.env, value, i);
    if (item == nullptr || !ptseq_scilab6::is_real_matrix(item)) return 1;
    int r = 0, c = 0;
    double *values = nullptr;
    scilab_getDim2d(call.env, item, &r, &c);
    if (scilab_getDoubleArray(call.env, item, &values) != 0) return 1;
    *rows = r;
    *cols = c;
    *data = values;
    return 0;
  }
  return 1;
}

int getrhsvar_(int *k, char *type, int *rows, int *cols, void *data, unsigned long) {
  *rows = 0;
  *cols = 0;
  if (call.env == nullptr) return 0;
  scilabVar value = ptseq_scilab6::input_value(*k);
  int r = 0, c = 0;
  wchar_t **wide = nullptr;
  if (value == nullptr || type == nullptr || type[0] != 'S' || scilab_isString(call.env, value) == 0 ||
      ptseq_scilab6::is_hypermatrix(value) || scilab_getStringArray(call.env, value, &wide) != 0) {
    Scierror(PTSEQ_HOST_ERROR_VALUE, gettext("%s: Wrong type for input argument #%d: String expected.\n"),
             call.fname, *k);
    return 0;
  }
  scilab_getDim2d(call.env, value, &r, &c);
  int count = r * c;
  char **strings = new char *[count > 0 ? count : 1]();
  call.strings.push_back({0, strings});
  ptseq_scilab6::string_matrix &kept = call.strings.back();
  for (int i = 0; i < count; ++i) {
    strings[i] = wide_string_to_UTF8(wide[i]);
    if (strings[i] == nullptr) throw std::bad_alloc();
    kept.count = i + 1;
  }
  *rows = r;
  *cols = c;
  *static_cast<char ***>(data) = strings;
  return 1;
}

int iAllocMatrixOfDouble(int index, int rows, int cols, double **data) {
  *data = nullptr;
  if (call.env == nullptr) return 1;
  int k = index - call.rhs;
  if (k < 1 || k > PTSEQ_HOST_SLOTS) return 1;
  // Scilab sizes a matrix with an int product: refuse what would overflow it.
  // A refusal is the gateway's to report (as no memory).
  if (rows < 0 || cols < 0 || static_cast<long long>(rows) * cols > INT_MAX) return 1;
  scilabVar made = nullptr;
  try {
    made = scilab_createDoubleMatrix2d(call.env, rows, cols, 0);
  } catch (const std::bad_alloc &) {
    made = nullptr;
  }
  if (made == nullptr) return 1;
  ptseq_scilab6::release_value(call.created[k - 1]);
  call.created[k - 1] = made;
  double *values = nullptr;
  if (scilab_getDoubleArray(call.env, made, &values) != 0) return 1;
  if (values == nullptr && rows > 0 && cols > 0) return 1;
  // Scilab leaves the storage unwritten: the gateway's draw is the first write.
  ptseq_host::advise_huge_pages(
      values, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * sizeof(double));
  *data = values;
  return 0;
}

int Scierror(int number, const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ptseq_scilab6::format_text(format, args);
  va_end(args);
  ptseq_scilab6::raise_error(number, text);
  return 0;
}

void sciprint(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = ptseq_scilab6::format_text(format, args);
  va_end(args);
  ptseq_scilab6::console_write(text.c_str());
}

void *MyHeapAlloc(size_t size, const char *, int) { return std::malloc(size); }

}  // extern "C"
