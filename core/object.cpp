#include "core/object.hpp"

namespace ptseq {

// Defined here so that the type's identity (its vtable and type_info) is
// exported once, from libptseq, and callers catch it across libraries.
error::error(const std::string &text) : std::invalid_argument(text) {}
error::~error() = default;

}  // namespace ptseq
