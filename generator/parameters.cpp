// Reading the parameters a front door gives: names checked against the
// kind's list, values read from their text by the parameter's type.
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/object_internal.h"
#include "generator/generator_model_internal.h"

namespace ptseq {

namespace {

// Holds the parameters of one generator as name and text pairs and converts a value only when a
// factory asks for it. The constructor settles the names, refusing unknown and repeated ones; the
// typed readers then look a name up through find, cut the text at commas and check each piece
// strictly. An absent name gives the fallback or an empty result, while malformed text throws an
// error that carries the parameter's name. The text functions at the end go the other way, for
// descriptions.
std::string names_of(const kind_info &kind) {
  std::string names;
  for (const parameter_info &p : kind.parameters) names += (names.empty() ? "" : ", ") + p.name;
  return names;
}

// Never returns, so callers may use the value after the check without an else branch.
[[noreturn]] void fail_value(const std::string &name, const char *what, const std::string &value) {
  throw error(errc::bad_parameter, name, compose(name, " must be ", what, " (got '", value, "')"));
}

// The comma-separated pieces of text, each without surrounding blanks;
// none for a text of blanks only.
std::vector<std::string> pieces_of(const std::string &text) {
  std::vector<std::string> pieces;
  if (text.find_first_not_of(" \t") == std::string::npos) return pieces;
  std::size_t start = 0;
  // Yields one piece more than there are commas: "2,,5" gives "2", "" and "5", and "2," ends with
  // an empty piece. Empty pieces are kept so that the number readers can refuse them.
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t first = piece.find_first_not_of(" \t");
    std::size_t last = piece.find_last_not_of(" \t");
    pieces.push_back(first == std::string::npos ? std::string() : piece.substr(first, last - first + 1));
    if (comma == std::string::npos) return pieces;
    start = comma + 1;
  }
}

// Decimal integers only: an optional sign, then digits.
bool plain_integer(const std::string &text) {
  // The index of the first digit: 1 after a sign, else 0. It equals the size for an empty text or
  // a lone sign, and both are refused.
  std::size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (digits == text.size()) return false;
  return text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The form is checked first because strtoll would skip leading blanks and stop quietly at the
// first other character, reading "12x" as 12.
long long to_long(const std::string &name, const std::string &text, const char *what) {
  if (!plain_integer(text)) fail_value(name, what, text);
  // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // refuse a good value.
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) fail_value(name, what, text);
  return value;
}

}  // namespace

parameter_values::parameter_values(const kind_info &kind, const parameter_list &given) {
  for (const parameter &p : given) {
    bool known = false;
    for (const parameter_info &info : kind.parameters) known = known || info.name == p.name;
    if (!known) {
      std::string names = names_of(kind);
      throw error(
          errc::bad_parameter, p.name,
          compose(kind.name, " has no parameter '", p.name, "'",
                  names.empty() ? std::string(" (it has none)") : " (its parameters are " + names + ")"));
    }
    // given_ holds only the parameters accepted so far, so a match here means an earlier one with
    // the same name.
    if (find(p.name) != nullptr) throw error(errc::bad_parameter, p.name, compose(p.name, " is given twice"));
    given_.push_back(p);
  }
}

// The pointer leads into given_ and lives no longer than this object. Null means not given, which
// differs from given with an empty text.
const std::string *parameter_values::find(const std::string &name) const {
  for (const parameter &p : given_)
    if (p.name == name) return &p.value;
  return nullptr;
}

bool parameter_values::given(const std::string &name) const { return find(name) != nullptr; }

long long parameter_values::integer(const std::string &name, long long fallback) const {
  const std::string *value = find(name);
  if (value == nullptr) return fallback;
  std::vector<std::string> pieces = pieces_of(*value);
  // Blank text has no pieces and "1,2" has two; both are errors, since the fallback is for an
  // absent name only.
  if (pieces.size() != 1) fail_value(name, "an integer", *value);
  return to_long(name, pieces[0], "an integer");
}

