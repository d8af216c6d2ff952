// One door of the cross-door test: makes a generator through the C++ value
// type ("cpp") or the C handle ("c"), runs the steps given on the command
// line and prints one line per step, for doors_test.py to compare:
//   made index_max=M             or  refused code=C index=- text=T
//   ok index=I <hex of each double drawn>
//   refused code=C index=I text=T
// Usage: door_driver cpp|c KIND DIM NAME=VALUE;... STEP...
// where a step is seek:INDEX or draw:N:LEAP (N points, LEAP left out).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ptseq.h"
#include "ptseq.hpp"

namespace {

std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

void print_points(std::uint64_t index, const std::vector<double> &values) {
  std::printf("ok index=%" PRIu64, index);
  for (double v : values) std::printf(" %a", v);
  std::printf("\n");
}

// A text of several lines stays on one line of output, its line ends shown
// as \n (doors_test.py refuses such texts).
void print_refusal(int code, const std::string &index, const char *text) {
  std::string line;
  for (const char *c = text; *c != '\0'; ++c) line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
  std::printf("refused code=%d index=%s text=%s\n", code, index.c_str(), line.c_str());
}

struct step {
  bool seek = false;
  std::uint64_t value = 0;  // the index, or n
  std::uint64_t leap = 0;
};

std::vector<step> steps_of(int argc, char **argv, int first) {
  std::vector<step> steps;
  for (int i = first; i < argc; ++i) {
    std::vector<std::string> parts = split(argv[i], ':');
    step s;
    s.seek = parts.at(0) == "seek";
    s.value = std::strtoull(parts.at(1).c_str(), nullptr, 10);
    if (!s.seek) s.leap = std::strtoull(parts.at(2).c_str(), nullptr, 10);
    steps.push_back(s);
  }
  return steps;
}

int run_cpp(const char *kind, int dim, const ptseq::parameter_list &given, const std::vector<step> &steps) {
  ptseq::generator *g = nullptr;
  try {
    g = new ptseq::generator(kind, dim, given);
  } catch (const ptseq::error &e) {
    print_refusal(static_cast<int>(e.code()), "-", e.what());
    return 0;
  }
  std::printf("made index_max=%" PRIu64 "\n", g->index_max());
  for (const step &s : steps) {
    try {
      if (s.seek) {
        g->seek(s.value);
        std::printf("ok index=%" PRIu64 "\n", g->index());
        continue;
      }
      std::vector<double> out(s.value * static_cast<std::uint64_t>(g->dim()), -1.0);
      g->draw(s.value, out.data(), ptseq::layout::rows, s.leap);
      print_points(g->index(), out);
    } catch (const ptseq::error &e) {
      print_refusal(static_cast<int>(e.code()), std::to_string(g->index()), e.what());
    }
  }
  delete g;
  return 0;
}

int run_c(const char *kind, int dim, const ptseq::parameter_list &given, const std::vector<step> &steps) {
  std::vector<const char *> names;
  std::vector<const char *> values;
  for (const ptseq::parameter &p : given) {
    names.push_back(p.name.c_str());
    values.push_back(p.value.c_str());
  }
  char err[1024];
  ptseq_generator_t *g = nullptr;
  int status = ptseq_generator_new(&g, kind, dim, names.data(), values.data(), names.size(), err, sizeof err);
  if (status != PTSEQ_OK) {
    print_refusal(status, "-", err);
    return 0;
  }
  std::printf("made index_max=%" PRIu64 "\n", ptseq_generator_index_max(g));
  for (const step &s : steps) {
    std::vector<double> out;
    if (s.seek) {
      status = ptseq_generator_seek(g, s.value, err, sizeof err);
    } else {
      // Sized only once the draw is known to be accepted, as a binding would.
      status = ptseq_generator_check(g, s.value, s.leap, err, sizeof err);
      if (status == PTSEQ_OK) {
        out.assign(s.value * static_cast<std::uint64_t>(ptseq_generator_dim(g)), -1.0);
        status = ptseq_generator_next(g, s.value, out.data(), PTSEQ_ROWS, s.leap, err, sizeof err);
      }
    }
    std::uint64_t index = ptseq_generator_index(g);
    if (status != PTSEQ_OK)
      print_refusal(status, std::to_string(index), err);
    else if (s.seek)
      std::printf("ok index=%" PRIu64 "\n", index);
    else
      print_points(index, out);
  }
  ptseq_generator_free(g);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: door_driver cpp|c KIND DIM NAME=VALUE;... STEP...\n");
    return 2;
  }
  ptseq::parameter_list given;
  for (const std::string &pair : split(argv[4], ';')) {
    std::size_t equals = pair.find('=');
    if (equals != std::string::npos) given.push_back({pair.substr(0, equals), pair.substr(equals + 1)});
  }
  int dim = std::atoi(argv[3]);
  std::vector<step> steps = steps_of(argc, argv, 5);
  if (std::strcmp(argv[1], "c") == 0) return run_c(argv[2], dim, given, steps);
  return run_cpp(argv[2], dim, given, steps);
}
