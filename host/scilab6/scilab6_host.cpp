// The host interface of the gateway on Scilab 6's stack API.
//
// Scilab 6 no longer has the Scilab 5 common blocks and stack routines; this
// layer keeps them as plain data and maps every operation onto the API:
// argument k of the gateway's stack is Scilab input argument k (the stack
// top equals the input count), and the result created at stack index
// "input count + 1" is Scilab's output 1.
//
// The layer is linked into one shared library with the gateway's objects and
// -Bsymbolic, so the gateway's calls of sci_gateway, Scierror and sciprint
// reach the definitions below and not Scilab's own symbols of those names.
// Scilab's own Scierror and sciprint are then looked up explicitly.
#include <dlfcn.h>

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

extern "C" {
// version.h first: without it the API headers assume Scilab 5 and declare
// a StrCtx of their own.
// clang-format off
#include "version.h"
#include "api_scilab.h"
// clang-format on
}

extern "C" int ptseqgateway_(void);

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

// A string matrix borrowed from Scilab for the rest of the call.
struct string_matrix {
  int rows;
  int cols;
  char **data;
};

// The state of the running Scilab call; empty between calls.
struct call_state {
  void *context = nullptr;             // Scilab's API context of the call
  const char *fname = nullptr;         // host-visible name of the function run
  int rhs = 0;                         // Scilab input count
  bool error_raised = false;           // Scierror was called during the call
  std::vector<int> created;            // stack indices of matrices created
  std::vector<string_matrix> strings;  // released when the call returns
};

// Scilab's Scierror and sciprint, found once in the library that provides
// the stack API (the layer's own definitions shadow them inside this
// library).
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
  if (dladdr(reinterpret_cast<void *>(&getVarAddressFromPosition), &info) == 0 || info.dli_fname == nullptr)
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

// The Scilab address of input argument `position`, or null when there is
// none.
int *input_address(int position) {
  if (call.context == nullptr || position < 1 || position > call.rhs) return nullptr;
  int *address = nullptr;
  SciErr err = getVarAddressFromPosition(call.context, position, &address);
  if (err.iErr != 0) return nullptr;
  return address;
}

bool is_hypermatrix(int *address) { return isHypermatType(call.context, address) != 0; }

bool is_real_matrix(int *address) {
  int type = 0;
  SciErr err = getVarType(call.context, address, &type);
  return err.iErr == 0 && type == sci_matrix && !isVarComplex(call.context, address) &&
         !is_hypermatrix(address);
}

bool may_return(int index) {
  if (index >= 1 && index <= call.rhs) return true;
  for (int created : call.created)
    if (created == index) return true;
  return false;
}

void release_strings() {
  for (const string_matrix &m : call.strings) freeAllocatedMatrixOfString(m.rows, m.cols, m.data);
  call.strings.clear();
}

}  // namespace

int run_call(int number, char *fname, void *context) {
  call = call_state();
  call.context = context;
  call.fname = fname;
  call.rhs = nbInputArgument(context);
  com_.fin = number;
  com_.rhs = call.rhs;
  com_.lhs = nbOutputArgument(context);
  vstk_.top = call.rhs;
  std::memset(&intersci_, 0, sizeof intersci_);
  // Nothing may unwind into Scilab's interpreter: an allocation failure in
  // the library or the gateway ends the call with Scilab's no-memory error.
  try {
    ptseqgateway_();
  } catch (const std::bad_alloc &) {
    Scierror(PTSEQ_HOST_ERROR_MEMORY, "%s: No more memory.\n", fname);
  } catch (const std::exception &e) {
    Scierror(PTSEQ_HOST_ERROR_VALUE, "%s: %s\n", fname, e.what());
  }
  release_strings();
  call = call_state();
  return 0;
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
  if (call.context == nullptr || f == nullptr) return 0;
  f(fname, static_cast<unsigned long>(std::strlen(fname)));
  int slot = intersci_.lhsvar[0];
  if (call.error_raised || slot <= 0 || !ptseq_scilab6::may_return(slot)) return 0;
  AssignOutputVariable(call.context, 1) = slot;
  returnArguments(call.context);
  return 0;
}

