// ptseq._ptseq: one extension class over ptseq::generator, made from a kind
// of the registry, a dimension and the parameters in text; the Python classes
// (ptseq/_kinds.py) stand on it. random(n) checks the whole draw by the range
// rule, then draws in bulk straight into a new C-contiguous float64 NumPy
// array, with the GIL released; each object keeps its own lock, so that two
// Python threads drawing from one object take turns instead of racing.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "generator/generator.hpp"

namespace py = pybind11;

// The functions after the points (transform_bindings.cpp).
void add_transforms(py::module_ &m);

namespace {

// ---------------------------------------------------------------------------
// Python integers to the library's types. Anything that is no integer is a
// TypeError (from Python's own index protocol); an integer out of range is a
// ValueError naming the argument.

py::int_ as_integer(py::handle value) {
  PyObject *index = PyNumber_Index(value.ptr());
  if (index == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::int_>(index);
}

std::string shown(py::handle value) { return py::str(value).cast<std::string>(); }

PyObject *range_error = nullptr;

// A count or a position past 2**64 - 1 lies past every generator's last
// index: a RangeError. Any other argument too large is a ValueError.
enum class too_large { value_error, range_error };

std::uint64_t to_u64(py::handle value, const std::string &name, too_large large = too_large::value_error) {
  py::int_ integer = as_integer(value);
  int below = PyObject_RichCompareBool(integer.ptr(), py::int_(0).ptr(), Py_LT);
  if (below < 0) throw py::error_already_set();
  if (below == 1) throw py::value_error(name + " must be nonnegative (got " + shown(integer) + ")");
  unsigned long long result = PyLong_AsUnsignedLongLong(integer.ptr());
  if (result == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    std::string text = name + " must be at most 2**64 - 1 (got " + shown(integer) + ")";
    PyErr_SetString(large == too_large::range_error ? range_error : PyExc_ValueError, text.c_str());
    throw py::error_already_set();
  }
  return result;
}

// The arguments that count points or name a position.
std::uint64_t to_count(py::handle value, const std::string &name) {
  return to_u64(value, name, too_large::range_error);
}

int to_int(py::handle value, const std::string &name) {
  py::int_ integer = as_integer(value);
  int overflow = 0;
  long long result = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
  if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0 || result < INT_MIN || result > INT_MAX)
    throw py::value_error(name + " must be a 32-bit integer (got " + shown(integer) + ")");
  return static_cast<int>(result);
}

ptseq::parameter_list to_parameters(const py::dict &values) {
  ptseq::parameter_list list;
  for (auto item : values) list.push_back({py::str(item.first), py::str(item.second)});
  return list;
}

// ---------------------------------------------------------------------------
// One Python object: the generator and its lock. The parameters never change
// after construction; the index does, so every access to it holds the lock.
// The lock is taken with the GIL held when it is free, and waited for with
// the GIL released otherwise: a thread never blocks on the lock while it
// holds the GIL, so the holder of the lock can always take the GIL back.

// Coordinates written per call of the generator's draw: 256 KiB of doubles.
// A draw of at most one block keeps the GIL (releasing it costs more).
constexpr std::uint64_t BLOCK_VALUES = 32768;

class python_generator {
 public:
  python_generator(const std::string &kind, int dim, const ptseq::parameter_list &parameters,
                   std::optional<std::uint64_t> seed)
      : generator_(kind, dim, parameters) {
    if (seed) generator_.scramble(*seed);
  }

  // What never changes after construction needs no lock.
  const ptseq::generator &fixed() const { return generator_; }

  std::uint64_t index() {
    auto held = hold();
    return generator_.index();
  }
  void seek(std::uint64_t index) {
    auto held = hold();
    generator_.seek(index);
  }
  void skip(std::uint64_t k) {
    auto held = hold();
    generator_.skip(k);
  }
  void reset() {
    auto held = hold();
    generator_.reset();
  }
  void check_draw(std::uint64_t n, std::uint64_t leap) {
    auto held = hold();
    generator_.check_draw(n, leap);
  }

  // The text of the balance warning of a net in base 2 (empty: none).
  const std::string &balance_warning() const { return balance_warning_; }
  void set_balance_warning(std::string text) { balance_warning_ = std::move(text); }

