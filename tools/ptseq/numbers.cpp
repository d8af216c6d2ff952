/*
 * Turns the text of numeric arguments into values and refuses what does not qualify with a
 * usage_error. parse_count chooses among three notations and judges form and range separately, so
 * each has its own message; its overload with a limit and parse_list build on it. Whole numbers
 * never pass through a double, so they stay exact up to 2^64 - 1. Reals take another path:
 * read_real returns nothing for bad text, and parse_reals makes a refusal of that.
 */
#include "tools/ptseq/numbers.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace ptseq_tool {

void refuse(const std::string &option, const std::string &detail) {
  throw usage_error(option + ": " + detail);
}

std::string one_line(const std::string &text) {
  std::string line;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::size_t begin = text.find_first_not_of(' ', from);
    // Blank lines drop out here: in a line of spaces the search stops at the newline, which is
    // end, or finds nothing and gives npos.
    if (begin < end) line += (line.empty() ? "" : " ") + text.substr(begin, end - begin);
    from = end + 1;
  }
  return line;
}

namespace {

// False for an empty text, which is how 2^ and an empty list entry come to be refused. The cast is
// needed because isdigit is undefined for negative char values.
bool all_digits(const std::string &s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Decimal digits to a value; false on overflow.
bool decimal(const std::string &digits, std::uint64_t &value) {
  value = 0;
  for (char c : digits) {
    std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, as unsigned arithmetic would wrap unnoticed. After
    // 1844674407370955161 a digit 5 still fits, giving 2^64 - 1, and a 6 does not.
    if (value > (UINT64_MAX - d) / 10) return false;
    value = value * 10 + d;
  }
  return true;
}

bool power(std::uint64_t base, std::uint64_t exponent, std::uint64_t &value) {
  value = 1;
  for (std::uint64_t i = 0; i < exponent; i++) {
    // Handled before the division below, which would divide by zero. 0^0 never enters the loop and
    // gives 1.
    if (base == 0) {
      value = 0;
      return true;
    }
    if (base != 1 && value > UINT64_MAX / base) return false;
    value *= base;
    // 1^n would otherwise run n rounds. A base of 2 or more overflows within 64 rounds, so the
    // loop is short for any exponent.
    if (base == 1) break;
  }
  return true;
}

// Mantissa digits with an optional fraction, times 10^exponent, as exact
// decimal digits; false when the value is not a whole number.
bool scientific(const std::string &mantissa, const std::string &exponent, std::string &digits) {
  std::string whole = mantissa, fraction;
  std::size_t point = mantissa.find('.');
  if (point != std::string::npos) {
    whole = mantissa.substr(0, point);
    fraction = mantissa.substr(point + 1);
    if (!fraction.empty() && !all_digits(fraction)) return false;
  }
  // At most four exponent digits keep stol in range and the zeros appended below to 9999.
  if (!all_digits(whole) || !all_digits(exponent) || exponent.size() > 4) return false;
  digits = whole + fraction;
  // 2.5e3 has digits 25 and shift 3 - 1 = 2, giving 2500.
  long shift = std::stol(exponent) - static_cast<long>(fraction.size());
  if (shift >= 0) return digits.append(static_cast<std::size_t>(shift), '0'), true;
  // 1000000.0 has shift -1, and its last digit, a 0, is cut; 2.55e1 would lose a 5 and is refused.
  // The cut is at most the fraction's length, so the subtraction below cannot wrap.
  std::size_t cut = static_cast<std::size_t>(-shift);
  if (digits.find_first_not_of('0', digits.size() - cut) != std::string::npos) return false;
  digits.resize(digits.size() - cut);
  if (digits.empty()) digits = "0";
  return true;
}

const char *const expected = "expected a nonnegative integer such as 1000, 1e6 or 2^20, got '";

}  // namespace

std::uint64_t parse_count(const std::string &text, const std::string &option) {
  std::uint64_t value = 0;
  std::size_t caret = text.find('^');
  std::size_t e = text.find_first_of("eE");
  bool valid = true, fits = true;
  // The caret is looked for first, so 2^1e3 counts as a power and is refused for its exponent.
  if (caret != std::string::npos) {
    std::string base = text.substr(0, caret), exponent = text.substr(caret + 1);
    std::uint64_t b = 0, x = 0;
    valid = all_digits(base) && all_digits(exponent);
    fits = valid && decimal(base, b) && decimal(exponent, x) && power(b, x, value);
  } else if (e != std::string::npos || text.find('.') != std::string::npos) {
    // 1e6, 1e+06 (as printf's %g writes it), 2.5e3, 1000000.0.
    std::string digits, exponent = e == std::string::npos ? "0" : text.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.erase(0, 1);
    valid = scientific(text.substr(0, e), exponent, digits);
    fits = valid && decimal(digits, value);
  } else {
    valid = all_digits(text);
    fits = valid && decimal(text, value);
  }
  // Form comes before range: malformed text leaves fits false too, and would be called too large.
  if (!valid) refuse(option, expected + text + "'");
  if (!fits) refuse(option, text + " is too large (at most 18446744073709551615)");
  return value;
}

std::uint64_t parse_count(const std::string &text, const std::string &option, std::uint64_t limit) {
  std::uint64_t value = parse_count(text, option);
  if (value > limit) refuse(option, text + " is too large (at most " + std::to_string(limit) + ")");
  return value;
}

std::vector<std::uint64_t> parse_list(const std::string &text, const std::string &option,
                                      std::uint64_t limit) {
  std::vector<std::uint64_t> values;
  std::size_t from = 0;
  while (true) {
    std::size_t comma = text.find(',', from);
    // At the last entry comma is npos, and npos - from still reaches the end of the text.
    values.push_back(parse_count(text.substr(from, comma - from), option, limit));
    if (comma == std::string::npos) return values;
    from = comma + 1;
  }
}

std::optional<double> read_real(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(" \t\r") + 1;
  const char *first = text.data() + begin, *last = text.data() + end;
  // from_chars takes no leading plus, so it is skipped here; +-1 keeps its plus and is refused.
  if (*first == '+' && last - first > 1 && first[1] != '-') first++;
  double value = 0.0;
  const auto [stop, problem] = std::from_chars(first, last, value);
  // from_chars stops at the x of 1.5x without an error, and reads inf and nan as numbers, so both
  // need their own test.
  if (problem != std::errc() || stop != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<double> parse_reals(const std::string &text, const std::string &option) {
  std::vector<double> values;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    const std::string entry =
        text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::optional<double> value = read_real(entry);
    if (!value)
      refuse(option, "expected finite numbers separated by commas, such as 0.5,-2,1e-3, got '" + entry + "'");
    values.push_back(*value);
    if (comma == std::string::npos) return values;
    from = comma + 1;
  }
}

}  // namespace ptseq_tool
