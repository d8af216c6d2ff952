// Reading the objects' host arguments: counts, rows of strings, the kind and
// the parameters by name, checked against the library's registry.
#include <cmath>
#include <cstring>

#include "gateway/objects_internal.h"
#include "gateway/validation_internal.h"

namespace ptseq_gateway {

namespace {

// Above this a double skips integers: 2^53 + 1 rounds to 2^53, so a larger count must come as a
// string of digits.
constexpr double EXACT_MAX = 9007199254740992.0;  // 2^53
constexpr std::uint64_t COUNT_MAX = 18446744073709551615ULL;

// The parameters every kind takes, handled here rather than by the kind.
const char *const GENERIC_NAMES[] = {"index", "seed"};

// The names kind takes, the kind's own first, separated by ", ".
std::string names_of(const std::string &kind) {
  std::string names;
  // The library's null after the last parameter ends the loop. Each name brings its own separator,
  // so the generic names can follow directly.
  for (std::size_t i = 0; const char *p = ptseq_kind_parameter(kind.c_str(), i); ++i)
    names += p + std::string(", ");
  return names + GENERIC_NAMES[0] + ", " + GENERIC_NAMES[1];
}

bool is_generic(const std::string &name) { return name == GENERIC_NAMES[0] || name == GENERIC_NAMES[1]; }

bool is_known(const std::string &kind, const std::string &name) {
  for (std::size_t i = 0; const char *p = ptseq_kind_parameter(kind.c_str(), i); ++i)
    if (name == p) return true;
  return is_generic(name);
}

bool count_value(const char *name, const std::string &parameter, const std::string &text,
                 std::uint64_t *out) {
  if (parse_count(text, out)) return true;
  // NEW_PLACES has no entry of its own for index or seed, so "*" applies and the message points at
  // argument 4 under the parameter's name.
  report_refusal(name,
                 parameter + " must be a nonnegative integer up to " + std::to_string(COUNT_MAX) + " (got '" +
                     text + "')",
                 parameter, NEW_PLACES);
  return false;
}

// Checks one name and files its value: generic ones in the request's own
// fields, the kind's for the library.
bool take_parameter(const char *name, const std::string &parameter, const std::string &value,
                    generator_request *r) {
  if (!is_known(r->kind, parameter)) {
    // An unknown name sits in the names argument, while NEW_PLACES would point at the values, so
    // the text is reported without a position.
    report_text(name, r->kind + " has no parameter '" + parameter + "' (its parameters are " +
                          names_of(r->kind) + ")");
    return false;
  }
  // index and seed never enter r->names, so their flags are what reveals a second one.
  bool repeated = (parameter == "index" && r->has_index) || (parameter == "seed" && r->has_seed);
  for (const std::string &given : r->names) repeated = repeated || given == parameter;
  if (repeated) {
    report_text(name, parameter + " is given twice");
    return false;
  }
  // The flag and the result are the same value: a count that does not parse leaves the flag false
  // and ends the reading.
  if (parameter == "index") return r->has_index = count_value(name, parameter, value, &r->index);
  if (parameter == "seed") return r->has_seed = count_value(name, parameter, value, &r->seed);
  // Names and values grow together, so entry i of one belongs to entry i of the other;
  // make_generator pairs them that way.
  r->names.push_back(parameter);
  r->values.push_back(value);
  return true;
}

}  // namespace

// The list only refers to its array, which lives as long as this namespace-scope object, so
// passing the list by value stays valid.
const argument_places NEW_PLACES = {{"kind", 1, nullptr}, {"dim", 2, nullptr}, {"*", 4, nullptr}};

void report_refusal(const char *name, const std::string &text, const std::string &parameter,
                    argument_places places) {
  const argument_place *place = nullptr;
  // An exact match wins wherever it stands, and "*" only fills a place still empty. With
  // NEW_PLACES, "dim" gives argument 2 and "base" falls to "*", argument 4. An empty parameter
  // matches neither and gets the plain text.
  for (const argument_place &p : places) {
    if (parameter == p.parameter) place = &p;
    if (place == nullptr && !parameter.empty() && std::strcmp(p.parameter, "*") == 0) place = &p;
  }
  if (place == nullptr) {
    report_text(name, text);
    return;
  }
  std::string message(text);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  const char *shown = place->shown != nullptr ? place->shown : parameter.c_str();
  Scierror(ERROR_VALUE, gettext("%s: Wrong value for input argument #%d (\"%s\"): %s\n"), name,
           place->position, shown, message.c_str());
}

void report_text(const char *name, const std::string &text) {
  // The format adds its own newline, so the text must not bring another. The text is passed as an
  // argument, so a % in it is printed as it stands.
  std::string message(text);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  Scierror(ERROR_VALUE, "%s: %s\n", name, message.c_str());
}

bool parse_count(const std::string &text, std::uint64_t *out) {
  // Signs, spaces and decimal points are refused along with the empty text, but leading zeros
  // pass: "007" is 7. On failure out keeps its old value.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. After
    // 1844674407370955161 a digit 5 passes, as (COUNT_MAX - 5) / 10 is that same number and the
    // result is COUNT_MAX; a digit 6 lowers the limit to 1844674407370955160 and is refused.
    if (value > (COUNT_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

int get_integer_in_arg(const char *name, int arg, double low, double high, double *out) {
  // The call's arguments are the last com_.rhs entries of the host stack: with top 10 and 3
  // inputs, argument 1 is at 8 and argument 3 at 10.
  int stack_index = vstk_.top - com_.rhs + arg;
  int rows = 0;
  int columns = 0;
  double *data = nullptr;
  if (gettype_(&stack_index) != TYPE_MATRIX || GetRhsVarMatrixDouble(arg, &rows, &columns, &data) != 0) {
    Scierror(ERROR_VALUE, gettext("%s: Wrong type for input argument #%d: A real scalar expected.\n"), name,
             arg);
    return 0;
  }
  // This must come before data[0] is read, since an empty matrix has no first element.
  if (rows != 1 || columns != 1 || data == nullptr) {
    Scierror(ERROR_VALUE, gettext("%s: Wrong size for input argument #%d: A real scalar expected.\n"), name,
             arg);
    return 0;
  }
  const double value = data[0];
  // Written as a negated conjunction so that NaN, for which every comparison is false, is refused
  // too. The floor test refuses fractions such as 2.5.
  if (!(value >= low && value <= high && std::floor(value) == value)) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: An integer in [%.0f, %.0f] expected.\n"), name,
             arg, low, high);
    return 0;
  }
  *out = value;
  return 1;
}

int get_count_arg(const char *name, int arg, std::uint64_t *out) {
  int stack_index = vstk_.top - com_.rhs + arg;
  // Strings are handled first, so that the type check further down can demand a real matrix of
  // everything else.
  if (gettype_(&stack_index) == TYPE_STRING) {
    char *text = nullptr;
    if (!get_string_arg(name, arg, &text)) return 0;
    if (parse_count(text, out)) return 1;
    Scierror(
        ERROR_VALUE,
        gettext("%s: Wrong value for input argument #%d: A nonnegative integer up to %llu in decimal digits "
                "expected.\n"),
        name, arg, static_cast<unsigned long long>(COUNT_MAX));
    return 0;
  }
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return 0;
  int rows = 0;
  int columns = 0;
  double *data = nullptr;
  // Null data counts as a type error only when there should be elements; an empty matrix goes on
  // to the size checks, which must precede data[0].
  if (GetRhsVarMatrixDouble(arg, &rows, &columns, &data) != 0 || (rows * columns > 0 && data == nullptr)) {
    Scierror(ERROR_TYPE, gettext("%s: Wrong type for input argument #%d: Matrix expected.\n"), name, arg);
    return 0;
  }
  if (!check_row_count(name, arg, 1, rows) || !check_column_count(name, arg, 1, columns)) return 0;
  const double value = data[0];
  if (!(value >= 0.0 && value <= EXACT_MAX && std::floor(value) == value)) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: A nonnegative integer up to 2^53 expected.\n"),
             name, arg);
    return 0;
  }
  *out = static_cast<std::uint64_t>(value);
  return 1;
}