  py::array_t<double> random(std::uint64_t n, std::uint64_t leap) {
    // SciPy's rule: a first draw, from index 0, of a count that is not a
    // power of 2 warns. The warning comes before the draw, without the
    // lock (it may run Python code), so that a warning turned into an error
    // draws nothing.
    if (!balance_warning_.empty() && (n & (n - 1)) != 0 && starts_a_draw(n, leap)) {
      if (PyErr_WarnEx(PyExc_UserWarning, balance_warning_.c_str(), 1) < 0) throw py::error_already_set();
    }
    // A refused draw allocates nothing: the range rule first, then the
    // array, all under one hold of the lock.
    auto held = hold();
    generator_.check_draw(n, leap);
    const std::uint64_t dim = static_cast<std::uint64_t>(generator_.dim());
    if (n > static_cast<std::uint64_t>(PY_SSIZE_T_MAX) / sizeof(double) / dim) {
      std::string text =
          std::to_string(n) + " points of " + std::to_string(dim) + " coordinates pass the largest array";
      PyErr_SetString(PyExc_MemoryError, text.c_str());
      throw py::error_already_set();
    }
    py::array_t<double, py::array::c_style> points(
        {static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(dim)});
    double *out = points.mutable_data();
    if (n * dim <= BLOCK_VALUES) {
      generator_.draw(n, out, ptseq::layout::rows, leap);
      return points;
    }
    py::gil_scoped_release unlocked;
    // Block after block of rows that stay in cache while the family writes
    // them (a long draw in one call may pass over its output once per group
    // of dimensions). Consecutive draws give the same points as one, and
    // once the whole draw is accepted every block is.
    const std::uint64_t block = std::max<std::uint64_t>(1, BLOCK_VALUES / dim);
    for (std::uint64_t done = 0; done < n; done += block)
      generator_.draw(std::min(block, n - done), out + done * dim, ptseq::layout::rows, leap);
    return points;
  }

 private:
  std::unique_lock<std::mutex> hold() {
    std::unique_lock<std::mutex> held(lock_, std::try_to_lock);
    if (!held.owns_lock()) {
      py::gil_scoped_release unlocked;
      held.lock();
    }
    return held;
  }

  // Whether a draw of n points would be accepted and start at index 0.
  bool starts_a_draw(std::uint64_t n, std::uint64_t leap) {
    auto held = hold();
    generator_.check_draw(n, leap);
    return generator_.index() == 0;
  }

  ptseq::generator generator_;
  std::mutex lock_;
  std::string balance_warning_;
};

// The parameters in use as a dict of texts, in the registry's order.
py::dict parameters_of(const ptseq::generator &g) {
  py::dict result;
  for (const ptseq::parameter &p : g.parameters()) result[py::str(p.name)] = py::str(p.value);
  return result;
}

// The registry: for each kind its name and its parameters with their types.
py::list registry() {
  static const char *const type_names[] = {"integer", "integer_list", "index_list", "text"};
  py::list result;
  for (const ptseq::kind_info &kind : ptseq::kinds()) {
    py::list parameters;
    for (const ptseq::parameter_info &p : kind.parameters)
      parameters.append(
          py::make_tuple(p.name, type_names[static_cast<int>(p.type)], p.default_value, p.help));
    result.append(py::make_tuple(kind.name, kind.title, parameters));
  }
  return result;
}

// ---------------------------------------------------------------------------
// The library's errors by their code: a bad parameter is a ValueError, a
// range refused a RangeError (both a ValueError and an OverflowError), memory
// a MemoryError and a table file an OSError; the text is the library's.

void translate(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ptseq::error &e) {
    PyObject *type = PyExc_ValueError;
    switch (e.code()) {
      case ptseq::errc::out_of_range:
        type = range_error;
        break;
      case ptseq::errc::no_memory:
        type = PyExc_MemoryError;
        break;
      case ptseq::errc::file:
        type = PyExc_OSError;
        break;
      case ptseq::errc::bad_parameter:
        break;
    }
    PyErr_SetString(type, e.what());
  }
}

const char *const RANDOM_DOC =
    "Draw the next points.\n\n"
    "Parameters\n----------\n"
    "n : int, optional\n    The number of points (default 1).\n"
    "leap : int, optional\n    The points left out between two drawn (default 0: consecutive points).\n\n"
    "Returns\n-------\n"
    "numpy.ndarray\n    The points of index ``index``, ``index + 1 + leap``, ... as a new C-contiguous\n"
    "    float64 array of shape ``(n, d)``; the index moves on by ``n * (1 + leap)``.\n\n"
    "Warns\n-----\n"
    "UserWarning\n    When the points are a net in base 2, the draw starts at index 0 and n is not a\n"
    "    power of 2 (SciPy's rule for Sobol points).\n\n"
    "Raises\n------\n"
    "RangeError\n    When the last point would pass ``index_max``; nothing is drawn or allocated\n"
    "    and the index is kept.\n"
    "MemoryError\n    When ``n * d`` float64 values pass the address range.";

}  // namespace

