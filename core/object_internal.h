// Helpers for the generator objects and their C handles: an object's error
// site names the pieces of its text, as the module's error sites do, and
// every handle function runs its body through one guard that turns
// exceptions into a status and a copied text.
#ifndef PTSEQ_CORE_OBJECT_INTERNAL_H
#define PTSEQ_CORE_OBJECT_INTERNAL_H

#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "core/object.hpp"
#include "core/report_internal.h"

namespace ptseq {

// Throws ptseq::error with the text made of the given pieces.
template <typename... Pieces>
[[noreturn]] void fail(const Pieces &...pieces) {
  throw error(compose(pieces...));
}

// Copies text into err[0 .. errlen - 1], cut and always zero-terminated;
// nothing when err is null or errlen is 0.
inline void copy_error_text(const std::string &text, char *err, std::size_t errlen) {
  if (err == nullptr || errlen == 0) return;
  std::size_t length = text.size() < errlen - 1 ? text.size() : errlen - 1;
  std::memcpy(err, text.data(), length);
  err[length] = '\0';
}

// What ptseq_last_error_parameter gives in this thread from now on.
void remember_error_parameter(const std::string &parameter) noexcept;

// Runs body() and returns PTSEQ_OK; a ptseq::error becomes its code (its
// parameter remembered for ptseq_last_error_parameter), any other
// std::exception PTSEQ_ERROR (with its text), std::bad_alloc
// PTSEQ_NO_MEMORY, and nothing escapes into C.
template <typename Body>
int handle_call(char *err, std::size_t errlen, Body body) noexcept {
  try {
    body();
    return PTSEQ_OK;
  } catch (const error &e) {
    copy_error_text(e.what(), err, errlen);
    remember_error_parameter(e.parameter());
    return static_cast<int>(e.code());
  } catch (const std::bad_alloc &) {
    copy_error_text("Not enough memory.\n", err, errlen);
    remember_error_parameter("");
    return PTSEQ_NO_MEMORY;
  } catch (const std::exception &e) {
    copy_error_text(e.what(), err, errlen);
    remember_error_parameter("");
    return PTSEQ_ERROR;
  } catch (...) {
    copy_error_text("Unknown error.\n", err, errlen);
    remember_error_parameter("");
    return PTSEQ_ERROR;
  }
}

// The error of a handle function called with a null handle.
[[noreturn]] inline void fail_null_handle(const char *function) {
  fail(function, ": the generator handle is null.\n");
}

}  // namespace ptseq

#endif
