// The gateway through the in-memory host: the bytes choose function numbers
// (inside and outside the table), argument counts and argument stacks of any
// type and size with values that include NaN, infinities, huge, negative and
// fractional numbers, empty matrices and strings (kind and parameter names,
// value texts, file names). "_ptseq_startup" runs first, so library errors
// become host errors instead of ending the process.
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "gateway/ptseqgateway.h"
#include "host/memory/memory_host.h"

namespace mh = ptseq_memory_host;

namespace {

constexpr int STARTUP = 1;
// Numbers past the table and 0 must be refused.
constexpr int FIN_MAX = PTSEQ_GATEWAY_SIZE + 1;
// Elements a created result may have: larger requests fail as the host's
// stack would, quickly.
constexpr std::size_t CAPACITY = std::size_t{1} << 16;

const double NOTABLE[] = {0.0,
                          1.0,
                          -1.0,
                          2.0,
                          3.0,
                          7.0,
                          0.5,
                          -0.5,
                          1e9,
                          -1e9,
                          2147483647.0,
                          2147483648.0,
                          -2147483648.0,
                          -2147483649.0,
                          1e300,
                          -1e300,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(),
                          1111.0,
                          1112.0,
                          1073741823.0,
                          50.0,
                          49.0};

double value(ptseq_fuzz::input &in) {
  const std::uint8_t pick = in.byte();
  if (pick < 160) return NOTABLE[pick % std::size(NOTABLE)];
  if (pick < 224) return static_cast<double>(in.small(-3, 100));
  std::uint64_t bits = in.uint64();
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// File names that exist nowhere, and names in a directory of this process.
std::string file_name(ptseq_fuzz::input &in) {
  static const std::string dir = [] {
    char pattern[] = "/tmp/ptseq-fuzz-gateway-XXXXXX";
    return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
  }();
  switch (in.small(0, 3)) {
    case 0:
      return dir + "/gfarit.txt";
    case 1:
      return dir + "/gfplys.txt";
    case 2:
      return "/nonexistent/table.txt";
    default:
      return in.bytes(in.small(0, 8));
  }
}

// Words the objects' functions take: kinds, parameter names and fields, and
// value texts, well formed and not.
const char *const WORDS[] = {"sobol",
                             "halton",
                             "revhalton",
                             "faure",
                             "niederreiter",
                             "table",
                             "bits",
                             "bases",
                             "offsets",
                             "steps",
                             "base",
                             "arithmetic_file",
                             "polynomial_file",
                             "index",
                             "seed",
                             "kind",
                             "dim",
                             "index_max",
                             "scrambled",
                             "parameters",
                             "2008",
                             "62",
                             "2,3,5",
                             "2,,3",
                             "-1",
                             "18446744073709551615",
                             "18446744073709551616",
                             "1073741823",
                             "1e9",
                             ""};

std::string word(ptseq_fuzz::input &in) {
  if (in.byte() % 8 == 0) return file_name(in);
  return WORDS[in.byte() % std::size(WORDS)];
}

// The last result a call gave: a generator handle [number, session key]
// after _ptseq_objnew (or rows of them after _ptseq_objlist), which no
// byte string could spell, so that the objects' functions reach live
// generators.
mh::variable last_result = mh::empty();

mh::variable argument(ptseq_fuzz::input &in) {
  switch (in.small(0, 8)) {
    case 8:
      return last_result;
    case 6:
      return mh::string(word(in));
    case 7: {
      const int columns = in.small(0, 4);
      std::vector<std::string> words(static_cast<std::size_t>(columns));
      for (std::string &w : words) w = word(in);
      return mh::strings(1, columns, words);
    }
    case 0:
      return mh::empty();
    case 1:
      return mh::string(file_name(in));
    case 2:
      return mh::boolean(in.byte() % 2 == 0);
    case 3: {
      const int rows = in.small(0, 3), columns = in.small(0, 60);
      std::vector<double> values(static_cast<std::size_t>(rows) * columns);
      for (double &v : values) v = value(in);
      return mh::matrix(rows, columns, values);
    }
    case 4:
      return mh::strings(1, 2, {file_name(in), file_name(in)});
    default:
      return mh::scalar(value(in));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool ready = [] {
    mh::set_capacity(CAPACITY);
    return true;
  }();
  (void)ready;
  mh::call(ptseqgateway_, STARTUP, {});
  ptseq_fuzz::input in(data, size);
  for (int calls = 0; calls < 16 && !in.empty(); calls++) {
    const int fin = in.small(0, FIN_MAX);
    std::vector<mh::variable> inputs(static_cast<std::size_t>(in.small(0, 7)));
    for (mh::variable &v : inputs) v = argument(in);
    const int lhs = in.small(0, 2);
    mh::call_result r = in.byte() % 16 == 0
                            ? mh::call_with_count(ptseqgateway_, fin, inputs, in.small(-2, 8), lhs)
                            : mh::call(ptseqgateway_, fin, inputs, lhs);
    if (r.has_value) last_result = r.value;
  }
  return 0;
}
