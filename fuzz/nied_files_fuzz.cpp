// The Niederreiter table-file readers: a start whose arithmetic-table and
// polynomial-table files hold the fuzzer's bytes, in a base, dimension and
// skip the bytes choose, then a few draws. Input: base, dimension, skip, two
// bytes of the arithmetic file's length (big-endian), that many bytes of the
// arithmetic file, and the polynomial file. The generator object reads the
// same files.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "ptseq.h"
#include "ptseq.hpp"

namespace {

int errors = 0;
void count_error(const char *) { errors++; }
void quiet(const char *) {}

// Two files in a directory of this process, rewritten for every input.
struct table_files {
  std::string arith, plys;
  table_files() {
    char pattern[] = "/tmp/ptseq-fuzz-nied-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    arith = std::string(pattern) + "/gfarit.txt";
    plys = std::string(pattern) + "/gfplys.txt";
  }
};

void write_file(const std::string &path, const std::string &content) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const table_files files;
  ptseq_errorsetfunction(count_error);
  ptseq_msgsetfunction(quiet);
  ptseq_fuzz::input in(data, size);
  const int base = in.small(0, 51);
  const int dim = in.small(0, 51);
  const int skip = in.small(0, 255) * in.small(0, 255);
  const std::size_t arith_length = static_cast<std::size_t>(in.byte()) << 8 | in.byte();
  write_file(files.arith, in.bytes(arith_length));
  write_file(files.plys, in.rest());

  errors = 0;
  niederreiter_start(dim, base, skip, files.arith.c_str(), files.plys.c_str(), false);
  if (errors == 0) {
    // A buffer of exactly the dimension: a draw that writes more is found.
    std::vector<double> point(static_cast<std::size_t>(dim));
    for (int k = 0; k < 16; k++) niederreiter(point.data());
  }
  niederreiter_stop();

  // The object reads the same files; it refuses with an exception or draws.
  try {
    ptseq::niederreiter object(dim, base, files.arith, files.plys);
    object.seek(static_cast<std::uint64_t>(skip));
    std::vector<double> points(16 * static_cast<std::size_t>(object.dim()));
    object.draw(16, points.data());
  } catch (const ptseq::error &) {
  }
  return 0;
}
