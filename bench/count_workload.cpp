// A fixed workload for instruction counting: `count_workload PART` draws a
// fixed number of points from one process-wide generator (PART one of the
// names in PARTS) and prints a checksum, so that the work is not optimised
// away and two versions of the code can be seen to draw the same points.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ptseq.h"

namespace {

constexpr int DIM = 40;
constexpr int POINTS = 20000;

void fail_on_error(const char *text) {
  std::fputs(text, stderr);
  std::exit(1);
}

double sum(const std::vector<double> &r) {
  double s = 0.0;
  for (double x : r) s = s + x;
  return s;
}

double sobol_part() {
  i4_sobol_start(DIM);
  std::vector<float> quasi(DIM);
  double s = 0.0;
  int seed = 0;
  for (int k = 0; k < POINTS; k++) {
    i4_sobol(&seed, quasi.data());
    for (float x : quasi) s = s + x;
  }
  i4_sobol_stop();
  return s;
}

double halton_part() {
  const std::vector<int> zeros(DIM, 0), ones(DIM, 1);
  halton_start(DIM, zeros.data(), zeros.data(), ones.data());
  std::vector<double> r(DIM);
  double s = 0.0;
  for (int k = 0; k < POINTS; k++) {
    halton(k, r.data());
    s = s + sum(r);
  }
  halton_stop();
  return s;
}

double reversehalton_part() {
  std::vector<int> bases(DIM);
  for (int d = 0; d < DIM; d++) bases[d] = prime(d + 1);
  reversehalton_start(DIM, bases.data());
  std::vector<double> r(DIM);
  double s = 0.0;
  for (int k = 0; k < POINTS; k++) {
    reversehalton(k, r.data());
    s = s + sum(r);
  }
  reversehalton_stop();
  return s;
}

double faure_part() {
  faure_start(DIM, 0);
  std::vector<double> r(DIM);
  double s = 0.0;
  int seed = 0;
  for (int k = 0; k < POINTS; k++) {
    faure(&seed, r.data());
    s = s + sum(r);
  }
  faure_stop();
  return s;
}

// The table files are written once into a directory of their own; the
// start that reads them is part of the count.
double niederreiter_part(int base, int dim) {
  std::string dir = (std::filesystem::temp_directory_path() / "ptseq-count-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) fail_on_error("no temporary directory\n");
  const std::string arith = dir + "/gfarit.txt", plys = dir + "/gfplys.txt";
  niederreiter_start(1, 2, 0, arith.c_str(), plys.c_str(), true);
  niederreiter_stop();
  niederreiter_start(dim, base, 0, arith.c_str(), plys.c_str(), false);
  std::vector<double> r(dim);
  double s = 0.0;
  for (int k = 0; k < POINTS; k++) {
    niederreiter(r.data());
    s = s + sum(r);
  }
  niederreiter_stop();
  std::filesystem::remove_all(dir);
  return s;
}

struct part {
  const char *name;
  double (*run)();
};
const part PARTS[] = {
    {"sobol", sobol_part},
    {"halton", halton_part},
    {"revhalton", reversehalton_part},
    {"faure", faure_part},
    {"niederreiter_b2", [] { return niederreiter_part(2, 12); }},
    {"niederreiter_b7", [] { return niederreiter_part(7, 12); }},
};

}  // namespace

int main(int argc, char **argv) {
  ptseq_errorsetfunction(fail_on_error);
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const part &p : PARTS) std::printf("%s\n", p.name);
    return 0;
  }
  for (const part &p : PARTS) {
    if (argc == 2 && std::strcmp(argv[1], p.name) == 0) {
      std::printf("%s checksum %.17g\n", p.name, p.run());
      return 0;
    }
  }
  std::fprintf(stderr, "usage: count_workload --list | PART\n");
  return 2;
}
