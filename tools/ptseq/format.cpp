#include "tools/ptseq/format.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <cstring>

namespace ptseq_tool {

namespace {

// The longest shortest-round-trip double fmt writes, "-2.2250738585072014e-308".
constexpr std::size_t DOUBLE_CHARS_MAX = 24;
constexpr std::size_t NPY_ALIGN = 64;

void text_rows(char separator, const double *points, std::uint64_t count, int dim,
               std::optional<std::uint64_t> replicate, std::string &out) {
  std::string prefix = replicate ? fmt::format("{}{}", *replicate, separator) : std::string();
  std::size_t start = out.size();
  std::size_t row_max = prefix.size() + static_cast<std::size_t>(dim) * (DOUBLE_CHARS_MAX + 1);
  out.resize(start + row_max * count);
  char *p = out.data() + start;
  for (std::uint64_t i = 0; i < count; i++) {
    std::memcpy(p, prefix.data(), prefix.size());
    p += prefix.size();
    const double *row = points + i * static_cast<std::uint64_t>(dim);
    for (int j = 0; j < dim; j++) {
      p = fmt::format_to(p, FMT_COMPILE("{}"), row[j]);
      *p++ = separator;
    }
    p[-1] = '\n';
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void little_endian(const double *points, std::uint64_t values, std::string &out) {
  std::size_t start = out.size();
  out.resize(start + values * sizeof(double));
  char *p = out.data() + start;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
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

bool ends_with(const std::string &s, const char *suffix) {
  std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

std::optional<format> format_from_name(const std::string &name) {
  if (name == "csv") return format::csv;
  if (name == "tsv") return format::tsv;
  if (name == "raw") return format::raw;
  if (name == "npy") return format::npy;
  return std::nullopt;
}

std::optional<format> format_from_path(const std::string &path) {
  if (ends_with(path, ".csv")) return format::csv;
  if (ends_with(path, ".tsv")) return format::tsv;
  if (ends_with(path, ".npy")) return format::npy;
  if (ends_with(path, ".bin") || ends_with(path, ".raw") || ends_with(path, ".f64")) return format::raw;
  return std::nullopt;
}

std::string format_header(format f, std::uint64_t points, int dim, std::uint64_t replicates) {
  if (f != format::npy) return {};
  // Version 1.0: magic, version, header length (little-endian 16 bits), then
  // a Python dict padded with blanks and ended by a newline so the data start
  // on a multiple of 64 bytes.
  std::string shape = replicates ? fmt::format("({}, {}, {})", replicates, points, dim)
                                 : fmt::format("({}, {})", points, dim);
  std::string dict = "{'descr': '<f8', 'fortran_order': False, 'shape': " + shape + ", }";
  std::size_t prelude = 10;
  std::size_t total = (prelude + dict.size() + 1 + NPY_ALIGN - 1) / NPY_ALIGN * NPY_ALIGN;
  dict.append(total - prelude - dict.size() - 1, ' ');
  dict += '\n';
  std::string header("\x93NUMPY\x01\x00", 8);
  header += static_cast<char>(dict.size() & 0xff);
  header += static_cast<char>(dict.size() >> 8);
  return header + dict;
}

void format_points(format f, const double *points, std::uint64_t count, int dim,
                   std::optional<std::uint64_t> replicate, std::string &out) {
  switch (f) {
    case format::csv:
      return text_rows(',', points, count, dim, replicate, out);
    case format::tsv:
      return text_rows('\t', points, count, dim, replicate, out);
    case format::raw:
    case format::npy:
      return little_endian(points, count * static_cast<std::uint64_t>(dim), out);
  }
}

}  // namespace ptseq_tool
