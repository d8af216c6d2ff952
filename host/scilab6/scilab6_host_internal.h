// The Scilab 6 host layer: the host interface of the gateway, built on the
// Scilab 6 stack API. The registered Scilab functions enter it here.
#ifndef PTSEQ_HOST_SCILAB6_SCILAB6_HOST_INTERNAL_H
#define PTSEQ_HOST_SCILAB6_SCILAB6_HOST_INTERNAL_H

namespace ptseq_scilab6 {

// Runs gateway function `number` (1-based) for one Scilab call: fills the
// host data from Scilab's call context `context`, calls ptseqgateway_ and
// releases what the call borrowed from Scilab. Returns 0, as Scilab expects.
int run_call(int number, char *fname, void *context);

// Writes text to the Scilab console unchanged (not read as a format).
void console_write(const char *text);

}  // namespace ptseq_scilab6

#endif
