/*
 * Loads a whole file or standard input into a string and turns it into a table of doubles stored
 * row after row. read_points settles the format, reads the bytes, hands them to the raw, .npy or
 * text parser, and then applies the checks common to all three: some points, a column count that
 * fits an int, and values in [0, 1]. The parsers work on string_views into that string, so it has
 * to outlive them. Failures to open or read are io_error, while bad contents go through
 * bad_contents as usage_error.
 */
#include "tools/ptseq/point_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "tools/ptseq/numbers.hpp"
#include "tools/ptseq/output.hpp"

namespace ptseq_tool {

namespace {

// A refusal of what a file holds: "NAME: DETAIL", or "NAME:LINE: DETAIL".
[[noreturn]] void bad_contents(const std::string &name, const std::string &detail, std::uint64_t line = 0) {
  throw usage_error(line ? fmt::format("{}:{}: {}", name, line, detail) : name + ": " + detail);
}

// Splits a line into views of it, valid as long as its text. One comma anywhere makes commas the
// sole separator, and empty fields are kept: "1,,2" gives three fields and "1," two. Without a
// comma, runs of blanks and tabs count as one separator and no field is empty.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  if (line.find(',') != std::string_view::npos) {
    std::size_t from = 0;
    while (true) {
      const std::size_t comma = line.find(',', from);
      fields.push_back(
          line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
      if (comma == std::string_view::npos) return fields;
      from = comma + 1;
    }
  }
  std::size_t from = line.find_first_not_of(" \t\r");
  while (from != std::string_view::npos) {
    // The last field has no blank after it, so npos is brought down to the line's length; the next
    // search from there finds nothing and ends the loop.
    const std::size_t end = std::min(line.find_first_of(" \t\r", from), line.size());
    fields.push_back(line.substr(from, end - from));
    from = line.find_first_not_of(" \t\r", end);
  }
  return fields;
}

// A column name (x1, replicate): a word, not a number nor inf or nan.
bool column_name(std::string_view field) {
  const std::size_t begin = field.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(field[begin])))
    return false;
  std::string word;
  for (char c : field.substr(begin, 3))
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Just the first three letters are compared, in lower case, so INF, Infinity and NaN are all
  // left to be judged as values.
  return word != "inf" && word != "nan";
}

bool names_only(const std::vector<std::string_view> &fields) {
  for (std::string_view f : fields)
    if (!column_name(f)) return false;
  return true;
}

// The points of a table, checked to lie in [0, 1].
void check_unit_cube(const table &points, const std::string &name) {
  for (std::uint64_t i = 0; i < points.rows; i++)
    for (std::size_t j = 0; j < points.columns; j++) {
      const double v = points.values[i * points.columns + j];
      // Written as a negated range so that NaN, which raw and .npy data can hold, fails it too; v
      // < 0.0 || v > 1.0 would let NaN through.
      if (!(v >= 0.0 && v <= 1.0))
        bad_contents(name,
                     fmt::format("point {}, coordinate {} is {}: points lie in [0, 1]", i + 1, j + 1, v));
    }
}

void reverse_bytes(char *value, std::size_t size) {
  for (std::size_t k = 0; k < size / 2; k++) std::swap(value[k], value[size - 1 - k]);
}

// count little-endian values of width bytes (8: float64, 4: float32).
std::vector<double> little_endian_values(std::string_view data, std::size_t width) {
  // A partial value at the end would be dropped silently, so both callers check the byte count
  // before they call.
  const std::size_t count = data.size() / width;
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; i++) {
    char bytes[sizeof(double)];
    // Copied out byte by byte because a value inside the string need not be aligned for a double
    // or a float.
    std::memcpy(bytes, data.data() + i * width, width);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // The data are little-endian, so a big-endian host alone has to swap; elsewhere the cast to
    // void just keeps the helper from being reported as unused.
    reverse_bytes(bytes, width);
#else
    (void)reverse_bytes;
#endif
    if (width == sizeof(double)) {
      std::memcpy(&values[i], bytes, sizeof(double));
    } else {
      float f = 0.0f;
      std::memcpy(&f, bytes, sizeof f);
      values[i] = f;
    }
  }
  return values;
}

table raw_points(const std::string &bytes, const std::string &name, bool float32, int dim) {
  // Has to come before the remainder below, where a dim of 0 would make point_bytes 0 and divide
  // by zero. For dim 3 in float64 a point takes 24 bytes, so 240 bytes are 10 points and 250 are
  // refused.
  if (dim < 1) refuse("-d", "raw data hold no dimension: give -d D, the coordinates of a point");
  const std::size_t width = float32 ? 4 : 8, point_bytes = width * static_cast<std::size_t>(dim);
  if (bytes.size() % point_bytes != 0)
    bad_contents(name, fmt::format("{} bytes are not a whole number of points of {} {} values", bytes.size(),
                                   dim, float32 ? "float32" : "float64"));
  table points;
  points.values = little_endian_values(bytes, width);
  points.columns = static_cast<std::size_t>(dim);
  points.rows = bytes.size() / point_bytes;
  return points;
}

