// What the C++ generator objects share: the exception every constructor and
// method throws on bad input, and the two layouts of a bulk draw.
#ifndef PTSEQ_CORE_OBJECT_HPP
#define PTSEQ_CORE_OBJECT_HPP

#include <stdexcept>
#include <string>

#include "core/export.h"
#include "core/object.h"

namespace ptseq {

// A refused parameter or call of an object; what() is the same text the
// process-wide function would report for the same cause. Objects never use
// the process-wide error channel.
class PTSEQ_API error : public std::invalid_argument {
 public:
  explicit error(const std::string &text);
  ~error() override;
};

// Point after point (row-major) or coordinate after coordinate (column-major).
enum class layout { rows = PTSEQ_ROWS, columns = PTSEQ_COLUMNS };

}  // namespace ptseq

#endif
