// What the C++ generator objects share: the exception every constructor and
// method throws on bad input, and the two layouts of a bulk draw.
#ifndef PTSEQ_CORE_OBJECT_HPP
#define PTSEQ_CORE_OBJECT_HPP

#include <stdexcept>
#include <string>

#include "core/export.h"
#include "core/object.h"

namespace ptseq {

// Why a call was refused. The values are the C handles' statuses.
enum class errc {
  bad_parameter = PTSEQ_ERROR,        // a parameter or argument the generator cannot take
  no_memory = PTSEQ_NO_MEMORY,        // the call would need more memory than can be had
  out_of_range = PTSEQ_OUT_OF_RANGE,  // the draw or position would pass the last index
  file = PTSEQ_FILE_ERROR,            // a table file could not be read or written
};

// A refused parameter or call of an object. what() is one plain sentence in
// the user's terms; code() says why, and parameter() names the user's
// parameter or argument it is about ("" when none is to blame). Objects
// never use the process-wide error channel.
class PTSEQ_API error : public std::invalid_argument {
 public:
  explicit error(const std::string &text);
  error(errc code, const std::string &parameter, const std::string &text);
  error(const error &other);
  error &operator=(const error &other);
  ~error() override;

  errc code() const noexcept;
  const std::string &parameter() const noexcept;

 private:
  errc code_ = errc::bad_parameter;
  std::string parameter_;
};

// Point after point (row-major) or coordinate after coordinate (column-major).
enum class layout { rows = PTSEQ_ROWS, columns = PTSEQ_COLUMNS };

}  // namespace ptseq

#endif
