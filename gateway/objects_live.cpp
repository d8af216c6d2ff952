// The live generators by number. The host sees a generator only as its
// handle, the row [number, key]: the number counts up from 1 and is never
// reused, and the key is drawn once per process, so a handle saved in one
// Scilab session and loaded in another (whose numbers also start at 1) is
// refused instead of naming that session's generator. Every handle is looked
// up here, so one that names no live generator is an error, never a pointer.
#include <chrono>
#include <cmath>
#include <map>
#include <random>

#include "gateway/objects_internal.h"
#include "gateway/validation_internal.h"

namespace ptseq_gateway {

namespace {

constexpr double EXACT_MAX = 9007199254740992.0;  // 2^53

std::map<std::uint64_t, live_generator> live;
std::uint64_t last_number = 0;

// An integer in [1, 2^53), exact as a double: random_device mixed with the
// clock, so that even a deterministic random_device differs between runs.
double draw_key() {
  std::random_device device;
  std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  bits ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  bits ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 11;
  const std::uint64_t key = bits & ((std::uint64_t{1} << 53) - 1);
  return static_cast<double>(key == 0 ? 1 : key);
}

// The live entry of a handle read from argument arg, or live.end() after
// error 999.
std::map<std::uint64_t, live_generator>::iterator find_handle(const char *name, int arg, int rows,
                                                              int columns, const double *handle) {
  if (!check_row_count(name, arg, 1, rows) || !check_column_count(name, arg, 2, columns)) return live.end();
  if (handle[1] != session_key()) {
    Scierror(ERROR_VALUE, gettext("%s: this generator belongs to another Scilab session\n"), name);
    return live.end();
  }
  const double value = handle[0];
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

// The live entry argument arg names, or live.end() after error 999.
std::map<std::uint64_t, live_generator>::iterator find_arg(const char *name, int arg) {
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return live.end();
  int rows = 0;
  int columns = 0;
  double *data = nullptr;
  if (GetRhsVarMatrixDouble(arg, &rows, &columns, &data) != 0 || (rows * columns > 0 && data == nullptr)) {
    Scierror(ERROR_TYPE, gettext("%s: Wrong type for input argument #%d: Matrix expected.\n"), name, arg);
    return live.end();
  }
  return find_handle(name, arg, rows, columns, data);
}

}  // namespace

double session_key() {
  static const double key = draw_key();
  return key;
}

double add_generator(ptseq_generator_t *g, std::size_t memory) {
  live[++last_number] = {g, memory};
  return static_cast<double>(last_number);
}

ptseq_generator_t *get_generator_arg(const char *name, int arg) {
  auto found = find_arg(name, arg);
  return found == live.end() ? nullptr : found->second.g;
}

ptseq_generator_t *get_generator_handle(const char *name, int arg, int rows, int columns,
                                        const double *handle) {
  auto found = find_handle(name, arg, rows, columns, handle);
  return found == live.end() ? nullptr : found->second.g;
}

int free_generator_arg(const char *name, int arg) {
  auto found = find_arg(name, arg);
  if (found == live.end()) return 0;
  ptseq_generator_free(found->second.g);
  live.erase(found);
  return 1;
}

const std::map<std::uint64_t, live_generator> &live_generators() { return live; }

}  // namespace ptseq_gateway
