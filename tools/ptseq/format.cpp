/*
 * Turns blocks of doubles into the bytes of the output formats and maps format names and file
 * extensions to formats. format_points appends to a caller's string and keeps no state, so
 * separate threads can format separate blocks, each into its own string. Text goes through
 * text_rows, or fixed_rows where values have no bounded width; raw and npy share the same
 * little-endian data, and npy differs only by the header from format_header, which has to come
 * before the first block.
 */
#include "tools/ptseq/format.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace ptseq_tool {

namespace {

// The longest shortest-round-trip double fmt writes, "-2.2250738585072014e-308".
constexpr std::size_t DOUBLE_CHARS_MAX = 24;
// The header is padded to a multiple of this many bytes.
constexpr std::size_t NPY_ALIGN = 64;

// value with digits digits after the point, never rounded up to 1: the
// largest such decimal below 1 instead, as the points lie in [0, 1).
char *fixed(char *p, double value, int digits) {
  // The buffer must have room for the digits and the leading "0."; digits is at least 1 here, so
  // p[1] is the point.
  char *end = fmt::format_to(p, "{:.{}f}", value, digits);
  // A leading 1 from a value below 1 can only come from rounding: 0.9996 with 3 digits gives
  // "1.000", which becomes "0.999".
  if (*p != '1' || value >= 1.0) return end;
  *p = '0';
  for (char *q = p + 2; q < end; q++) *q = '9';
  return end;
}

// Transformed values with a fixed number of digits, of any size (1e300
// has 300 digits before the point): appended one after the other.
void fixed_rows(char separator, const double *points, std::uint64_t count, int dim, const std::string &prefix,
                std::string &out, int digits) {
  for (std::uint64_t i = 0; i < count; i++) {
    out += prefix;
    const double *row = points + i * static_cast<std::uint64_t>(dim);
    for (int j = 0; j < dim; j++)
      fmt::format_to(std::back_inserter(out), "{:.{}f}{}", row[j], digits, j + 1 < dim ? separator : '\n');
  }
}

// Reserves the longest possible size for the block, writes through a bare pointer and trims at the
// end, which spares a bounds check per value.
void text_rows(char separator, const double *points, std::uint64_t count, int dim,
               std::optional<std::uint64_t> replicate, std::string &out, int digits, bool unit_cube) {
  std::string prefix = replicate ? fmt::format("{}{}", *replicate, separator) : std::string();
  // Must come before the sizing below, whose bound does not hold for large values written with
  // fixed digits.
  if (digits > 0 && !unit_cube) return fixed_rows(separator, points, count, dim, prefix, out, digits);
  std::size_t start = out.size();
  // "0." and the digits, with one character to spare; from 22 digits on this exceeds the 24 of the
  // shortest form.
  const std::size_t value_max = std::max<std::size_t>(DOUBLE_CHARS_MAX, 3 + static_cast<std::size_t>(digits));
  // The extra 1 is the separator. With prefix "7," and 2 coordinates a row takes at most 2 + 2 *
  // 25 = 52 bytes.
  std::size_t row_max = prefix.size() + static_cast<std::size_t>(dim) * (value_max + 1);
  out.resize(start + row_max * count);
  char *p = out.data() + start;
  for (std::uint64_t i = 0; i < count; i++) {
    std::memcpy(p, prefix.data(), prefix.size());
    p += prefix.size();
    const double *row = points + i * static_cast<std::uint64_t>(dim);
    for (int j = 0; j < dim; j++) {
      // Fixed digits reach this line only for the unit cube, as fixed() expects.
      p = digits > 0 ? fixed(p, row[j], digits) : fmt::format_to(p, FMT_COMPILE("{}"), row[j]);
      *p++ = separator;
    }
    // The separator after the last value becomes the line's end.
    p[-1] = '\n';
  }
  // Drops the unused part of the reservation; what out held before start is untouched.
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void little_endian(const double *points, std::uint64_t values, std::string &out) {
  std::size_t start = out.size();
  out.resize(start + values * sizeof(double));
  char *p = out.data() + start;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  // On a big-endian machine the bytes of a value are reversed one by one.
  for (std::uint64_t i = 0; i < values; i++) {
    unsigned char bytes[sizeof(double)];
    std::memcpy(bytes, points + i, sizeof(double));
    for (std::size_t k = 0; k < sizeof(double); k++)
      p[i * sizeof(double) + k] = bytes[sizeof(double) - 1 - k];
  }
#else
  std::memcpy(p, points, values * sizeof(double));
#endif
}

// Floats rounded from the doubles; for the unit cube the largest float
// below 1 where the rounding would reach 1.
void little_endian_floats(const double *points, std::uint64_t values, std::string &out, bool unit_cube) {
  // Infinity makes the min below a no-op for transformed values.
  const float most = unit_cube ? std::nextafter(1.0f, 0.0f) : std::numeric_limits<float>::infinity();
  std::size_t start = out.size();
  out.resize(start + values * sizeof(float));
  char *p = out.data() + start;
  for (std::uint64_t i = 0; i < values; i++) {
    // 1 - 2^-30 rounds to 1.0f and is brought back to 1 - 2^-24, the largest float below 1.
    float v = std::min(static_cast<float>(points[i]), most);
    unsigned char bytes[sizeof(float)];
    std::memcpy(bytes, &v, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::reverse(bytes, bytes + sizeof v);
#endif
    std::memcpy(p + i * sizeof(float), bytes, sizeof v);
  }
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The extension of the file name in path, lower case, with its dot; empty
// when the name has none (a leading dot starts no extension).
std::string extension_of(const std::string &path) {
  // The directory part is cut first, so the dot in "run.1/points" starts no extension.
  const std::size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return lower(base.substr(dot));
}

}  // namespace

// Ignores case; the flag beside the format is true for 32-bit floats.
std::optional<named_format> format_from_name(const std::string &name) {
  const std::string n = lower(name);
  if (n == "csv") return named_format{format::csv, false};
  if (n == "tsv") return named_format{format::tsv, false};
  if (n == "npy") return named_format{format::npy, false};
  if (n == "raw" || n == "bin" || n == "f64") return named_format{format::raw, false};
  if (n == "raw32" || n == "f32") return named_format{format::raw, true};
  return std::nullopt;
}

std::optional<named_format> format_from_path(const std::string &path) {
  const std::string ext = extension_of(path);
  if (ext == ".raw") return named_format{format::raw, false};
  if (ext == ".txt") return named_format{format::csv, false};  // text, in the default format
  if (ext.empty()) return std::nullopt;
  // Drops the dot, so "points.F32" is looked up as "f32". A name ending in a bare dot looks up an
  // empty name and finds nothing.
  return format_from_name(ext.substr(1));
}

// format_from_path returns nothing both for no extension and for a strange one; this tells the two
// apart, so "-" and "points" are not unknown.
bool unknown_extension(const std::string &path) {
  return !extension_of(path).empty() && !format_from_path(path);
}

// With 2 dimensions and replicates, csv gives "replicate,x1,x2" and a newline; the column order
// matches text_rows.
std::string text_header(format f, int dim, bool replicate_column) {
  const char separator = f == format::tsv ? '\t' : ',';
  std::string line = replicate_column ? std::string("replicate") + separator : std::string();
  for (int j = 1; j <= dim; j++) line += fmt::format("x{}{}", j, j < dim ? std::string(1, separator) : "\n");
  return line;
}

// Empty for the other formats. replicates of 0 means none were asked for and gives a two-axis
// shape, while 1 still gives a leading axis.
std::string format_header(format f, std::uint64_t points, int dim, std::uint64_t replicates,
                          const value_style &style) {
  if (f != format::npy) return {};
  // Version 1.0: magic, version, header length (little-endian 16 bits), then
  // a Python dict padded with blanks and ended by a newline so the data start
  // on a multiple of 64 bytes.
  std::string shape = replicates ? fmt::format("({}, {}, {})", replicates, points, dim)
                                 : fmt::format("({}, {})", points, dim);
  std::string dict = std::string("{'descr': '") + (style.float32 ? "<f4" : "<f8") +
                     "', 'fortran_order': False, 'shape': " + shape + ", }";
  // 8 bytes of magic and version, then 2 of length.
  std::size_t prelude = 10;
  // Rounds up, counting the final newline: shape (10, 2) gives a dict of 60 characters, 71 bytes
  // in all, hence 128 with 57 blanks added.
  std::size_t total = (prelude + dict.size() + 1 + NPY_ALIGN - 1) / NPY_ALIGN * NPY_ALIGN;
  dict.append(total - prelude - dict.size() - 1, ' ');
  dict += '\n';
  // The length is given because the literal contains a zero byte, at which the string would
  // otherwise end.
  std::string header("\x93NUMPY\x01\x00", 8);
  header += static_cast<char>(dict.size() & 0xff);
  header += static_cast<char>(dict.size() >> 8);
  return header + dict;
}

// Appends to out without clearing it. Only text rows carry the replicate number; in raw and npy
// the order of the blocks conveys it.
void format_points(format f, const double *points, std::uint64_t count, int dim,
                   std::optional<std::uint64_t> replicate, std::string &out, const value_style &style) {
  switch (f) {
    case format::csv:
      return text_rows(',', points, count, dim, replicate, out, style.digits, style.unit_cube);
    case format::tsv:
      return text_rows('\t', points, count, dim, replicate, out, style.digits, style.unit_cube);
    case format::raw:
    case format::npy:
      if (style.float32)
        return little_endian_floats(points, count * static_cast<std::uint64_t>(dim), out, style.unit_cube);
      return little_endian(points, count * static_cast<std::uint64_t>(dim), out);
  }
}

}  // namespace ptseq_tool
