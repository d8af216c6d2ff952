/* ptseqgateway: the Scilab gateway of libptseq. The host calls the entry
 * with a function number in its common block; the entry runs the host
 * functions of gateway/ptseqgateway_functions.h, numbered from 1 in the
 * order listed there. */
#ifndef PTSEQ_GATEWAY_PTSEQGATEWAY_H
#define PTSEQ_GATEWAY_PTSEQGATEWAY_H

#if defined(_WIN32)
#define PTSEQ_GATEWAY_API __declspec(dllexport)
#else
#define PTSEQ_GATEWAY_API __attribute__((visibility("default")))
#endif

#include "gateway/ptseqgateway_functions.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Number of host functions in the gateway table. */
#define PTSEQ_GATEWAY_COUNT_ONE(name) +1
#define PTSEQ_GATEWAY_SIZE (0 PTSEQ_GATEWAY_FUNCTIONS(PTSEQ_GATEWAY_COUNT_ONE))

/* Number of the toolbox's functions in their own table. */
#define PTSEQ_GATEWAY_TOOLBOX_SIZE (0 PTSEQ_GATEWAY_TOOLBOX_FUNCTIONS(PTSEQ_GATEWAY_COUNT_ONE))

/* The host's entry: runs table entry com_.fin through sci_gateway; returns 0. */
PTSEQ_GATEWAY_API int ptseqgateway_(void);

/* The same for the toolbox's functions: runs entry com_.fin of their table. */
PTSEQ_GATEWAY_API int ptseqgateway_toolbox_(void);

/* The host functions, numbered from 1 in the order of the list: each
 * receives its host-visible name and returns 0. */
#define PTSEQ_GATEWAY_DECLARE(name) \
  PTSEQ_GATEWAY_API int sci_ptseq_##name(char *fname, unsigned long fname_len);
PTSEQ_GATEWAY_FUNCTIONS(PTSEQ_GATEWAY_DECLARE)
PTSEQ_GATEWAY_TOOLBOX_FUNCTIONS(PTSEQ_GATEWAY_DECLARE)
#undef PTSEQ_GATEWAY_DECLARE

#ifdef __cplusplus
}
#endif

#endif
