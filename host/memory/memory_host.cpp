// The in-memory host. One call at a time: call() lays the inputs on a stack
// above a few variables of earlier calls, sets the common block, runs the
// gateway entry, and collects the errors, the console text and output 1.
#include "host/memory/memory_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/host_interface.h"
#include "host/huge_pages_internal.h"

// Supplies the symbols the gateway leaves to its host and backs them with one static record, so a
// gateway function can run without an interpreter. call_with_count fills the stack, the common
// block and the slots, then runs the entry; sci_gateway runs the function and moves the result
// named by slot 1 into the call's record. The accessors in between hand out pointers into the
// host's own storage. Errors collect in the running call's list, and one error is enough to
// withhold the value. Everything is global and unlocked, so calls must neither nest nor overlap.
struct ptseq_host_com com_ = {};
struct ptseq_host_vstk vstk_ = {};
struct ptseq_host_intersci intersci_ = {};
StrCtx *pvApiCtx = nullptr;

namespace ptseq_memory_host {

namespace {

// Variables of earlier calls lie below the inputs, so that a mix-up of
// absolute indices and positions shows as a wrong type.
constexpr int BELOW = 3;
// Counted in doubles and applied to each matrix alone, not to their sum: 2^24 elements are 128
// MiB.
constexpr std::size_t DEFAULT_CAPACITY = std::size_t(1) << 24;

// Host error numbers for wrong input and output counts, and for a failed
// conversion in getrhsvar_.
constexpr int ERROR_RHS = 77;
constexpr int ERROR_LHS = 78;
constexpr int ERROR_CONVERSION = 55;

// The stack, the results and the string views are rebuilt for each call; the heap log, the
// capacity and the catalogue persist from one call to the next.
struct host_state {
  std::vector<variable> stack;                    // absolute index i at stack[i - 1]
  std::map<int, variable> created;                // results by position
  std::vector<std::vector<char *>> string_views;  // getrhsvar_ "S" arrays of the call
  call_result *current = nullptr;                 // the running call's errors and console
  std::vector<heap_request> heap;
  std::size_t capacity = DEFAULT_CAPACITY;
  std::map<std::string, std::string> catalogue;
};
host_state host;

// Formats twice, first to measure and then to write. The measuring pass consumes its argument
// list, hence the copy. The extra byte takes the terminator and is cut off again: "abc" needs 4
// bytes and ends with length 3.
std::string vformat(const char *format, va_list values) {
  va_list copy;
  va_copy(copy, values);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, values);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void record_error(int number, std::string text) {
  if (host.current != nullptr) host.current->errors.push_back({number, std::move(text)});
}

// The input at position k of the current call, or null.
variable *input(int k) {
  if (k < 1 || k > com_.rhs) return nullptr;
  // With two inputs above the three fillers, top is 5, so position 1 gives 5 - 2 + 1 = 4, the
  // first input. A count larger than the inputs supplied can make this negative; the cast then
  // yields a huge value, which the next test rejects.
  std::size_t index = static_cast<std::size_t>(vstk_.top - com_.rhs + k);
  if (index < 1 || index > host.stack.size()) return nullptr;
  return &host.stack[index - 1];
}

const char *current_name() {
  return pvApiCtx != nullptr && pvApiCtx->pstName != nullptr ? pvApiCtx->pstName : "";
}

// Zeroed storage of size doubles, huge pages offered before the zeros are
// written.
std::vector<double> zeroed_storage(std::size_t size) {
  std::vector<double> storage;
  // Reserving first fixes the address, so the resize below writes its zeros into the very block
  // that was advised.
  storage.reserve(size);
  ptseq_host::advise_huge_pages(storage.data(), size * sizeof(double));
  storage.resize(size);
  return storage;
}

// Both bounds are inclusive. Returns 1 silently when the count fits, otherwise records the error
// and returns 0.
int check_count(const char *fname, int count, int low, int high, int number, const char *what) {
  if (count >= low && count <= high) return 1;
  if (low == high) {
    record_error(number, std::string(fname) + ": Wrong number of " + what +
                             " argument(s): " + std::to_string(low) + " expected.\n");
  } else {
    record_error(number, std::string(fname) + ": Wrong number of " + what + " argument(s): " +
                             std::to_string(low) + " to " + std::to_string(high) + " expected.\n");
  }
  return 0;
}

}  // namespace

variable matrix(int rows, int columns, std::vector<double> values) {
  variable v;
  v.type = kind::matrix;
  v.rows = rows;
  v.columns = columns;
  v.real = std::move(values);
  return v;
}

variable scalar(double value) { return matrix(1, 1, {value}); }

variable row(std::vector<double> values) {
  int n = static_cast<int>(values.size());
  // No values give a 0 x 0 matrix, not 1 x 0.
  return n == 0 ? empty() : matrix(1, n, std::move(values));
}

variable empty() { return matrix(0, 0, {}); }

variable strings(int rows, int columns, std::vector<std::string> values) {
  variable v;
  v.type = kind::string;
  v.rows = rows;
  v.columns = columns;
  v.text = std::move(values);
  return v;
}

variable string(const std::string &value) { return strings(1, 1, {value}); }

variable boolean(bool value) {
  variable v;
  v.type = kind::boolean;
  v.rows = 1;
  v.columns = 1;
  v.truth = {value ? 1 : 0};
  return v;
}

variable typed_list(const std::string &type, std::vector<std::string> fields, std::vector<variable> values) {
  variable v;
  v.type = kind::typed_list;
  v.rows = 1;
  // The type name counts as an entry, so two values make three columns. In text it comes first,
  // which pairs text[i] with items[i - 1].
  v.columns = static_cast<int>(values.size()) + 1;
  v.text.push_back(type);
  v.text.insert(v.text.end(), fields.begin(), fields.end());
  v.items = std::move(values);
  return v;
}

int call_result::error() const { return errors.empty() ? 0 : errors.front().number; }

std::string call_result::error_text() const { return errors.empty() ? std::string() : errors.front().text; }

call_result call(entry_function entry, int fin, const std::vector<variable> &inputs, int lhs) {
  return call_with_count(entry, fin, inputs, static_cast<int>(inputs.size()), lhs);
}

// rhs is separate from the number of inputs so that a caller can announce a count that does not
// match them; top still follows the real inputs.
call_result call_with_count(entry_function entry, int fin, const std::vector<variable> &inputs, int rhs,
                            int lhs) {
  call_result result;
  host.stack.assign(BELOW, boolean(false));
  host.stack.insert(host.stack.end(), inputs.begin(), inputs.end());
  host.created.clear();
  host.string_views.clear();

  com_.fin = fin;
  com_.fun = 1;
  com_.lhs = lhs;
  com_.rhs = rhs;
  vstk_.top = BELOW + static_cast<int>(inputs.size());
  // Slots left from an earlier call could otherwise name a result of this one.
  for (int &slot : intersci_.lhsvar) slot = 0;

  host.current = &result;
  entry();
  // result is a local, so its address must not outlast the call; later errors and console text are
  // then dropped.
  host.current = nullptr;

  host.string_views.clear();
  return result;
}

const std::vector<heap_request> &heap_requests() { return host.heap; }

// Returns the former limit so that the caller can restore it.
std::size_t set_capacity(std::size_t elements) {
  std::size_t former = host.capacity;
  host.capacity = elements;
  return former;
}

void set_translations(const std::map<std::string, std::string> &catalogue) { host.catalogue = catalogue; }

}  // namespace ptseq_memory_host

