// Invariants a user relies on, for every kind through the one generator
// interface, with the C++ value type and the C handle driven in lockstep:
// every value drawn lies in [0, 1); a draw after seek(k) equals point k of a
// draw in sequence; a draw with leap L equals every (L + 1)-th point of a
// consecutive draw; rows equal transposed columns; a refusal changes nothing
// and writes nothing; the same seed gives the same bytes through both. Any
// broken invariant traps.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "ptseq.h"
#include "ptseq.hpp"

namespace {

constexpr double SENTINEL = -7.0;
constexpr std::uint64_t POINTS_MAX = 48;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string list(ptseq_fuzz::input &in, int dim, int lo, int hi) {
  std::string text;
  for (int j = 0; j < dim; ++j) text += (j ? "," : "") + std::to_string(in.small(lo, hi));
  return text;
}

// A kind, its dimension and parameters, mostly valid.
struct making {
  std::string kind;
  int dim = 1;
  ptseq::parameter_list parameters;
};

making choose(ptseq_fuzz::input &in) {
  static const char *const KINDS[] = {"sobol", "halton", "revhalton", "faure", "niederreiter"};
  making m;
  m.kind = KINDS[in.small(0, 4)];
  m.dim = in.byte() % 16 == 0 ? in.small(-1, 200) : in.small(1, 8);
  const int listed = m.dim >= 1 && m.dim <= 8 ? m.dim : 1;
  switch (in.small(0, 3)) {
    case 0:
      break;
    case 1:
      if (m.kind == "sobol") m.parameters.push_back({"bits", in.small(0, 1) ? "62" : "30"});
      if (m.kind == "sobol" && in.small(0, 1)) m.parameters.push_back({"table", "2008"});
      if (m.kind == "halton" || m.kind == "revhalton")
        m.parameters.push_back({"bases", list(in, listed, 2, 40)});
      if (m.kind == "faure") m.parameters.push_back({"base", std::to_string(in.small(0, 40))});
      if (m.kind == "niederreiter") m.parameters.push_back({"base", std::to_string(in.small(2, 50))});
      break;
    case 2:
      if (m.kind == "halton") m.parameters.push_back({"offsets", list(in, listed, 0, 255)});
      if (m.kind == "halton") m.parameters.push_back({"steps", list(in, listed, 1, 9)});
      break;
    default:
      if (m.kind == "halton") m.parameters.push_back({"offsets", std::to_string(in.uint64())});
      if (m.kind == "halton") m.parameters.push_back({"bases", std::to_string(in.small(2, 255))});
      break;
  }
  return m;
}

// The two doors of one generator, kept in step.
struct pair {
  ptseq::generator object;
  ptseq_generator_t *handle = nullptr;
  ~pair() { ptseq_generator_free(handle); }
  std::size_t dim() const { return static_cast<std::size_t>(object.dim()); }
};

pair *make(const making &m) {
  std::vector<const char *> names, values;
  for (const ptseq::parameter &p : m.parameters) {
    names.push_back(p.name.c_str());
    values.push_back(p.value.c_str());
  }
  char err[256];
  ptseq_generator_t *h = nullptr;
  const int status = ptseq_generator_new(&h, m.kind.c_str(), m.dim, names.data(), values.data(), names.size(),
                                         err, sizeof err);
  try {
    ptseq::generator g(m.kind, m.dim, m.parameters);
    check(status == PTSEQ_OK);
    return new pair{std::move(g), h};
  } catch (const ptseq::error &e) {
    check(status == static_cast<int>(e.code()) && h == nullptr && std::strcmp(err, e.what()) == 0);
    return nullptr;
  }
}

// Draws n points with leap into out through the C++ door and the same through
// the C door (which must agree); false when refused, after checking that
// neither door wrote or moved.
bool draw(pair &p, std::uint64_t n, std::uint64_t leap, ptseq::layout order, std::vector<double> &out) {
  const std::uint64_t before = p.object.index();
  out.assign(n * p.dim(), SENTINEL);
  std::vector<double> other(out.size(), SENTINEL);
  char err[256];
  const int status =
      ptseq_generator_next(p.handle, n, other.data(), static_cast<int>(order), leap, err, sizeof err);
  try {
    p.object.draw(n, out.data(), order, leap);
  } catch (const ptseq::error &e) {
    check(status == static_cast<int>(e.code()));
    for (double v : out) check(v == SENTINEL);
    for (double v : other) check(v == SENTINEL);
    check(p.object.index() == before && ptseq_generator_index(p.handle) == before);
    return false;
  }
  check(status == PTSEQ_OK);
  check(out.empty() || std::memcmp(out.data(), other.data(), out.size() * sizeof(double)) == 0);
  check(p.object.index() == ptseq_generator_index(p.handle));
  for (double v : out) check(v >= 0.0 && v < 1.0);
  return true;
}

void seek(pair &p, std::uint64_t index) {
  char err[256];
  const int status = ptseq_generator_seek(p.handle, index, err, sizeof err);
  try {
    p.object.seek(index);
    check(status == PTSEQ_OK);
  } catch (const ptseq::error &e) {
    check(status == static_cast<int>(e.code()));
  }
  check(p.object.index() == ptseq_generator_index(p.handle));
}

// An index to go to: near 0, near the end, or anywhere.
std::uint64_t place(ptseq_fuzz::input &in, const pair &p) {
  const std::uint64_t last = p.object.index_max();
  switch (in.small(0, 3)) {
    case 0:
      return in.small(0, 255);
    case 1:
      return last - std::min<std::uint64_t>(last, static_cast<std::uint64_t>(in.small(0, 64)));
    case 2:
      return last + static_cast<std::uint64_t>(in.small(1, 2));
    default:
      return in.uint64() % (last + 1);
  }
}

// The invariants around one draw from the current index.
void check_draw(ptseq_fuzz::input &in, pair &p) {
  const std::uint64_t start = p.object.index();
  const std::uint64_t n = static_cast<std::uint64_t>(in.small(0, POINTS_MAX));
  const std::uint64_t leap = in.byte() % 8 == 0 ? in.uint64() : static_cast<std::uint64_t>(in.small(0, 3));
  std::vector<double> rows;
  if (!draw(p, n, leap, ptseq::layout::rows, rows) || n == 0) return;
  const std::uint64_t after = p.object.index();
  const std::size_t dim = p.dim();
  // The same points coordinate after coordinate.
  std::vector<double> columns;
  seek(p, start);
  check(draw(p, n, leap, ptseq::layout::columns, columns));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < dim; ++j) check(rows[i * dim + j] == columns[i + j * n]);
  check(p.object.index() == after);
  // Point k of the draw, by seeking to it.
  const std::uint64_t k = static_cast<std::uint64_t>(in.small(0, static_cast<int>(n) - 1));
  if (leap < 256) {
    std::vector<double> one;
    seek(p, start + k * (leap + 1));
    check(draw(p, 1, 0, ptseq::layout::rows, one));
    check(std::memcmp(one.data(), &rows[k * dim], dim * sizeof(double)) == 0);
    // Every (leap + 1)-th point of a consecutive draw.
    if (n * (leap + 1) <= 4 * POINTS_MAX) {
      std::vector<double> all;
      seek(p, start);
      if (draw(p, (n - 1) * (leap + 1) + 1, 0, ptseq::layout::rows, all)) {
        for (std::size_t i = 0; i < n; ++i)
          check(std::memcmp(&all[i * (leap + 1) * dim], &rows[i * dim], dim * sizeof(double)) == 0);
      }
    }
  }
  seek(p, after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  ptseq_fuzz::input in(data, size);
  pair *p = make(choose(in));
  if (p == nullptr) return 0;
  for (int step = 0; step < 12 && !in.empty(); ++step) {
    switch (in.small(0, 4)) {
      case 0:
        seek(*p, place(in, *p));
        break;
      case 1: {
        const std::uint64_t seed = in.uint64();
        char err[256];
        check(ptseq_generator_scramble(p->handle, seed, err, sizeof err) == PTSEQ_OK);
        p->object.scramble(seed);
        break;
      }
      default:
        check_draw(in, *p);
    }
  }
  delete p;
  return 0;
}
