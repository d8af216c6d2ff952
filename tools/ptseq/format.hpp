// The output formats: text with the shortest decimal that reads back as the
// same double (CSV, TSV), raw little-endian float64, and NumPy's .npy.
#ifndef PTSEQ_TOOLS_FORMAT_HPP
#define PTSEQ_TOOLS_FORMAT_HPP

#include <cstdint>
#include <optional>
#include <string>

namespace ptseq_tool {

enum class format { csv, tsv, raw, npy };

// "csv", "tsv", "raw" or "npy"; nothing for any other name.
std::optional<format> format_from_name(const std::string &name);
// The format a file name's extension implies (.csv .tsv .npy .bin .raw .f64).
std::optional<format> format_from_path(const std::string &path);

// What comes before the points: the .npy header for points points of dim
// coordinates (replicates > 0: replicates blocks of them, a leading axis),
// nothing for the other formats.
std::string format_header(format f, std::uint64_t points, int dim, std::uint64_t replicates);

// Appends count points of dim coordinates (row after row) to out. Text rows
// start with the replicate number when replicate is given.
void format_points(format f, const double *points, std::uint64_t count, int dim,
                   std::optional<std::uint64_t> replicate, std::string &out);

}  // namespace ptseq_tool

#endif