// The text after key in a .npy header dict, blanks skipped.
std::string_view npy_entry(std::string_view header, std::string_view key, const std::string &name) {
  // The key includes its quotes, as in 'shape'. The result runs on to the end of the header, so
  // callers look only at how it begins or cut it themselves.
  const std::size_t at = header.find(key);
  if (at == std::string_view::npos) bad_contents(name, fmt::format("the .npy header has no {}", key));
  std::string_view rest = header.substr(at + key.size());
  return rest.substr(std::min(rest.find_first_not_of(" :"), rest.size()));
}

std::vector<std::uint64_t> npy_shape(std::string_view header, const std::string &name) {
  std::string_view shape = npy_entry(header, "'shape'", name);
  const std::size_t close = shape.find(')');
  if (shape.empty() || shape[0] != '(' || close == std::string_view::npos)
    bad_contents(name, "the .npy header's shape is not a tuple");
  std::vector<std::uint64_t> sizes;
  // The text "(100, 3), }" yields the fields "100" and " 3", and so the sizes 100 and 3. "(100,)"
  // yields "100" and an empty field, which is skipped, and "()" yields no sizes, which npy_points
  // refuses.
  for (std::string_view field : fields_of(shape.substr(1, close - 1))) {
    const std::size_t begin = field.find_first_not_of(' ');
    if (begin == std::string_view::npos) continue;  // after the comma of (n,)
    sizes.push_back(parse_count(std::string(field.substr(begin, field.find_last_not_of(' ') + 1 - begin)),
                                name + ": the .npy shape"));
  }
  return sizes;
}

// A .npy file (versions 1 to 3) of float64 or float32 values: shape (n, d)
// in either order, or (n,) for points of one coordinate.
table npy_points(const std::string &bytes, const std::string &name) {
  if (bytes.size() < 10 || bytes.compare(0, 6, "\x93NUMPY") != 0)
    bad_contents(name, "not a .npy file (no \\x93NUMPY at its start)");
  const int version = static_cast<unsigned char>(bytes[6]);
  if (version < 1 || version > 3) bad_contents(name, fmt::format(".npy version {} is not known", version));
  // Version 1 stores the header length in two bytes, at 8 and 9; later versions use four, at 8 to
  // 11.
  const std::size_t prelude = version == 1 ? 10 : 12;
  std::size_t length = 0;
  // Reads the length from its highest byte down, little-endian: bytes 118 and 1 give 1 * 256 + 118
  // = 374. The bound on k matters for a file of 10 or 11 bytes claiming version 2; it stops the
  // loop, and the size test below then refuses the file.
  for (std::size_t k = prelude - 1; k >= 8 && k < bytes.size(); k--)
    length = length * 256 + static_cast<unsigned char>(bytes[k]);
  if (bytes.size() < prelude || bytes.size() - prelude < length)
    bad_contents(name, "the .npy header is cut short");
  const std::string_view header(bytes.data() + prelude, length);
  const std::string_view descr = npy_entry(header, "'descr'", name);
  // rfind with position 0 tests for a prefix. Big-endian data, '>f8', match neither and are
  // refused.
  const bool f8 = descr.rfind("'<f8'", 0) == 0, f4 = descr.rfind("'<f4'", 0) == 0;
  if (!f8 && !f4)
    bad_contents(name, fmt::format("the .npy values are {}: float64 or float32 ('<f8', '<f4') are read",
                                   descr.substr(0, descr.find_first_of(",}"))));
  const bool fortran = npy_entry(header, "'fortran_order'", name).rfind("True", 0) == 0;
  const std::vector<std::uint64_t> shape = npy_shape(header, name);
  if (shape.empty() || shape.size() > 2)
    bad_contents(name,
                 fmt::format("an array of {} dimensions: the points are an (N, D) array", shape.size()));
  table points;
  points.rows = shape[0];
  points.columns = shape.size() == 2 ? static_cast<std::size_t>(shape[1]) : 1;
  const std::string_view data(bytes.data() + prelude + length, bytes.size() - prelude - length);
  const std::size_t width = f8 ? 8 : 4;
  // Dividing instead of multiplying keeps huge sizes in the header from overflowing. Once this
  // passes, rows * columns * width is at most data.size(), so the product below is exact.
  if (points.columns != 0 && points.rows > data.size() / width / points.columns)
    bad_contents(name, fmt::format("{} bytes of data for {} x {} values: the file is cut short", data.size(),
                                   points.rows, points.columns));
  const std::uint64_t size = points.rows * points.columns * width;
  if (data.size() != size)
    bad_contents(
        name, fmt::format("{} bytes of data for {} x {} values", data.size(), points.rows, points.columns));
  std::vector<double> values = little_endian_values(data, width);
  if (!fortran) {
    points.values = std::move(values);
    return points;
  }
  points.values.resize(values.size());  // column after column to row after row
  // In a 3 x 2 array stored by columns, the first coordinate of the second point is at index 0 * 3
  // + 1 = 1 and moves to 1 * 2 + 0 = 2.
  for (std::uint64_t i = 0; i < points.rows; i++)
    for (std::size_t j = 0; j < points.columns; j++)
      points.values[i * points.columns + j] = values[j * points.rows + i];
  return points;
}

}  // namespace

