// The Scilab 6 host layer: the host interface of the gateway, built on
// Scilab 6's C gateway API. The registered Scilab functions enter it here.
#ifndef PTSEQ_HOST_SCILAB6_SCILAB6_HOST_INTERNAL_H
#define PTSEQ_HOST_SCILAB6_SCILAB6_HOST_INTERNAL_H

extern "C" {
// clang-format off
#include "c_gateway_prototype.h"
// clang-format on
}

namespace ptseq_scilab6 {

// Runs function `number` (1-based) of the gateway entry `entry`, named `fname`, for one Scilab
// call with the arguments Scilab gives a C gateway: fills the host data from
// them, calls ptseqgateway_, hands back the result in out[0] and releases
// what the call made or read. Returns 0, or 1 after an error (Scilab then
// raises it).
int run_call(int (*entry)(void), int number, const char *fname, scilabEnv env, int nin, scilabVar *in,
             int nopt, int nout, scilabVar *out);

// Writes text to the Scilab console unchanged (not read as a format).
void console_write(const char *text);

}  // namespace ptseq_scilab6

#endif
