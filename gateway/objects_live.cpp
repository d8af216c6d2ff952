// The live generators by number. The host sees a generator only as a
// number; every number is looked up here, so one that names no live
// generator (freed, never made, or not an integer) is an error and never a
// pointer. Numbers count up from 1 and are never reused, so a freed number
// stays unknown for the life of the process.
#include <cmath>
#include <map>

#include "gateway/objects_internal.h"
#include "gateway/validation_internal.h"

namespace ptseq_gateway {

namespace {

constexpr double EXACT_MAX = 9007199254740992.0;  // 2^53

std::map<std::uint64_t, ptseq_generator_t *> live;
std::uint64_t last_number = 0;

// The live entry argument arg names, or live.end() after error 999.
std::map<std::uint64_t, ptseq_generator_t *>::iterator find_arg(const char *name, int arg) {
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return live.end();
  int rows = 0;
  int columns = 0;
  double *data = nullptr;
  if (GetRhsVarMatrixDouble(arg, &rows, &columns, &data) != 0 || (rows * columns > 0 && data == nullptr)) {
    Scierror(ERROR_TYPE, gettext("%s: Wrong type for input argument #%d: Matrix expected.\n"), name, arg);
    return live.end();
  }
  if (!check_row_count(name, arg, 1, rows) || !check_column_count(name, arg, 1, columns)) return live.end();
  const double value = data[0];
  auto found = live.end();
  if (value >= 1.0 && value <= EXACT_MAX && std::floor(value) == value)
    found = live.find(static_cast<std::uint64_t>(value));
  if (found == live.end())
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong value for input argument #%d: A live ptseq generator expected (this one is "
                     "freed or unknown).\n"),
             name, arg);
  return found;
}

}  // namespace

double add_generator(ptseq_generator_t *g) {
  live[++last_number] = g;
  return static_cast<double>(last_number);
}

ptseq_generator_t *get_generator_arg(const char *name, int arg) {
  auto found = find_arg(name, arg);
  return found == live.end() ? nullptr : found->second;
}

int free_generator_arg(const char *name, int arg) {
  auto found = find_arg(name, arg);
  if (found == live.end()) return 0;
  ptseq_generator_free(found->second);
  live.erase(found);
  return 1;
}

}  // namespace ptseq_gateway
