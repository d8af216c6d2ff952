// Direction numbers of one's own: rows in memory or a file in Joe and Kuo's
// text format, checked as the build checks its own tables (consecutive
// dimensions, a polynomial of the stated degree, s initial values, each m_k
// odd and below 2^k), and kept in the layout of the 2008 table.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/report_internal.h"
#include "sobol/sobol.hpp"
#include "sobol/sobol_tables_internal.h"

namespace ptseq {

namespace {

// A copy of sobol_directions::degree_max for compose, which takes its
// arguments by reference: naming the member there would make unoptimised
// builds export it.
constexpr int DEGREE_MAX = sobol_directions::degree_max;

using row = sobol_directions::row;

const char *const PARAMETER = "directions";

[[noreturn]] void refuse(const std::string &where, const std::string &what) {
  throw error(errc::bad_parameter, PARAMETER, compose(where, ": ", what));
}

// The reason a row is bad, or "" when it is good.
std::string row_fault(const row &r) {
  if (r.degree < 1 || r.degree > sobol_directions::degree_max)
    return compose("the degree s = ", r.degree, " must be between 1 and ", DEGREE_MAX);
  const std::uint64_t a_bound = std::uint64_t{1} << (r.degree - 1);
  if (r.a >= a_bound)
    return compose("a = ", r.a, " is not a polynomial of degree ", r.degree, " (a must be below ", a_bound,
                   ")");
  if (r.m.size() != static_cast<std::size_t>(r.degree))
    return compose(r.degree, " initial values m_1 ... m_", r.degree, " expected, got ", r.m.size());
  for (std::size_t k = 1; k <= r.m.size(); k++) {
    const std::uint64_t bound = std::uint64_t{1} << k;
    const std::uint64_t m = r.m[k - 1];
    if (m % 2 == 0 || m >= bound) return compose("m_", k, " = ", m, " is not odd and below ", bound);
  }
  return "";
}

// Appends a good row in the 2008 layout: the polynomial code holds the
// leading and the constant coefficient around a.
void append(sobol_directions::data &rows, const row &r) {
  rows.polynomials.push_back(static_cast<std::uint32_t>((std::uint64_t{1} << r.degree) | (r.a << 1) | 1u));
  for (std::uint64_t m : r.m) rows.initial.push_back(static_cast<std::uint32_t>(m));
  rows.offsets.push_back(static_cast<std::uint32_t>(rows.initial.size()));
}

// The rows with dimension 1 alone: polynomial 1, the single value 1.
std::shared_ptr<sobol_directions::data> first_dimension(const std::string &source) {
  auto rows = std::make_shared<sobol_directions::data>();
  rows->source = source;
  rows->polynomials = {1};
  rows->offsets = {0, 1};
  rows->initial = {1};
  return rows;
}

// A nonnegative decimal integer of at most 64 bits, the whole of text.
bool parse_number(const std::string &text, std::uint64_t &value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return errno == 0;
}

// The fields of one line "d s a m_1 ... m_s", read into d and r; false when a
// field is no number (reason says which).
bool parse_line(const std::string &line, std::uint64_t &d, row &r, std::string &reason) {
  std::istringstream fields(line);
  std::vector<std::uint64_t> numbers;
  for (std::string field; fields >> field;) {
    std::uint64_t value = 0;
    if (!parse_number(field, value)) {
      reason = compose("\"", field, "\" is not a nonnegative integer");
      return false;
    }
    numbers.push_back(value);
  }
  if (numbers.size() < 3) {
    reason = "a line holds d s a m_1 ... m_s";
    return false;
  }
  d = numbers[0];
  if (numbers[1] > static_cast<std::uint64_t>(sobol_directions::degree_max)) {
    reason = compose("the degree s = ", numbers[1], " must be between 1 and ", DEGREE_MAX);
    return false;
  }
  r.degree = static_cast<int>(numbers[1]);
  r.a = numbers[2];
  r.m.assign(numbers.begin() + 3, numbers.end());
  return true;
}

bool blank(const std::string &line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

sobol_directions::sobol_directions(const std::vector<row> &rows) {
  if (rows.size() + 1 > static_cast<std::size_t>(dim_limit))
    throw error(
        errc::bad_parameter, PARAMETER,
        compose("direction numbers hold at most ", dim_limit, " dimensions (got ", rows.size() + 1, ")"));
  std::shared_ptr<data> own = first_dimension("");
  for (std::size_t i = 0; i < rows.size(); i++) {
    const std::string fault = row_fault(rows[i]);
    if (!fault.empty()) refuse(compose("direction numbers of dimension ", i + 2, " (row ", i, ")"), fault);
    append(*own, rows[i]);
  }
  data_ = std::move(own);
}

sobol_directions sobol_directions::read(const std::string &path) {
  std::ifstream file(path);
  std::string line;
  if (!file.is_open() || !std::getline(file, line))
    throw error(errc::file, PARAMETER, compose("cannot read the direction-number file ", path));
  std::shared_ptr<data> own = first_dimension(path);
  for (std::uint64_t number = 2; std::getline(file, line); number++) {
    if (blank(line)) continue;
    const std::string where = compose(path, ", line ", number);
    const std::uint64_t expected = own->polynomials.size() + 1;
    if (expected > static_cast<std::uint64_t>(dim_limit))
      refuse(where, compose("direction numbers hold at most ", dim_limit, " dimensions"));
    std::uint64_t d = 0;
    row r;
    std::string reason;
    if (!parse_line(line, d, r, reason)) refuse(where, reason);
    if (d != expected) refuse(where, compose("dimension ", d, " where ", expected, " was expected"));
    const std::string fault = row_fault(r);
    if (!fault.empty()) refuse(where, fault);
    append(*own, r);
  }
  if (file.bad()) throw error(errc::file, PARAMETER, compose("cannot read the direction-number file ", path));
  if (own->polynomials.size() == 1)
    refuse(path, "no direction numbers after the header line (dimension 2 on)");
  sobol_directions directions({});
  directions.data_ = std::move(own);
  return directions;
}

int sobol_directions::dim_max() const { return static_cast<int>(data_->polynomials.size()); }

const std::string &sobol_directions::source() const { return data_->source; }

const std::shared_ptr<const sobol_directions::data> &sobol_directions::rows() const { return data_; }

}  // namespace ptseq
