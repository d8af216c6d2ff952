// What the generator asks of a family object, and the registry entry that
// makes one. Each family's entry (generator/kinds/) adapts the family's
// class through object_model and parses its parameters.
#ifndef PTSEQ_GENERATOR_GENERATOR_MODEL_INTERNAL_H
#define PTSEQ_GENERATOR_GENERATOR_MODEL_INTERNAL_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generator/generator.hpp"

namespace ptseq {

class generator_model {
 public:
  virtual ~generator_model() = default;
  virtual std::unique_ptr<generator_model> clone() const = 0;
  virtual const std::string &kind() const = 0;
  virtual int dim() const = 0;
  virtual std::uint64_t index() const = 0;
  virtual range_limits limits() const = 0;
  virtual void seek(std::uint64_t index) = 0;
  virtual void draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) = 0;
  virtual void scramble(std::uint64_t seed) = 0;
  // The parameters in use, in the registry's order.
  virtual parameter_list parameters() const = 0;
};

// A family object of class Object behind the model. Describe is a function
// object giving the parameters in use of an Object.
template <class Object, class Describe>
class object_model final : public generator_model {
 public:
  object_model(const std::string &kind, Object object, Describe describe)
      : kind_(kind), object_(std::move(object)), describe_(describe) {}
  std::unique_ptr<generator_model> clone() const override { return std::make_unique<object_model>(*this); }
  const std::string &kind() const override { return kind_; }
  int dim() const override { return object_.dim(); }
  std::uint64_t index() const override { return object_.index(); }
  range_limits limits() const override { return object_.limits(); }
  void seek(std::uint64_t index) override { object_.seek(index); }
  void draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) override {
    object_.draw(n, out, order, leap);
  }
  void scramble(std::uint64_t seed) override { object_.scramble(seed); }
  parameter_list parameters() const override { return describe_(object_); }

 private:
  std::string kind_;
  Object object_;
  Describe describe_;
};

template <class Object, class Describe>
std::unique_ptr<generator_model> make_model(const std::string &kind, Object object, Describe describe) {
  return std::make_unique<object_model<Object, Describe>>(kind, std::move(object), describe);
}

// The parameters a front door gave, checked against the kind's list and
// read by type. A value not given reads as absent (empty list, no text).
class parameter_values {
 public:
  parameter_values(const kind_info &kind, const parameter_list &given);
  bool given(const std::string &name) const;
  // The integer named, or fallback when not given.
  long long integer(const std::string &name, long long fallback) const;
  // The same, refused unless it fits an int (the families' int parameters).
  int int32(const std::string &name, int fallback) const;
  std::vector<int> integers(const std::string &name) const;
  std::vector<std::uint64_t> indices(const std::string &name) const;
  // Decimal numbers separated by commas ("1,0.25,1e-3"), each finite.
  std::vector<double> decimals(const std::string &name) const;
  std::string text(const std::string &name) const;

 private:
  const std::string *find(const std::string &name) const;
  parameter_list given_;
};

// Text of parameter values, as parameters() gives them.
std::string integer_text(long long value);
// The shortest decimal text that reads back as value.
std::string decimal_text(double value);
template <class Values>
std::string list_text(const Values &values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
  return text;
}

// A registry entry: the kind's description and its constructor.
struct kind_entry {
  kind_info info;
  std::unique_ptr<generator_model> (*make)(int dim, const parameter_values &values);
  // The kind's table files and their writer, given the paths in the same
  // order (the kinds without table files leave both empty).
  std::vector<table_file> tables = {};
  void (*write_tables)(const std::vector<std::string> &paths) = nullptr;
};

// The entries, one per family, defined in generator/kinds/.
const kind_entry &sobol_kind();
const kind_entry &halton_kind();
const kind_entry &revhalton_kind();
const kind_entry &faure_kind();
const kind_entry &niederreiter_kind();
const kind_entry &lattice_kind();

}  // namespace ptseq

#endif
