/* Marks the functions that libptseq exports; everything else is hidden. */
#ifndef PTSEQ_CORE_EXPORT_H
#define PTSEQ_CORE_EXPORT_H

#if defined(_WIN32)
#define PTSEQ_API __declspec(dllexport)
#else
#define PTSEQ_API __attribute__((visibility("default")))
#endif

#endif