int checkrhs_(char *, int *imin, int *imax, unsigned long) {
  if (call.context == nullptr) return 0;
  if (com_.rhs >= *imin && com_.rhs <= *imax) return 1;
  // Scilab's own check reports the count error in Scilab's words.
  checkInputArgument(call.context, *imin, *imax);
  call.error_raised = true;
  return 0;
}

int checklhs_(char *, int *imin, int *imax, unsigned long) {
  if (call.context == nullptr) return 0;
  if (com_.lhs >= *imin && com_.lhs <= *imax) return 1;
  checkOutputArgument(call.context, *imin, *imax);
  call.error_raised = true;
  return 0;
}

int gettype_(int *lw) {
  int *address = ptseq_scilab6::input_address(*lw);
  if (address == nullptr) return 0;
  int type = 0;
  SciErr err = getVarType(call.context, address, &type);
  if (err.iErr != 0) return 0;
  if (ptseq_scilab6::is_hypermatrix(address)) return ptseq_scilab6::HYPERMATRIX_TYPE;
  if (type == sci_matrix && isVarComplex(call.context, address)) return ptseq_scilab6::COMPLEX_MATRIX_TYPE;
  return type;
}

int GetRhsVarMatrixDouble(int k, int *rows, int *cols, double **data) {
  *rows = 0;
  *cols = 0;
  *data = nullptr;
  int *address = ptseq_scilab6::input_address(k);
  if (address == nullptr || !ptseq_scilab6::is_real_matrix(address)) return 1;
  int r = 0, c = 0;
  double *values = nullptr;
  SciErr err = getMatrixOfDouble(call.context, address, &r, &c, &values);
  if (err.iErr != 0) return 1;
  *rows = r;
  *cols = c;
  *data = values;
  return 0;
}

int getrhsvar_(int *k, char *type, int *rows, int *cols, void *data, unsigned long) {
  *rows = 0;
  *cols = 0;
  if (call.context == nullptr) return 0;
  int *address = ptseq_scilab6::input_address(*k);
  int found = 0;
  if (address != nullptr) getVarType(call.context, address, &found);
  if (type == nullptr || type[0] != 'S' || found != sci_strings || ptseq_scilab6::is_hypermatrix(address)) {
    Scierror(PTSEQ_HOST_ERROR_VALUE, gettext("%s: Wrong type for input argument #%d: String expected.\n"),
             call.fname, *k);
    return 0;
  }
  char **strings = nullptr;
  int r = 0, c = 0;
  if (getAllocatedMatrixOfString(call.context, address, &r, &c, &strings) != 0) {
    Scierror(PTSEQ_HOST_ERROR_VALUE, gettext("%s: Wrong type for input argument #%d: String expected.\n"),
             call.fname, *k);
    return 0;
  }
  call.strings.push_back({r, c, strings});
  *rows = r;
  *cols = c;
  *static_cast<char ***>(data) = strings;
  return 1;
}

int iAllocMatrixOfDouble(int index, int rows, int cols, double **data) {
  *data = nullptr;
  if (call.context == nullptr) return 1;
  // Scilab sizes a matrix with an int product: refuse what would overflow it.
  // A refusal is the gateway's to report (as no memory).
  if (rows < 0 || cols < 0 || static_cast<long long>(rows) * cols > INT_MAX) return 1;
  double *values = nullptr;
  try {
    SciErr err = allocMatrixOfDouble(call.context, index, rows, cols, &values);
    if (err.iErr != 0) values = nullptr;
  } catch (const std::bad_alloc &) {
    values = nullptr;
  }
  if (values == nullptr) return 1;
  // Scilab leaves the storage unwritten: the gateway's draw is the first write.
  ptseq_host::advise_huge_pages(
      values, static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) * sizeof(double));
  call.created.push_back(index);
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
