#include "tools/ptseq/sequence.hpp"

#include <fmt/format.h>

#include "ptseq.hpp"

namespace ptseq_tool {

sequence::~sequence() = default;

namespace {

std::vector<int> bases_of(const ptseq::sobol &) { return {}; }
std::vector<int> bases_of(const ptseq::sobol64 &) { return {}; }
std::vector<int> bases_of(const ptseq::halton &h) { return h.bases(); }
std::vector<int> bases_of(const ptseq::reverse_halton &h) { return h.bases(); }
std::vector<int> bases_of(const ptseq::faure &f) { return {f.base()}; }
std::vector<int> bases_of(const ptseq::niederreiter &n) { return {n.base()}; }

// Every object class has seek and draw; index_max only where the range is
// narrower than the 64-bit index.
template <class T>
class object_sequence final : public sequence {
 public:
  explicit object_sequence(T object) : object_(std::move(object)) {}
  std::uint64_t index_max() const override {
    if constexpr (has_index_max<T>(0)) return object_.index_max();
    return UINT64_MAX;
  }
  void seek(std::uint64_t index) override { object_.seek(index); }
  void scramble(std::uint64_t seed) override { object_.scramble(seed); }
  void draw(std::uint64_t n, double *out, std::uint64_t leap) override {
    object_.draw(n, out, ptseq::layout::rows, leap);
  }
  std::vector<int> bases() const override { return bases_of(object_); }

 private:
  template <class U>
  static constexpr auto has_index_max(int) -> decltype(std::declval<const U &>().index_max(), true) {
    return true;
  }
  template <class U>
  static constexpr bool has_index_max(...) {
    return false;
  }
  T object_;
};

template <class T>
std::unique_ptr<sequence> wrap(T object, std::optional<std::uint64_t> seed) {
  if (seed) object.scramble(*seed);
  return std::make_unique<object_sequence<T>>(std::move(object));
}

ptseq::sobol_table table_of(const sequence_spec &spec) {
  return ptseq::sobol_table_from_name(std::to_string(spec.table));
}

// At most a few values of a long list, with the count of the rest.
template <class T>
std::string short_list(const std::vector<T> &values) {
  const std::size_t shown = 6;
  std::string text;
  for (std::size_t i = 0; i < values.size() && i < shown; i++)
    text += fmt::format("{}{}", i ? "," : "", values[i]);
  if (values.size() > shown) text += fmt::format(",... ({} in all)", values.size());
  return text;
}

}  // namespace

std::unique_ptr<sequence> make_sequence(const sequence_spec &spec, std::optional<std::uint64_t> seed) {
  switch (spec.kind) {
    case generator::sobol:
      if (spec.sobol64) return wrap(ptseq::sobol64(spec.dim, table_of(spec)), seed);
      return wrap(ptseq::sobol(spec.dim, table_of(spec)), seed);
    case generator::halton:
      return wrap(ptseq::halton(spec.dim, spec.bases, spec.seeds, spec.leaps), seed);
    case generator::revhalton:
      return wrap(ptseq::reverse_halton(spec.dim, spec.bases), seed);
    case generator::faure:
      return wrap(ptseq::faure(spec.dim, spec.base), seed);
    case generator::niederreiter:
      if (spec.arithmetic_file.empty()) return wrap(ptseq::niederreiter(spec.dim, spec.base), seed);
      return wrap(ptseq::niederreiter(spec.dim, spec.base, spec.arithmetic_file, spec.polynomial_file), seed);
  }
  return nullptr;
}

const char *generator_name(generator kind) {
  switch (kind) {
    case generator::sobol:
      return "sobol";
    case generator::halton:
      return "halton";
    case generator::revhalton:
      return "revhalton";
    case generator::faure:
      return "faure";
    case generator::niederreiter:
      return "niederreiter";
  }
  return "";
}

std::string describe(const sequence_spec &spec, const sequence &object) {
  std::string text = fmt::format("{}, d = {}", generator_name(spec.kind), spec.dim);
  switch (spec.kind) {
    case generator::sobol:
      text += fmt::format(", table {}{}", spec.table, spec.sobol64 ? ", 64-bit" : "");
      break;
    case generator::halton:
    case generator::revhalton:
      text += ", bases " + short_list(object.bases());
      if (!spec.seeds.empty()) text += ", seeds " + short_list(spec.seeds);
      if (!spec.leaps.empty()) text += ", leaps " + short_list(spec.leaps);
      break;
    case generator::faure:
    case generator::niederreiter:
      text += fmt::format(", base {}", object.bases().at(0));
      break;
  }
  return text;
}

}  // namespace ptseq_tool