std::string shown_name(const std::string &path) { return path == "-" ? "standard input" : path; }

std::string read_file(const std::string &path, const std::string &option) {
  const std::string prefix = option.empty() ? "" : option + ": ";
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw io_error(prefix + "cannot open '" + path + "': " + std::strerror(errno));
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved first, because close may change errno before the message is made.
      const int cause = errno;
      if (fd != STDIN_FILENO) close(fd);
      throw io_error(prefix + "cannot read " + (path == "-" ? "standard input" : "'" + path + "'") + ": " +
                     std::strerror(cause));
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  if (fd != STDIN_FILENO) close(fd);
  return bytes;
}

// With columns 0 the first data row sets the width; otherwise every row must have the given one.
table read_table(const std::string &text, const std::string &name, std::size_t columns) {
  table rows;
  rows.columns = columns;
  std::uint64_t line_number = 0, first_line = 0;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const std::string_view line(text.data() + from, end - from);
    from = end + 1;
    // Skipped lines count too, so messages give the line's place in the file.
    line_number++;
    const std::size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos || line[begin] == '#') continue;
    const std::vector<std::string_view> fields = fields_of(line);
    // One line of names is accepted, before any data; setting first_line makes a second one fail
    // as values. The test on rows is needed when columns is given, since data rows then leave
    // first_line at 0.
    if (first_line == 0 && rows.rows == 0 && names_only(fields)) {
      first_line = line_number;
      continue;
    }
    if (rows.columns == 0) {
      rows.columns = fields.size();
      first_line = line_number;
    } else if (fields.size() != rows.columns) {
      bad_contents(
          name,
          columns ? fmt::format("{} values where -d asks for {}", fields.size(), columns)
                  : fmt::format("{} values where line {} has {}", fields.size(), first_line, rows.columns),
          line_number);
    }
    for (std::string_view field : fields) {
      const std::optional<double> value = read_real(field);
      if (!value) bad_contents(name, fmt::format("'{}' is not a finite number", field), line_number);
      rows.values.push_back(*value);
    }
    rows.rows++;
  }
  return rows;
}

table read_points(const std::string &path, std::optional<named_format> f, int dim) {
  const std::string name = shown_name(path);
  if (!f && path != "-") {
    if (unknown_extension(path))
      refuse("-f", "'" + path +
                       "' has an extension of no format ptseq reads (.csv .tsv .txt .npy .bin .raw "
                       ".f64 .f32): give -f FORMAT to read it");
    f = format_from_path(path);
  }
  // CSV is the fallback when neither the caller nor the path gives a format, as for standard
  // input.
  const named_format as = f.value_or(named_format{format::csv, false});
  const std::string bytes = read_file(path, "");
  table points;
  if (as.kind == format::raw) {
    points = raw_points(bytes, name, as.float32, dim);
  } else if (as.kind == format::npy) {
    points = npy_points(bytes, name);
    if (dim > 0 && points.columns != static_cast<std::size_t>(dim))
      bad_contents(name, fmt::format("points of {} coordinates where -d asks for {}", points.columns, dim));
  } else {
    points = read_table(bytes, name, static_cast<std::size_t>(dim));
  }
  // Catches what the parsers let pass: an empty file, a table with just a header, or an .npy shape
  // with a zero in it.
  if (points.rows == 0 || points.columns == 0) bad_contents(name, "no points");
  if (points.columns > static_cast<std::size_t>(INT_MAX))
    bad_contents(name, fmt::format("points of {} coordinates: at most {}", points.columns, INT_MAX));
  check_unit_cube(points, name);
  return points;
}

}  // namespace ptseq_tool
