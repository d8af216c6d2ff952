// Reading the tool's numeric arguments: counts and indices as plain integers,
// in scientific notation (1e6, 2.5e3) or as powers (2^20), and comma
// separated lists of them; every refusal names its option.
#ifndef PTSEQ_TOOLS_NUMBERS_HPP
#define PTSEQ_TOOLS_NUMBERS_HPP

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ptseq_tool {

// A bad command line: the message is one line that names the option.
class usage_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "OPTION: DETAIL" as a usage_error.
[[noreturn]] void refuse(const std::string &option, const std::string &detail);

// A library error's text as one line: its lines joined by a space, the
// indentation of detail lines dropped. A one-line text stays as it is.
std::string one_line(const std::string &text);

// A nonnegative integer written as 123, 1e6, 1e+06, 2.5e3, 1000000.0 (the
// value must be whole) or 2^20; refused when it is anything else or exceeds 2^64 - 1.
std::uint64_t parse_count(const std::string &text, const std::string &option);
// The same, at most limit.
std::uint64_t parse_count(const std::string &text, const std::string &option, std::uint64_t limit);
// A comma-separated list of such integers, each at most limit.
std::vector<std::uint64_t> parse_list(const std::string &text, const std::string &option,
                                      std::uint64_t limit = UINT64_MAX);

// A finite decimal number (0.5, -2, 1e-3, +4), blanks around it allowed:
// the double it reads as, correctly rounded. Nothing for anything else
// (inf, nan, 1.5x, an empty text).
std::optional<double> read_real(std::string_view text);
// A comma-separated list of finite numbers; refused naming option.
std::vector<double> parse_reals(const std::string &text, const std::string &option);

}  // namespace ptseq_tool

#endif
