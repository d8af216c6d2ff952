#include "core/object.hpp"

#include <string>

#include "core/object.h"
#include "core/object_internal.h"

namespace ptseq {

// Defined here so that the type's identity (its vtable and type_info) is
// exported once, from libptseq, and callers catch it across libraries.
error::error(const std::string &text) : std::invalid_argument(text) {}
error::error(errc code, const std::string &parameter, const std::string &text)
    : std::invalid_argument(text), code_(code), parameter_(parameter) {}
error::error(const error &other) = default;
error &error::operator=(const error &other) = default;
error::~error() = default;

errc error::code() const noexcept { return code_; }
const std::string &error::parameter() const noexcept { return parameter_; }

namespace {
thread_local std::string last_error_parameter;
}

void remember_error_parameter(const std::string &parameter) noexcept {
  try {
    last_error_parameter = parameter;
  } catch (...) {
    last_error_parameter.clear();
  }
}

}  // namespace ptseq

extern "C" const char *ptseq_last_error_parameter(void) { return ptseq::last_error_parameter.c_str(); }

namespace ptseq {}  // namespace ptseq
