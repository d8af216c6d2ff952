// Reading numbers back: a file or standard input whole, a table of text
// rows (CSV, TSV or blank-separated), and the points of a file in any
// format the tool writes (CSV, TSV, raw float64 or float32, .npy).
#ifndef PTSEQ_TOOLS_POINT_FILE_HPP
#define PTSEQ_TOOLS_POINT_FILE_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/ptseq/format.hpp"

namespace ptseq_tool {

// n rows of columns values, row after row.
struct table {
  std::vector<double> values;
  std::uint64_t rows = 0;
  std::size_t columns = 0;
};

// The bytes of path, "-" for standard input. Throws io_error naming option
// when it cannot be read (no such file, no permission, a directory).
std::string read_file(const std::string &path, const std::string &option);

// The name of path in messages: "standard input" for "-".
std::string shown_name(const std::string &path);

// Text rows of numbers, separated by commas or else by tabs and blanks;
// blank lines and lines starting with # are left out, and so is a first
// line of column names (x1,x2,..., as --header writes). Throws usage_error
// "NAME:LINE: ..." for a value that is not a finite number or a row whose
// length is not that of the first (or columns, when given).
table read_table(const std::string &text, const std::string &name, std::size_t columns = 0);

// The points of the file at path (format f, or from the extension, or
// csv): columns must equal dim when dim > 0, and raw data need it. Throws
// io_error when the file cannot be read and usage_error, naming the file,
// for contents that are not points of [0, 1]^d: no points, ragged rows, a
// value outside [0, 1], a truncated or unsupported .npy file.
table read_points(const std::string &path, std::optional<named_format> f, int dim);

}  // namespace ptseq_tool

#endif
