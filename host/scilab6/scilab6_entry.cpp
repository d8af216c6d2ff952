// The Scilab 6 entry: addinter(library, "ptseq_scilab6_entry", names) calls
// it once per name, and it registers that name as a Scilab function that runs
// the gateway function of the same place in the gateway's tables.
#include "host/scilab6/scilab6_entry.h"

#include <array>
#include <cwchar>
#include <string>
#include <utility>

#include "gateway/ptseqgateway.h"
#include "gateway/ptseqgateway_functions.h"
#include "host/scilab6/scilab6_host_internal.h"

extern "C" {
// The gateway prototypes first: addfunction.h uses them without including them.
// clang-format off
#include "c_gateway_prototype.h"
#include "addfunction.h"
// clang-format on
}

namespace {

// The host-visible names, in table order: the gateway table's (a name's
// place, from 1, is its function number), then the toolbox functions' table.
// The narrow names are what the gateway functions receive.
#define PTSEQ_SCILAB6_NAME(name) L"_ptseq_" #name,
#define PTSEQ_SCILAB6_TOOLBOX_NAME(name) L"ptseq_" #name,
constexpr const wchar_t *FUNCTION_NAMES[] = {PTSEQ_GATEWAY_FUNCTIONS(PTSEQ_SCILAB6_NAME)
                                                 PTSEQ_GATEWAY_TOOLBOX_FUNCTIONS(PTSEQ_SCILAB6_TOOLBOX_NAME)};
#undef PTSEQ_SCILAB6_NAME
#undef PTSEQ_SCILAB6_TOOLBOX_NAME
#define PTSEQ_SCILAB6_NAME(name) "_ptseq_" #name,
#define PTSEQ_SCILAB6_TOOLBOX_NAME(name) "ptseq_" #name,
constexpr const char *NARROW_NAMES[] = {PTSEQ_GATEWAY_FUNCTIONS(PTSEQ_SCILAB6_NAME)
                                            PTSEQ_GATEWAY_TOOLBOX_FUNCTIONS(PTSEQ_SCILAB6_TOOLBOX_NAME)};
#undef PTSEQ_SCILAB6_NAME
#undef PTSEQ_SCILAB6_TOOLBOX_NAME
constexpr int FUNCTION_COUNT = sizeof FUNCTION_NAMES / sizeof FUNCTION_NAMES[0];
static_assert(FUNCTION_COUNT == PTSEQ_GATEWAY_SIZE + PTSEQ_GATEWAY_TOOLBOX_SIZE,
              "one registered name per gateway function");

const wchar_t *const MODULE_NAME = L"ptseq";

// The Scilab function registered for name N (from 1): a gateway function, or
// a toolbox function past the gateway table.
template <int N>
int run_function(scilabEnv env, int nin, scilabVar *in, int nopt, scilabOpt, int nout, scilabVar *out) {
  if (N <= PTSEQ_GATEWAY_SIZE)
    return ptseq_scilab6::run_call(ptseqgateway_, N, NARROW_NAMES[N - 1], env, nin, in, nopt, nout, out);
  return ptseq_scilab6::run_call(ptseqgateway_toolbox_, N - PTSEQ_GATEWAY_SIZE, NARROW_NAMES[N - 1], env, nin,
                                 in, nopt, nout, out);
}

template <int... I>
constexpr std::array<GW_C_FUNC, sizeof...(I)> make_functions(std::integer_sequence<int, I...>) {
  return {{&run_function<I + 1>...}};
}

constexpr auto FUNCTIONS = make_functions(std::make_integer_sequence<int, FUNCTION_COUNT>());

}  // namespace

extern "C" int ptseq_scilab6_entry(const wchar_t *name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < FUNCTION_COUNT; ++i) {
    if (std::wcscmp(name, FUNCTION_NAMES[i]) == 0) {
      addCFunction(name, FUNCTIONS[i], MODULE_NAME);
      return 1;
    }
  }
  std::string text = "ptseq: unknown function name ";
  for (const wchar_t *c = name; *c != L'\0'; ++c) text += (*c < 128) ? static_cast<char>(*c) : '?';
  text += ", not registered.\n";
  ptseq_scilab6::console_write(text.c_str());
  return 0;
}