PYBIND11_MODULE(_ptseq, m) {
  m.doc() = "The generator objects of libptseq (use the package ptseq).";

  py::tuple bases = py::make_tuple(py::handle(PyExc_ValueError), py::handle(PyExc_OverflowError));
  range_error = PyErr_NewExceptionWithDoc(
      "ptseq.RangeError",
      "A draw or a position past the last index of a generator (a ValueError and an OverflowError).",
      bases.ptr(), nullptr);
  if (range_error == nullptr) throw py::error_already_set();
  m.add_object("RangeError", py::handle(range_error));
  py::register_exception_translator(translate);

  add_transforms(m);
  m.def("kinds", &registry,
        "The registry's kinds: (name, title, [(parameter, type, default, help), ...]) for each.");

  using gen = python_generator;
  py::class_<gen>(m, "Generator",
                  "Generator(kind, d, parameters, seed)\n\n"
                  "A generator of the registry's kind in d dimensions, its parameters a dict of texts\n"
                  "(the registry's names and values), scrambled from seed unless seed is None.")
      .def(py::init([](const std::string &kind, py::object d, const py::dict &parameters, py::object seed) {
             std::optional<std::uint64_t> s;
             if (!seed.is_none()) s = to_u64(seed, "seed");
             return new gen(kind, to_int(d, "d"), to_parameters(parameters), s);
           }),
           py::arg("kind"), py::arg("d"), py::arg("parameters"), py::arg("seed") = py::none())
      .def(
          "random",
          [](gen &g, py::object n, py::object leap) {
            return g.random(to_count(n, "n"), to_count(leap, "leap"));
          },
          py::arg("n") = 1, py::kw_only(), py::arg("leap") = 0, RANDOM_DOC)
      .def(
          "fast_forward",
          [](py::object self, py::object n) {
            self.cast<gen &>().skip(to_count(n, "n"));
            return self;
          },
          py::arg("n"),
          "Skip the next n points.\n\n"
          "Parameters\n----------\nn : int\n    The points skipped: the index grows by n.\n\n"
          "Returns\n-------\nself\n\n"
          "Raises\n------\nRangeError\n    When the index would pass ``index_max + 1``; the index is kept.")
      .def(
          "reset",
          [](py::object self) {
            self.cast<gen &>().reset();
            return self;
          },
          "Go back to the first point (index 0); a scrambling is kept.\n\n"
          "Returns\n-------\nself")
      .def(
          "_check_draw",
          [](gen &g, py::object n, py::object leap) {
            g.check_draw(to_count(n, "n"), to_count(leap, "leap"));
          },
          py::arg("n"), py::kw_only(), py::arg("leap") = 0,
          "Raise as random(n, leap=leap) would, drawing and allocating nothing.")
      .def_property(
          "index", [](gen &g) { return g.index(); },
          [](gen &g, py::object index) { g.seek(to_count(index, "index")); },
          "The index of the next point drawn, 0 ... index_max + 1 (the end); assign to move there.")
      .def_property_readonly(
          "index_max", [](gen &g) { return g.fixed().index_max(); }, "The last index a point may have.")
      .def_property_readonly(
          "d", [](gen &g) { return g.fixed().dim(); }, "The dimension: the number of coordinates of a point.")
      .def_property_readonly(
          "scrambled", [](gen &g) { return g.fixed().scrambled(); }, "Whether the points are randomized.")
      .def_property_readonly(
          "seed",
          [](gen &g) -> py::object {
            if (!g.fixed().scrambled()) return py::none();
            return py::int_(g.fixed().seed());
          },
          "The scrambling seed (None when not scrambled); equal seeds give equal points.")
      .def_property(
          "_balance_warning", [](gen &g) { return g.balance_warning(); },
          [](gen &g, std::string text) { g.set_balance_warning(std::move(text)); },
          "The warning of a first draw whose count is not a power of 2 (empty: none).")
      .def_property_readonly(
          "_kind", [](gen &g) { return g.fixed().kind(); }, "The registry's kind.")
      .def_property_readonly(
          "_parameters", [](gen &g) { return parameters_of(g.fixed()); },
          "The parameters in use, as the registry's texts (defaults resolved).");
}
