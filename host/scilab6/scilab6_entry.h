// The Scilab 6 entry of the ptseq gateway library.
#ifndef PTSEQ_HOST_SCILAB6_SCILAB6_ENTRY_H
#define PTSEQ_HOST_SCILAB6_SCILAB6_ENTRY_H

#include <wchar.h>

#include "host/host_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the host function `name` with Scilab; addinter calls it once per name. */
PTSEQ_HOST_API int ptseq_scilab6_entry(const wchar_t *name);

#ifdef __cplusplus
}
#endif

#endif
