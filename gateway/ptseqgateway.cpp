// The gateway table, the host's entry, and the link between the library's
// error channel and the host: "_ptseq_startup" installs two callbacks that
// turn library errors into host error 999 and library messages into
// console output.
#include "gateway/ptseqgateway.h"

#include "core/error.h"
#include "gateway/ptseqgateway_functions.h"
#include "gateway/validation_internal.h"
#include "host/host_interface.h"

namespace {

// One table entry: the function that runs it, the host function, its name.
struct gateway_entry {
  ptseq_gateway_runner runner;
  ptseq_gateway_function function;
  const char *name;
};

// Entry n - 1 is function number n; the host registers the names in this order.
#define PTSEQ_GATEWAY_ENTRY(name) {sci_gateway, sci_ptseq_##name, "_ptseq_" #name},
const gateway_entry gateway_table[] = {PTSEQ_GATEWAY_FUNCTIONS(PTSEQ_GATEWAY_ENTRY)};
#undef PTSEQ_GATEWAY_ENTRY
static_assert(sizeof gateway_table / sizeof gateway_table[0] == PTSEQ_GATEWAY_SIZE,
              "one table entry per host function");

// The toolbox's functions, entry n - 1 being number n of their entry.
#define PTSEQ_GATEWAY_TOOLBOX_ENTRY(name) {sci_gateway, sci_ptseq_##name, "ptseq_" #name},
const gateway_entry toolbox_table[] = {PTSEQ_GATEWAY_TOOLBOX_FUNCTIONS(PTSEQ_GATEWAY_TOOLBOX_ENTRY)};
#undef PTSEQ_GATEWAY_TOOLBOX_ENTRY
static_assert(sizeof toolbox_table / sizeof toolbox_table[0] == PTSEQ_GATEWAY_TOOLBOX_SIZE,
              "one table entry per toolbox function");

// Where and how the API context record is obtained from the host.
const char CONTEXT_SOURCE[] = "ptseqgateway";
constexpr int CONTEXT_LINE = 84;

// 1 after a startup that installed the callbacks, 0 when loaded and after a shutdown.
int started = 0;

// Library errors become host error 999 with the library's text.
void gateway_error_callback(const char *text) {
  Scierror(ptseq_gateway::ERROR_VALUE, gettext("Ptseq: Error at the library level:\n%s\n"), text);
}

// Library messages go to the console unchanged (never read as a format).
void gateway_message_callback(const char *text) { sciprint("%s", text); }

// Count checks shared by startup and shutdown: no input, at most one output.
int check_no_input(char *fname, unsigned long fname_len) {
  int zero = 0;
  int one = 1;
  if (!checkrhs_(fname, &zero, &zero, fname_len)) return 0;
  return checklhs_(fname, &zero, &one, fname_len);
}

// Runs entry com_.fin of table (size entries) for the host.
int run_entry(const gateway_entry *table, int size) {
  if (com_.rhs < 0) com_.rhs = 0;
  // Numbers outside the table run nothing.
  if (com_.fin < 1 || com_.fin > size) return 0;
  const gateway_entry &entry = table[com_.fin - 1];
  if (entry.runner == nullptr) return 0;
  if (pvApiCtx == nullptr) {
    pvApiCtx = static_cast<StrCtx *>(MyHeapAlloc(sizeof(StrCtx), CONTEXT_SOURCE, CONTEXT_LINE));
    if (pvApiCtx == nullptr) return 0;
  }
  pvApiCtx->pstName = const_cast<char *>(entry.name);
  entry.runner(const_cast<char *>(entry.name), entry.function);
  return 0;
}

}  // namespace

extern "C" {

int ptseqgateway_(void) { return run_entry(gateway_table, PTSEQ_GATEWAY_SIZE); }

int ptseqgateway_toolbox_(void) { return run_entry(toolbox_table, PTSEQ_GATEWAY_TOOLBOX_SIZE); }

int sci_ptseq_startup(char *fname, unsigned long fname_len) {
  if (!check_no_input(fname, fname_len)) return 0;
  if (started == 0) {
    ptseq_msgsetfunction(gateway_message_callback);
    ptseq_errorsetfunction(gateway_error_callback);
    started = 1;
  }
  return 0;
}

int sci_ptseq_shutdown(char *fname, unsigned long fname_len) {
  if (!check_no_input(fname, fname_len)) return 0;
  if (started == 1) started = 0;
  return 0;
}

}  // extern "C"
