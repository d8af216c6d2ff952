// The output formats: text with the shortest decimal that reads back as the
// same double (CSV, TSV), raw little-endian float64, and NumPy's .npy.
// Values are those of the unit cube or, after a transform, any doubles.
#ifndef PTSEQ_TOOLS_FORMAT_HPP
#define PTSEQ_TOOLS_FORMAT_HPP

#include <cstdint>
#include <optional>
#include <string>

namespace ptseq_tool {

enum class format { csv, tsv, raw, npy };

// How values are written: binary values as float64 or float32; text with
// the shortest decimal that reads back as the same double, or with digits
// digits after the point.
struct value_style {
  bool float32 = false;
  int digits = 0;  // 0: the shortest round-trip decimal
  // Points of the unit cube, in [0, 1): a float or a fixed decimal is never
  // rounded up to 1. False for transformed values, written as rounded.
  bool unit_cube = true;
};

// A format and its value type named as -f takes it, in any case: csv, tsv,
// npy, raw (also bin, f64) and raw32 (also f32, float32 raw); nothing for
// any other name.
struct named_format {
  format kind;
  bool float32;
};
std::optional<named_format> format_from_name(const std::string &name);
// The format a file name's extension implies, in any case: .csv .tsv .npy
// .bin .raw .f64 .f32, and .txt as csv. Nothing for a name without an extension.
std::optional<named_format> format_from_path(const std::string &path);
// Whether the file name has an extension (.npz, .gz, ...) that names no
// format of ours.
bool unknown_extension(const std::string &path);

// What comes before the points: the .npy header for points points of dim
// coordinates (replicates > 0: replicates blocks of them, a leading axis),
// nothing for the other formats.
std::string format_header(format f, std::uint64_t points, int dim, std::uint64_t replicates,
                          const value_style &style = {});
// The header line of a text format, "x1,x2,..." led by "replicate" when
// replicates have a column.
std::string text_header(format f, int dim, bool replicate_column);

// Appends count points of dim coordinates (row after row) to out. Text rows
// start with the replicate number when replicate is given.
void format_points(format f, const double *points, std::uint64_t count, int dim,
                   std::optional<std::uint64_t> replicate, std::string &out, const value_style &style = {});

}  // namespace ptseq_tool

#endif
