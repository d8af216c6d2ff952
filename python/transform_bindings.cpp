// ptseq._ptseq's functions after the points: the library's transforms and
// discrepancies on NumPy arrays (float64, C order; anything else is copied
// once on the way in), and the t-value of a generator's net. Long work runs
// with the GIL released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "generator/generator.hpp"
#include "transform/t_value.hpp"
#include "transform/transform.hpp"

namespace py = pybind11;

namespace {

using array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A 2-D array of points: (n, d) with d >= 1.
array points_of(const py::object &x, const char *name) {
  array a = array::ensure(x);
  if (!a) throw py::type_error(std::string(name) + " must be an array of numbers");
  if (a.ndim() != 2 || a.shape(1) < 1)
    throw py::value_error(std::string(name) + " must be a 2-D array of shape (n, d), not of " +
                          std::to_string(a.ndim()) + " dimensions");
  return a;
}

std::vector<double> vector_of(const py::object &x, std::size_t size, const char *name) {
  array a = array::ensure(x);
  if (!a || a.ndim() > 1 || static_cast<std::size_t>(a.size()) != size)
    throw py::value_error(std::string(name) + " must hold " + std::to_string(size) + " numbers");
  return std::vector<double>(a.data(), a.data() + size);
}

array copy_of(const array &a) {
  array out(std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim()));
  std::copy(a.data(), a.data() + a.size(), out.mutable_data());
  return out;
}

ptseq::discrepancy_method method_of(const std::string &name) {
  if (std::optional<ptseq::discrepancy_method> method = ptseq::discrepancy_method_named(name)) return *method;
  throw py::value_error("method must be 'CD', 'WD', 'MD', 'SD' or 'L2-star', not '" + name + "'");
}

ptseq::construction construction_of(const std::string &name) {
  if (std::optional<ptseq::construction> how = ptseq::construction_named(name)) return *how;
  throw py::value_error("construction must be 'standard', 'bridge' or 'pca', not '" + name + "'");
}

array scale(const py::object &x, const py::object &lower, const py::object &upper) {
  array out = copy_of(points_of(x, "sample"));
  const std::size_t d = out.shape(1);
  const std::vector<double> l = vector_of(lower, d, "l_bounds"), u = vector_of(upper, d, "u_bounds");
  ptseq::scale(out.mutable_data(), out.shape(0), static_cast<int>(d), l.data(), u.data());
  return out;
}

py::object ndtri(const py::object &p) {
  if (py::isinstance<py::float_>(p) || py::isinstance<py::int_>(p))
    return py::float_(ptseq::ndtri(p.cast<double>()));
  array out = copy_of(array::ensure(p));
  {
    py::gil_scoped_release unlocked;
    ptseq::ndtri(out.mutable_data(), out.size());
  }
  return std::move(out);
}

array normal(const py::object &x, const py::object &mean, const py::object &cov) {
  array out = copy_of(points_of(x, "sample"));
  const std::size_t d = out.shape(1);
  array c = array::ensure(cov);
  if (!c || c.ndim() != 2 || c.shape(0) != static_cast<py::ssize_t>(d) ||
      c.shape(1) != static_cast<py::ssize_t>(d))
    throw py::value_error("cov must be a " + std::to_string(d) + " x " + std::to_string(d) + " matrix");
  const ptseq::normal_map map(vector_of(mean, d, "mean"), std::vector<double>(c.data(), c.data() + c.size()));
  py::gil_scoped_release unlocked;
  map.apply(out.mutable_data(), out.shape(0));
  return out;
}

array cholesky(const py::object &cov) {
  array c = array::ensure(cov);
  if (!c || c.ndim() != 2 || c.shape(0) != c.shape(1) || c.shape(0) < 1)
    throw py::value_error("cov must be a square matrix");
  const std::size_t d = c.shape(0);
  const ptseq::normal_map map(std::vector<double>(d, 0.0),
                              std::vector<double>(c.data(), c.data() + c.size()));
  array out({d, d});
  std::copy(map.factor().begin(), map.factor().end(), out.mutable_data());
  return out;
}

// The paths of the points draw() returns, S = dim coordinates each. The map is
// made from the times before draw() is called, so refused times draw nothing.
array brownian(const py::function &draw, std::size_t dim, const py::object &times, const std::string &how) {
  const ptseq::brownian paths(vector_of(times, dim, "times"), construction_of(how));
  // draw() returns a new array of its own, so the paths replace its points.
  array out = points_of(draw(), "sample");
  if (static_cast<std::size_t>(out.shape(1)) != dim)
    throw py::value_error("sample must hold " + std::to_string(dim) + " coordinates per point");
  py::gil_scoped_release unlocked;
  paths.apply(out.mutable_data(), out.shape(0));
  return out;
}

double discrepancy(const py::object &x, bool iterative, const std::string &method, unsigned workers) {
  const array a = points_of(x, "sample");
  const ptseq::discrepancy_method m = method_of(method);
  py::gil_scoped_release unlocked;
  return ptseq::discrepancy(a.data(), a.shape(0), static_cast<int>(a.shape(1)), m, iterative, workers);
}

double update_discrepancy(const py::object &x_new, const py::object &sample, double initial) {
  const array a = points_of(sample, "sample");
  const std::vector<double> x = vector_of(x_new, a.shape(1), "x_new");
  return ptseq::update_discrepancy(x.data(), a.data(), a.shape(0), static_cast<int>(a.shape(1)), initial);
}

// The t of the first b^m points of the generator of that kind, dimension and
// parameters (a linear scrambling keeps t, so the seed is not needed): one
// number, or with pairs the dims x dims matrix of the two-dimensional
// projections.
py::object t_value(const std::string &kind, int dim, const py::dict &parameters, int m, int pairs) {
  ptseq::parameter_list list;
  for (const auto &item : parameters) list.push_back({py::str(item.first), py::str(item.second)});
  const ptseq::generator g(kind, dim, list);
  std::vector<int> t;
  {
    py::gil_scoped_release unlocked;
    t = pairs == 0 ? std::vector<int>{ptseq::t_value(g, m)} : ptseq::t_value_pairs(g, m, pairs);
  }
  if (pairs == 0) return py::int_(t[0]);
  py::array_t<int> out({pairs, pairs});
  std::copy(t.begin(), t.end(), out.mutable_data());
  return std::move(out);
}

}  // namespace

void add_transforms(py::module_ &m) {
  m.def("scale", &scale, py::arg("sample"), py::arg("l_bounds"), py::arg("u_bounds"));
  m.def("ndtri", &ndtri, py::arg("p"));
  m.def("normal", &normal, py::arg("sample"), py::arg("mean"), py::arg("cov"));
  m.def("cholesky", &cholesky, py::arg("cov"));
  m.def("brownian", &brownian, py::arg("draw"), py::arg("dim"), py::arg("times"), py::arg("construction"));
  m.def("discrepancy", &discrepancy, py::arg("sample"), py::arg("iterative"), py::arg("method"),
        py::arg("workers"));
  m.def("update_discrepancy", &update_discrepancy, py::arg("x_new"), py::arg("sample"),
        py::arg("initial_disc"));
  m.def("t_value", &t_value, py::arg("kind"), py::arg("d"), py::arg("parameters"), py::arg("m"),
        py::arg("pairs"));
}