using namespace ptseq_memory_host;

extern "C" {

int sci_gateway(char *fname, ptseq_gateway_function f) {
  call_result *result = host.current;
  if (result != nullptr) {
    result->ran = true;
    result->context_name = current_name();
  }
  f(fname, static_cast<unsigned long>(std::strlen(fname)));
  if (result == nullptr || !result->errors.empty()) return 0;
  int position = intersci_.lhsvar[0];
  // Only created results are searched, so a slot that names an input yields no value.
  auto found = host.created.find(position);
  if (position > 0 && found != host.created.end()) {
    result->has_value = true;
    result->value = std::move(found->second);
  }
  return 0;
}

int checkrhs_(char *fname, int *imin, int *imax, unsigned long) {
  return check_count(fname, com_.rhs, *imin, *imax, ERROR_RHS, "input");
}

int checklhs_(char *fname, int *imin, int *imax, unsigned long) {
  return check_count(fname, com_.lhs, *imin, *imax, ERROR_LHS, "output");
}

int gettype_(int *lw) {
  // Takes an absolute index, so 1 to 3 reach the fillers and answer boolean, not an input's type.
  if (*lw < 1 || static_cast<std::size_t>(*lw) > host.stack.size()) return 0;
  return static_cast<int>(host.stack[static_cast<std::size_t>(*lw) - 1].type);
}

int GetRhsVarMatrixDouble(int k, int *rows, int *cols, double **data) {
  *rows = 0;
  *cols = 0;
  *data = nullptr;
  variable *v = input(k);
  // Failure returns 1 and records nothing, leaving the report to the gateway.
  if (v == nullptr || v->type != kind::matrix) return 1;
  *rows = v->rows;
  *cols = v->columns;
  *data = v->real.data();
  return 0;
}

int GetRhsVarListFieldMatrixDouble(int k, const char *type, const char *field, int *rows, int *cols,
                                   double **data) {
  *rows = 0;
  *cols = 0;
  *data = nullptr;
  variable *v = input(k);
  if (v == nullptr || v->type != kind::typed_list || v->text.empty() || v->text[0] != type) return 1;
  // The second bound skips field names that have no value.
  for (std::size_t i = 1; i < v->text.size() && i <= v->items.size(); ++i) {
    variable &item = v->items[i - 1];
    if (v->text[i] != field) continue;
    // The first field of that name decides; a later duplicate is not tried.
    if (item.type != kind::matrix) return 1;
    *rows = item.rows;
    *cols = item.columns;
    *data = item.real.data();
    return 0;
  }
  return 1;
}

int getrhsvar_(int *k, char *type, int *rows, int *cols, void *data, unsigned long type_len) {
  variable *v = input(*k);
  bool letter_s = type_len == 1 && type[0] == 'S';
  if (v == nullptr || !letter_s || v->type != kind::string) {
    record_error(ERROR_CONVERSION, std::string(current_name()) + ": Wrong type for argument " +
                                       std::to_string(*k) + ": String expected.\n");
    // Zero means failure here, the reverse of the two matrix getters above.
    return 0;
  }
  std::vector<char *> view;
  for (std::string &s : v->text) view.push_back(&s[0]);
  // Growing the outer vector moves the inner ones but not their buffers, so arrays handed out
  // earlier in the call stay valid.
  host.string_views.push_back(std::move(view));
  *rows = v->rows;
  *cols = v->columns;
  *static_cast<char ***>(data) = host.string_views.back().data();
  return 1;
}

int iAllocMatrixOfDouble(int index, int rows, int cols, double **data) {
  *data = nullptr;
  // Results lie above the inputs; creating one over an input would destroy it.
  if (index <= com_.rhs || rows < 0 || cols < 0) return 1;
  // Widened before multiplying: 65536 x 65536 is 2^32, too large for an int.
  unsigned long long size = static_cast<unsigned long long>(rows) * static_cast<unsigned long long>(cols);
  if (size > host.capacity) return 1;
  // Creating a position again replaces its matrix, and pointers to the former storage become
  // invalid.
  variable &v = host.created[index];
  v = matrix(rows, cols, zeroed_storage(static_cast<std::size_t>(size)));
  *data = v.real.data();
  return 0;
}

int Scierror(int number, const char *format, ...) {
  va_list values;
  va_start(values, format);
  record_error(number, vformat(format, values));
  va_end(values);
  return 0;
}

void sciprint(const char *format, ...) {
  va_list values;
  va_start(values, format);
  // Text written outside a call reaches no call's console.
  if (host.current != nullptr) host.current->console += vformat(format, values);
  va_end(values);
}

char *gettext(const char *msgid) noexcept {
  auto found = host.catalogue.find(msgid);
  // An untranslated message comes back as the caller's own pointer, so the text must not be
  // written to.
  if (found == host.catalogue.end()) return const_cast<char *>(msgid);
  return &found->second[0];
}

void *MyHeapAlloc(size_t size, const char *file, int line) {
  // Logged before allocating, so a request that fails is recorded too.
  host.heap.push_back({size, file != nullptr ? file : "", line});
  return std::malloc(size);
}

}  // extern "C"
