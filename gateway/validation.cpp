/*
 * Checks and reads the host arguments of the gateway functions, and creates their results. The
 * readers work in stages: the type code first, then the matrix and its storage, then the row and
 * column counts, and last the values, each stage relying on the one before. Failures are mostly
 * reported to the host with Scierror at the point where they are found, and the function then
 * returns 0, so a caller just returns without adding a message. Arguments and results are both
 * located through the host's shared call records, com_, vstk_ and intersci_, so these functions
 * only work during a host call.
 */
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/vector.h"
#include "gateway/validation_internal.h"
#include "host/host_interface.h"

namespace ptseq_gateway {

namespace {

// Doubles hold every 32-bit integer exactly, so comparing against these limits involves no
// rounding.
constexpr double INT_MAX_VALUE = 2147483647.0;
constexpr double INT_MIN_VALUE = -2147483648.0;

// Type message for the expected type code (not the code found).
const char *type_message(int expected_type) {
  // Every text takes the function name and then the argument number, in that order; callers pass
  // exactly these two to Scierror.
  switch (expected_type) {
    case PTSEQ_HOST_TYPE_MATRIX:
      return "%s: Wrong type for input argument #%d: Matrix expected.\n";
    case 2:
      return "%s: Wrong type for input argument #%d: Polynomial expected.\n";
    case PTSEQ_HOST_TYPE_BOOLEAN:
      return "%s: Wrong type for input argument #%d: Boolean expected.\n";
    case 5:
      return "%s: Wrong type for input argument #%d: Sparse expected.\n";
    case 7:
      return "%s: Wrong type for input argument #%d: Matlab Sparse expected.\n";
    case 8:
      return "%s: Wrong type for input argument #%d: Integer expected.\n";
    case 9:
      return "%s: Wrong type for input argument #%d: Handle expected.\n";
    case PTSEQ_HOST_TYPE_STRING:
      return "%s: Wrong type for input argument #%d: String expected.\n";
    case 11:
      return "%s: Wrong type for input argument #%d: U-Function expected.\n";
    case 13:
      return "%s: Wrong type for input argument #%d: C-Function expected.\n";
    case 14:
      return "%s: Wrong type for input argument #%d: Library expected.\n";
    case 15:
      return "%s: Wrong type for input argument #%d: List expected.\n";
    case 16:
      return "%s: Wrong type for input argument #%d: TList expected.\n";
    case 17:
      return "%s: Wrong type for input argument #%d: MList expected.\n";
    case 128:
      return "%s: Wrong type for input argument #%d: LUFACT expected.\n";
    default:
      return "%s: Wrong type for input argument #%d: <Unknown data type> expected.\n";
  }
}

// The integer nearest to value, a halfway case to the even neighbour (so
// 0.5 names 0 and 2.5 names 2); 0 for NaN. value lies within the 32-bit
// range, where value - floor(value) is exact.
int closest_integer(double value) {
  if (std::isnan(value)) return 0;
  double lower = std::floor(value);
  double fraction = value - lower;
  double nearest = lower;
  // For 3.5, lower is 3 and odd, so the result is 4; for 2.5, lower is 2 and stays. Negative
  // halves work too: -2.5 has lower -3, whose fmod is -1, so the result is -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) nearest = lower + 1.0;
  return static_cast<int>(nearest);
}

// Reads real-matrix argument arg, whose type is already checked. A host
// that cannot give its storage gets the type error rather than a null read.
int read_matrix(const char *name, int arg, int *rows, int *columns, double **data) {
  *rows = 0;
  *columns = 0;
  *data = nullptr;
  bool failed = GetRhsVarMatrixDouble(arg, rows, columns, data) != 0;
  // A null pointer is accepted for an empty matrix, so a caller must know the counts before it
  // reads data.
  if (!failed && (*rows < 0 || *columns < 0 || (*data == nullptr && *rows > 0 && *columns > 0)))
    failed = true;
  if (!failed) return 1;
  Scierror(ERROR_TYPE, gettext(type_message(TYPE_MATRIX)), name, arg);
  return 0;
}

}  // namespace

int check_row_count(const char *name, int arg, int expected, int found) {
  if (found == expected) return 1;
  Scierror(ERROR_VALUE,
           gettext("%s: Wrong number of columns in argument #%d: found %d rows but %d rows expected.\n"),
           name, arg, found, expected);
  return 0;
}

int check_column_count(const char *name, int arg, int expected, int found) {
  if (found == expected) return 1;
  Scierror(
      ERROR_VALUE,
      gettext("%s: Wrong number of columns in argument #%d: found %d columns but %d columns expected.\n"),
      name, arg, found, expected);
  return 0;
}

int check_arg_type(const char *name, int arg, int expected_type) {
  // The arguments fill the top rhs places of the host stack: with top 10 and rhs 3, argument 1 is
  // at 8 and argument 3 at 10.
  int index = vstk_.top - com_.rhs + arg;
  if (gettype_(&index) == expected_type) return 1;
  Scierror(ERROR_TYPE, gettext(type_message(expected_type)), name, arg);
  return 0;
}

int double_to_int_arg(const char *name, int arg, double value, int *out) {
  // The range tests come before the cast because converting an out-of-range double to int is
  // undefined; they also catch both infinities.
  if (value > INT_MAX_VALUE) {
    Scierror(ERROR_VALUE,
             gettext("%s: Too large integer value in argument #%d: found %e while maximum value is %d.\n"),
             name, arg, value, INT_MAX);
    return 0;
  }
  if (value < INT_MIN_VALUE) {
    Scierror(ERROR_VALUE,
             gettext("%s: Too large integer value in argument #%d: found %e while minimum value is %d.\n"),
             name, arg, value, INT_MIN);
    return 0;
  }
  // NaN passes both range tests; it must not reach the conversion.
  int truncated = std::isnan(value) ? 0 : static_cast<int>(value);
  // Only whole numbers survive the round trip: 3.7 truncates to 3 and is refused, with 4 named as
  // the closest integer. NaN equals nothing, so it is refused here as well.
  if (static_cast<double>(truncated) == value) {
    *out = truncated;
    return 1;
  }
  Scierror(
      ERROR_VALUE,
      gettext(
          "%s: Wrong integer in argument #%d: found %e which is different from the closest integer %d.\n"),
      name, arg, value, closest_integer(value));
  return 0;
}

namespace {

// Argument arg as a 1 x columns real row: its type, then its row count, then
// its column count are checked, each failure reported.
int read_row(const char *name, int arg, int columns, double **data) {
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return 0;
  int rows_found = 0;
  int columns_found = 0;
  if (!read_matrix(name, arg, &rows_found, &columns_found, data)) return 0;
  // The row count is tested first, so a 0 x 0 matrix is refused even when columns is 0.
  if (!check_row_count(name, arg, 1, rows_found)) return 0;
  return check_column_count(name, arg, columns, columns_found);
}

}  // namespace

int get_matrix_arg(const char *name, int arg, int *rows, int *columns, double **data) {
  if (!check_arg_type(name, arg, TYPE_MATRIX)) return 0;
  return read_matrix(name, arg, rows, columns, data);
}

int get_scalar_int_arg(const char *name, int arg, int *out) {
  double *data = nullptr;
  if (!read_row(name, arg, 1, &data)) return 0;
  // data[0] exists here: read_row accepted only a 1 x 1 matrix, and read_matrix refuses null
  // storage for one.
  return double_to_int_arg(name, arg, data[0], out);
}

// Zero is a valid count; *out is written only on success.
int get_point_count_arg(const char *name, int arg, int *out) {
  int n = 0;
  if (!get_scalar_int_arg(name, arg, &n)) return 0;
  if (n < 0) {
    Scierror(ERROR_VALUE,
             gettext("%s: Wrong number of points in argument #%d: found %d while minimum value is %d.\n"),
             name, arg, n, 0);
    return 0;
  }
  *out = n;
  return 1;
}

// The last index is first + n * step, one step past the final point: first 1, n 10 and leap 2 give
// step 3 and last 31. A negative leap counts as 0. The arithmetic is 64-bit because n * step can
// reach about 2^62.
int check_index_range(const char *name, int arg, long long first, int n, int leap) {
  std::int64_t step = 1 + static_cast<std::int64_t>(leap > 0 ? leap : 0);
  std::int64_t last = static_cast<std::int64_t>(first) + static_cast<std::int64_t>(n) * step;
  if (last <= INT_MAX) return 1;
  Scierror(ERROR_VALUE,
           gettext("%s: Too large index in argument #%d: the index after the last point would be %lld while "
                   "maximum value is %d.\n"),
           name, arg, static_cast<long long>(last), INT_MAX);
  return 0;
}

// On success the caller owns the array and releases it with free_ivector; on failure it is
// released here and *out is left alone. A negative dim never reaches ivector, since no column
// count that read_matrix accepts can match it.
int get_int_row_arg(const char *name, int arg, int dim, int **out) {
  double *data = nullptr;
  if (!read_row(name, arg, dim, &data)) return 0;
  int *array = ivector(dim);
  for (int j = 0; j < dim; j++) {
    if (!double_to_int_arg(name, arg, data[j], &array[j])) {
      free_ivector(array);
      return 0;
    }
  }
  *out = array;
  return 1;
}

int get_string_arg(const char *name, int arg, char **out) {
  if (!check_arg_type(name, arg, TYPE_STRING)) return 0;
  int position = arg;
  char letter[] = "S";
  int rows = 0;
  int columns = 0;
  char **strings = nullptr;
  // The host routine takes its arguments by address, and the final 1 is the length of the type
  // letter.
  if (!getrhsvar_(&position, letter, &rows, &columns, &strings, 1)) return 0;
  if (!check_row_count(name, arg, 1, rows)) return 0;
  if (!check_column_count(name, arg, 1, columns)) return 0;
  if (strings == nullptr || strings[0] == nullptr) {
    Scierror(ERROR_TYPE, gettext(type_message(TYPE_STRING)), name, arg);
    return 0;
  }
  *out = strings[0];
  return 1;
}

void report_no_memory(const char *name) { Scierror(ERROR_MEMORY, "%s: No more memory.\n", name); }

int create_matrix_output(const char *name, int k, int rows, int columns, double **data) {
  // Results are numbered after the inputs: with 3 inputs, result 1 becomes variable 4.
  int index = com_.rhs + k;
  double *storage = nullptr;
  bool empty = rows == 0 || columns == 0;
  if (iAllocMatrixOfDouble(index, rows, columns, &storage) != 0 || (storage == nullptr && !empty)) {
    report_no_memory(name);
    return 0;
  }
  // Recorded only once the storage exists, so a failed allocation never names a variable as the
  // result.
  intersci_.lhsvar[k - 1] = index;
  *data = storage;
  return 1;
}

int create_scalar_output(const char *name, int k, int value) {
  double *data = nullptr;
  if (!create_matrix_output(name, k, 1, 1, &data)) return 0;
  data[0] = static_cast<double>(value);
  return 1;
}

}  // namespace ptseq_gateway