int get_string_row_arg(const char *name, int arg, std::vector<std::string> *out) {
  // Entries left from an earlier use are dropped, so [] really yields an empty row.
  out->clear();
  int stack_index = vstk_.top - com_.rhs + arg;
  // The host's [] is a 0 x 0 real matrix, not a string, so it has to be accepted before the string
  // check. A real matrix of another size goes on to that check.
  if (gettype_(&stack_index) == TYPE_MATRIX) {
    int rows = 0;
    int columns = 0;
    double *data = nullptr;
    if (GetRhsVarMatrixDouble(arg, &rows, &columns, &data) == 0 && rows == 0 && columns == 0) return 1;
  }
  if (!check_arg_type(name, arg, TYPE_STRING)) return 0;
  int position = arg;
  char letter[] = "S";
  int rows = 0;
  int columns = 0;
  char **strings = nullptr;
  if (!getrhsvar_(&position, letter, &rows, &columns, &strings, 1)) return 0;
  if (!check_row_count(name, arg, 1, rows)) return 0;
  // Each string is copied into out. A null entry fails the call with the entries before it already
  // stored, so out is meaningful only after a return of 1.
  for (int j = 0; j < columns; ++j) {
    if (strings == nullptr || strings[j] == nullptr) {
      Scierror(ERROR_TYPE, gettext("%s: Wrong type for input argument #%d: String expected.\n"), name, arg);
      return 0;
    }
    out->push_back(strings[j]);
  }
  return 1;
}

int get_kind_arg(const char *name, int arg, std::string *kind) {
  char *text = nullptr;
  if (!get_string_arg(name, arg, &text)) return 0;
  std::string kinds;
  // The comparison is exact, case included. The quoted list of kinds is built along the way and is
  // complete by the time the loop ends without a match.
  for (std::size_t i = 0; const char *k = ptseq_kind_name(i); ++i) {
    if (std::strcmp(text, k) == 0) {
      *kind = k;
      return 1;
    }
    kinds += (i == 0 ? "\"" : ", \"") + std::string(k) + "\"";
  }
  Scierror(ERROR_VALUE, gettext("%s: Wrong value for input argument #%d: Must be in the set {%s}.\n"), name,
           arg, kinds.c_str());
  return 0;
}

int get_parameters(const char *name, int names_arg, generator_request *request) {
  std::vector<std::string> names;
  std::vector<std::string> values;
  if (!get_string_row_arg(name, names_arg, &names) || !get_string_row_arg(name, names_arg + 1, &values))
    return 0;
  // The loop below indexes both rows with i, so their lengths must agree first. Two empty rows
  // agree and leave the request without parameters.
  if (values.size() != names.size()) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong size for input argument #%d: A 1 x %d row of strings expected, one value per "
                     "name.\n"),
             name, names_arg + 1, static_cast<int>(names.size()));
    return 0;
  }
  // Reading stops at the first parameter refused, with the earlier ones already in the request, so
  // the caller must drop the request after a return of 0.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!take_parameter(name, names[i], values[i], request)) return 0;
  return 1;
}

}  // namespace ptseq_gateway
