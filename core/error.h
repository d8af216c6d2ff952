/* The error and message channel through which every library error and
 * message passes. Two process-wide slots hold the installed functions;
 * empty slots mean standard output and, for errors, the end of the process. */
#ifndef PTSEQ_CORE_ERROR_H
#define PTSEQ_CORE_ERROR_H

#include "core/export.h"

#ifdef __cplusplus
#include <string>
extern "C" {
#endif

/* A text function: receives one zero-terminated string. */
typedef void (*ptseq_textfunction)(const char *text);

/* Installs the error function (null empties the slot). */
PTSEQ_API void ptseq_errorsetfunction(ptseq_textfunction f);
/* Installs the message function (null empties the slot). */
PTSEQ_API void ptseq_msgsetfunction(ptseq_textfunction f);
/* Reports an error: the banner, then the text (null counts as empty). Returns
 * only when an error function is installed; otherwise the process exits with
 * status 1. */
PTSEQ_API void ptseq_error(const char *text);
/* Prints a message through the message function or standard output (null
 * counts as empty). */
PTSEQ_API void ptseq_message(const char *text);
/* Writes the current local date and time and a newline to standard output. */
PTSEQ_API void timestamp(void);
/* Returns a new 40-character buffer with the current local date and time;
 * the caller releases it with delete[]. */
PTSEQ_API char *timestring(void);

#ifdef __cplusplus
}

/* String-value forms: the text up to its first zero character. */
PTSEQ_API void ptseq_error(const std::string &text);
PTSEQ_API void ptseq_message(const std::string &text);
#endif

#endif