// Reads at full width first, so that 4294967298 is refused instead of being cut down to 2.
int parameter_values::int32(const std::string &name, int fallback) const {
  const long long value = integer(name, fallback);
  if (value < INT_MIN || value > INT_MAX)
    throw error(errc::bad_parameter, name, compose(name, " must be a 32-bit integer (got ", value, ")"));
  return static_cast<int>(value);
}

std::vector<int> parameter_values::integers(const std::string &name) const {
  std::vector<int> values;
  const std::string *value = find(name);
  if (value == nullptr) return values;
  for (const std::string &piece : pieces_of(*value)) {
    long long v = to_long(name, piece, "a list of integers separated by commas");
    // The position counts from 1: values holds the entries already read, so a bad third entry is
    // reported at position 3.
    if (v < -2147483647LL - 1 || v > 2147483647LL)
      throw error(errc::bad_parameter, name,
                  compose(name, " entries must be 32-bit integers (got ", piece, " at position ",
                          values.size() + 1, ")"));
    values.push_back(static_cast<int>(v));
  }
  return values;
}

// Covers the whole unsigned 64-bit range, whose upper half to_long would refuse, hence the
// separate parsing.
std::vector<std::uint64_t> parameter_values::indices(const std::string &name) const {
  std::vector<std::uint64_t> values;
  const std::string *value = find(name);
  if (value == nullptr) return values;
  for (const std::string &piece : pieces_of(*value)) {
    const char *what = "a list of nonnegative integers separated by commas";
    std::string digits = !piece.empty() && piece[0] == '+' ? piece.substr(1) : piece;
    // Tested before the conversion because strtoull accepts a minus sign and wraps, making -1 the
    // largest index.
    if (!digits.empty() && digits[0] == '-' && plain_integer(digits))
      throw error(errc::bad_parameter, name,
                  compose(name, " entries must be nonnegative (got ", piece, " at position ",
                          values.size() + 1, ")"));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
      fail_value(name, what, *value);
    errno = 0;
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
    if (errno == ERANGE)
      throw error(errc::bad_parameter, name,
                  compose(name, " entries must be at most 18446744073709551615 (got ", piece, " at position ",
                          values.size() + 1, ")"));
    values.push_back(v);
  }
  return values;
}

std::vector<double> parameter_values::decimals(const std::string &name) const {
  std::vector<double> values;
  const std::string *value = find(name);
  if (value == nullptr) return values;
  for (const std::string &piece : pieces_of(*value)) {
    // Decimal notation only (from_chars ignores the locale), finite values.
    std::string digits = !piece.empty() && piece[0] == '+' ? piece.substr(1) : piece;
    double v = 0.0;
    const char *end = digits.data() + digits.size();
    // from_chars takes no leading plus, which is why one was removed above.
    auto [stop, status] = std::from_chars(digits.data(), end, v, std::chars_format::general);
    // The stop test refuses trailing characters as in "1.5x"; the finite test refuses "inf" and
    // "nan", which from_chars reads without an error.
    if (digits.empty() || status != std::errc() || stop != end || !std::isfinite(v))
      throw error(errc::bad_parameter, name,
                  compose(name, " must be a list of decimal numbers separated by commas (got '", piece,
                          "' at position ", values.size() + 1, ")"));
    values.push_back(v);
  }
  return values;
}

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// double, so 0.1 becomes "0.1".
std::string decimal_text(double value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars adds no terminating null, so the end comes from result.ptr; 32 characters are enough
  // for any double in this form.
  return std::string(text, result.ptr);
}

// Returned as given, blanks included. An absent name and an empty value look the same here;
// given() tells them apart.
std::string parameter_values::text(const std::string &name) const {
  const std::string *value = find(name);
  return value == nullptr ? std::string() : *value;
}

std::string integer_text(long long value) { return std::to_string(value); }

}  // namespace ptseq
