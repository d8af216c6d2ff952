// ptseq._ptseq: the generator objects as Python classes. random(n) draws n
// points in bulk straight into a new C-contiguous float64 NumPy array, with
// the GIL released; each object keeps its own lock, so that two Python
// threads drawing from one object take turns instead of racing.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ptseq.hpp"

namespace py = pybind11;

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

bool is_negative(const py::int_ &value) {
  int below = PyObject_RichCompareBool(value.ptr(), py::int_(0).ptr(), Py_LT);
  if (below < 0) throw py::error_already_set();
  return below == 1;
}

std::uint64_t to_u64(py::handle value, const std::string &name) {
  py::int_ integer = as_integer(value);
  if (is_negative(integer)) throw py::value_error(name + " must be nonnegative, not " + shown(integer));
  unsigned long long result = PyLong_AsUnsignedLongLong(integer.ptr());
  if (result == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::value_error(name + " must be at most 2**64 - 1, not " + shown(integer));
  }
  return result;
}

int to_int(py::handle value, const std::string &name) {
  py::int_ integer = as_integer(value);
  int overflow = 0;
  long long result = PyLong_AsLongLongAndOverflow(integer.ptr(), &overflow);
  if (result == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0 || result < INT_MIN || result > INT_MAX)
    throw py::value_error(name + " must fit a 32-bit integer, not " + shown(integer));
  return static_cast<int>(result);
}

// A per-dimension row: None is the empty row (the library's defaults).
std::vector<py::int_> to_row(const py::object &values) {
  std::vector<py::int_> row;
  if (values.is_none()) return row;
  for (py::handle value : values) row.push_back(as_integer(value));
  return row;
}

std::vector<int> to_int_row(const py::object &values, const std::string &name) {
  std::vector<int> row;
  for (const py::int_ &value : to_row(values))
    row.push_back(to_int(value, name + "[" + std::to_string(row.size()) + "]"));
  return row;
}

// The scrambling seed of a new object: seed itself, a fresh one from the
// system's entropy when it is None, nothing when scramble is false.
std::optional<std::uint64_t> scramble_seed(bool scramble, const py::object &seed) {
  if (!scramble) return std::nullopt;
  if (!seed.is_none()) return to_u64(seed, "seed");
  std::random_device entropy;
  return (std::uint64_t{entropy()} << 32) ^ entropy();
}

py::object seed_or_none(const std::optional<std::uint64_t> &seed) {
  return seed ? py::object(py::int_(*seed)) : py::object(py::none());
}

template <typename Values>
py::tuple to_tuple(const Values &values) {
  py::tuple result(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) result[i] = py::int_(values[i]);
  return result;
}

// ---------------------------------------------------------------------------
// One Python object: the library object, its scrambling seed and its lock.
// The parameters never change after construction; the index does, so every
// access to it holds the lock, taken with the GIL released so that a thread
// waiting for another's draw does not stop the interpreter.
// Coordinates written per call of an object's draw: 256 KiB of doubles.
constexpr std::uint64_t BLOCK_VALUES = 32768;

// The Python class keeps its skip (the first index, where reset() returns),
// which the C++ object leaves to seek.
class niederreiter_at : public ptseq::niederreiter {
 public:
  niederreiter_at(int dim, int base, std::uint64_t skip) : ptseq::niederreiter(dim, base), skip_(skip) {
    seek(skip);
  }
  std::uint64_t skip() const { return skip_; }
  void reset() { seek(skip_); }

 private:
  std::uint64_t skip_;
};

// Refuses, before any block is drawn, a call the whole of which the range
// rule of core/range.hpp refuses, for the classes that follow it; the
// others refuse at the block that passes their range.
template <typename Engine>
void check_whole_draw(const Engine &, std::uint64_t, std::uint64_t) {}
void check_whole_draw(const niederreiter_at &e, std::uint64_t n, std::uint64_t leap) {
  ptseq::accept_draw(e.index(), n, leap, e.dim(), e.limits());
}

template <typename Engine>
struct generator {
  template <typename... Args>
  explicit generator(std::optional<std::uint64_t> seed_, Args &&...args)
      : engine(std::forward<Args>(args)...), seed(seed_) {
    if (seed) engine.scramble(*seed);
  }

  template <typename Body>
  auto locked(Body body) {
    py::gil_scoped_release unlocked;
    std::lock_guard<std::mutex> hold(lock);
    return body();
  }

  std::uint64_t index() {
    return locked([this] { return engine.index(); });
  }
  void seek(std::uint64_t index) {
    locked([this, index] { engine.seek(index); });
  }
  void fast_forward(std::uint64_t k) {
    locked([this, k] {
      std::uint64_t from = engine.index();
      if (k > std::numeric_limits<std::uint64_t>::max() - from)
        throw py::value_error("fast_forward(" + std::to_string(k) + ") from index " + std::to_string(from) +
                              " passes 2**64 - 1");
      engine.seek(from + k);
    });
  }
  void reset() {
    locked([this] { engine.reset(); });
  }

  py::array_t<double> random(std::uint64_t n, std::uint64_t leap) {
    const std::uint64_t dim = static_cast<std::uint64_t>(engine.dim());
    if (n > static_cast<std::uint64_t>(PY_SSIZE_T_MAX) / sizeof(double) / dim)
      throw py::value_error(std::to_string(n) + " points of " + std::to_string(dim) +
                            " coordinates exceed the largest array");
    py::array_t<double, py::array::c_style> points(
        {static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(dim)});
    double *out = points.mutable_data();
    locked([this, n, out, leap, dim] {
      // Block after block of rows that stay in cache while the engine
      // writes them (a long draw in one call may pass over its output once
      // per group of dimensions). Consecutive draws give the same points as
      // one; a refused block moves the index back, so a refused call leaves
      // the object where it was (the new array is dropped).
      check_whole_draw(engine, n, leap);
      const std::uint64_t block = std::max<std::uint64_t>(1, BLOCK_VALUES / dim);
      const std::uint64_t start = engine.index();
      try {
        for (std::uint64_t done = 0; done < n; done += block)
          engine.draw(std::min(block, n - done), out + done * dim, ptseq::layout::rows, leap);
      } catch (...) {
        engine.seek(start);
        throw;
      }
    });
    return points;
  }

  Engine engine;
  std::optional<std::uint64_t> seed;
  std::mutex lock;
};

// What every class shares: the draw, the position, the scrambling and
// pickling. Each class adds its constructor, its parameters and kwargs(),
// the keyword arguments that build an equal object (before positioning).
template <typename Engine, typename Kwargs>
void add_common(py::class_<generator<Engine>> &cls, Kwargs kwargs) {
  using gen = generator<Engine>;
  cls.def(
         "random",
         [](gen &g, py::object n, py::object leap) { return g.random(to_u64(n, "n"), to_u64(leap, "leap")); },
         py::arg("n") = 1, py::kw_only(), py::arg("leap") = 0,
         "random(n=1, *, leap=0) -> numpy.ndarray\n\n"
         "Draws the n points of index index, index + 1 + leap, ... as a new C-contiguous\n"
         "float64 array of shape (n, d) and moves the index past them by n * (1 + leap).\n"
         "Raises ValueError, drawing nothing, when a point would lie past the index range.")
      .def(
          "fast_forward",
          [](gen &g, py::object k) -> gen & {
            g.fast_forward(to_u64(k, "k"));
            return g;
          },
          py::arg("k"), py::return_value_policy::reference_internal,
          "fast_forward(k) -> self\n\nSkips the next k points (the index grows by k).")
      .def(
          "reset",
          [](gen &g) -> gen & {
            g.reset();
            return g;
          },
          py::return_value_policy::reference_internal,
          "reset() -> self\n\nBack to the first point (the scrambling, if any, is kept).")
      .def_property(
          "index", [](gen &g) { return g.index(); },
          [](gen &g, py::object index) { g.seek(to_u64(index, "index")); },
          "The index of the next point drawn; assign to move there.")
      .def_property_readonly(
          "d", [](gen &g) { return g.engine.dim(); }, "The dimension: the number of coordinates of a point.")
      .def_property_readonly(
          "scrambled", [](gen &g) { return g.seed.has_value(); }, "Whether the points are randomized.")
      .def_property_readonly(
          "seed", [](gen &g) { return seed_or_none(g.seed); },
          "The scrambling seed (None when not scrambled); equal seeds give equal points.")
      .def(
          "_kwargs",
          [kwargs](gen &g) {
            py::dict result = kwargs(g.engine);
            result["scramble"] = py::bool_(g.seed.has_value());
            result["seed"] = seed_or_none(g.seed);
            return result;
          },
          "The keyword arguments that build an object with the same points.")
      .def("__reduce__",
           [](py::object self) {
             py::object rebuild = py::module_::import("ptseq").attr("_rebuild");
             return py::make_tuple(
                 rebuild, py::make_tuple(self.get_type(), self.attr("_kwargs")(), self.attr("index")));
           })
      .def("__repr__", [](py::object self) {
        std::string text = py::str(self.get_type().attr("__name__"));
        std::string separator = "(";
        for (auto item : py::dict(self.attr("_kwargs")())) {
          std::string key = py::str(item.first);
          if ((key == "scramble" || key == "seed") && !self.attr("scrambled").cast<bool>()) continue;
          text += separator + key + "=" + std::string(py::repr(item.second));
          separator = ", ";
        }
        return text + ")";
      });
}

// ---------------------------------------------------------------------------
// Texts the objects cannot give for values their unsigned parameters cannot
// hold: a negative Halton seed or leap, a negative Niederreiter skip. They are
// the texts the process-wide start reports for the same cause.

[[noreturn]] void fail_negative_halton_entry(const char *what, const char *name, std::size_t i,
                                             const py::int_ &value) {
  throw ptseq::error(std::string("halton - halton_start - Error!\n") + what + "  " + name + "[" +
                     std::to_string(i) + "] = " + shown(value) + "\n");
}

// The Halton seeds or leaps as the object takes them. The module refuses
// the first entry below minimum; when that entry is negative (which the
// object's unsigned row cannot hold) it is refused here with the module's
// text, provided the object would check the row at all: the dimension is
// valid and the row has dim entries. Otherwise a negative entry reads as 0
// and the object reports what comes first.
std::vector<std::uint64_t> halton_row(const std::vector<py::int_> &row, int dim, int minimum,
                                      const char *what, const char *name) {
  std::vector<std::uint64_t> result;
  bool checked = dim >= 1 && row.size() == static_cast<std::size_t>(dim);
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (is_negative(row[i])) {
      if (checked) fail_negative_halton_entry(what, name, i, row[i]);
      result.push_back(0);
      continue;
    }
    result.push_back(to_u64(row[i], std::string(name) + "s[" + std::to_string(i) + "]"));
    if (result.back() < static_cast<std::uint64_t>(minimum)) checked = false;
  }
  return result;
}

const char *const CLASS_NOTE =
    "\n\nrandom(n) returns the next n points as an (n, d) float64 array; fast_forward(k),\n"
    "the settable index and reset() move the position. With scramble=True the points\n"
    "are randomized from seed (None: a fresh seed from the system, readable as .seed);\n"
    "equal seeds give equal points on every platform. Bad parameters raise ValueError\n"
    "with the library's text. Objects pickle (parameters, scrambling and index), so\n"
    "they travel to other processes.";

std::string doc(const char *text) { return std::string(text) + CLASS_NOTE; }

// A Sobol object of 30 or 62 direction columns (Python's bits): the two
// give the same points below index 2^30; the 62-column one goes on to
// index 2^62 - 2.
class sobol_bits {
 public:
  sobol_bits(int dim, ptseq::sobol_table table, int bits) : engine_(make(dim, table, bits)) {}

  int bits() const { return std::holds_alternative<ptseq::sobol>(engine_) ? 30 : 62; }
  int dim() const {
    return std::visit([](const auto &e) { return e.dim(); }, engine_);
  }
  ptseq::sobol_table table() const {
    return std::visit([](const auto &e) { return e.table(); }, engine_);
  }
  std::uint64_t index() const {
    return std::visit([](const auto &e) { return e.index(); }, engine_);
  }
  std::uint64_t index_max() const {
    return std::visit([](const auto &e) { return e.index_max(); }, engine_);
  }
  void seek(std::uint64_t index) {
    std::visit([index](auto &e) { e.seek(index); }, engine_);
  }
  void reset() {
    std::visit([](auto &e) { e.reset(); }, engine_);
  }
  void draw(std::uint64_t n, double *out, ptseq::layout order, std::uint64_t leap) {
    std::visit([=](auto &e) { e.draw(n, out, order, leap); }, engine_);
  }
  void scramble(std::uint64_t seed) {
    std::visit([seed](auto &e) { e.scramble(seed); }, engine_);
  }

 private:
  using engine = std::variant<ptseq::sobol, ptseq::sobol64>;

  static engine make(int dim, ptseq::sobol_table table, int bits) {
    if (bits == 30) return engine(std::in_place_index<0>, dim, table);
    if (bits == 62) return engine(std::in_place_index<1>, dim, table);
    throw py::value_error("bits must be 30 or 62, not " + std::to_string(bits));
  }

  engine engine_;
};

void add_sobol(py::module_ &m) {
  using gen = generator<sobol_bits>;
  py::class_<gen> cls(m, "Sobol",
                      doc("Sobol(d, table='2003', *, bits=30, scramble=False, seed=None)\n\n"
                          "Sobol points in d dimensions, in Gray-code order.\n\n"
                          "d        -- dimension, 1 ... 1111 with table '2003', 1 ... 21201 with '2008'.\n"
                          "table    -- Joe and Kuo's direction numbers: '2003' (the default, as the\n"
                          "            process-wide module) or '2008' (better two-dimensional\n"
                          "            projections, the table SciPy uses).\n"
                          "bits     -- 30: coordinates are 30-bit numerators over 2**30, indices\n"
                          "            0 ... 2**30 - 2, as the process-wide module; 62: the same\n"
                          "            points below index 2**30, and indices up to 2**62 - 2\n"
                          "            (coordinates cut to 53 bits).\n"
                          "scramble -- randomize by a linear matrix scrambling and digital shift.\n"
                          "seed     -- the scrambling seed, an integer 0 ... 2**64 - 1.")
                          .c_str());
  cls.def(py::init([](py::object d, py::object table, py::object bits, bool scramble, py::object seed) {
            std::optional<std::uint64_t> s = scramble_seed(scramble, seed);
            return new gen(s, to_int(d, "d"), ptseq::sobol_table_from_name(shown(table)),
                           to_int(bits, "bits"));
          }),
          py::arg("d"), py::arg("table") = "2003", py::kw_only(), py::arg("bits") = 30,
          py::arg("scramble") = false, py::arg("seed") = py::none())
      .def_property_readonly(
          "table", [](gen &g) { return std::to_string(static_cast<int>(g.engine.table())); },
          "The direction-number table: '2003' or '2008'.")
      .def_property_readonly(
          "bits", [](gen &g) { return g.engine.bits(); }, "The direction columns: 30 or 62.")
      .def_property_readonly(
          "index_max", [](gen &g) { return g.engine.index_max(); }, "The largest index a point may have.");
  add_common(cls, [](const sobol_bits &e) {
    py::dict kwargs(py::arg("d") = e.dim(), py::arg("table") = std::to_string(static_cast<int>(e.table())));
    if (e.bits() != 30) kwargs["bits"] = e.bits();  // 30, the default, goes without saying
    return kwargs;
  });
}

void add_halton(py::module_ &m) {
  using gen = generator<ptseq::halton>;
  py::class_<gen> cls(m, "Halton",
                      doc("Halton(d, bases=None, seeds=None, leaps=None, *, scramble=False, seed=None)\n\n"
                          "Halton points in d dimensions: coordinate j of point k is the radical\n"
                          "inverse, in base bases[j], of seeds[j] + k * leaps[j].\n\n"
                          "d        -- dimension, at least 1.\n"
                          "bases    -- d bases, each 0 or at least 2; 0 (and None for all) means the\n"
                          "            (j + 1)-th prime: 2, 3, 5, ...\n"
                          "seeds    -- d offsets of the index, each at least 0 (None: all 0).\n"
                          "leaps    -- d steps of the index, each at least 1 (None: all 1).\n"
                          "scramble -- randomize by random digit permutations.\n"
                          "seed     -- the scrambling seed, an integer 0 ... 2**64 - 1.")
                          .c_str());
  cls.def(py::init([](py::object d, py::object bases, py::object seeds, py::object leaps, bool scramble,
                      py::object seed) {
            int dim = to_int(d, "d");
            std::vector<int> base_row = to_int_row(bases, "bases");
            std::vector<std::uint64_t> seed_row =
                halton_row(to_row(seeds), dim, 0, "  SEED entries must be nonnegative.\n", "seed");
            std::vector<std::uint64_t> leap_row =
                halton_row(to_row(leaps), dim, 1, "  Leap entries must be greater than 0.\n", "leap");
            std::optional<std::uint64_t> s = scramble_seed(scramble, seed);
            return new gen(s, dim, base_row, seed_row, leap_row);
          }),
          py::arg("d"), py::arg("bases") = py::none(), py::arg("seeds") = py::none(),
          py::arg("leaps") = py::none(), py::kw_only(), py::arg("scramble") = false,
          py::arg("seed") = py::none())
      .def_property_readonly(
          "bases", [](gen &g) { return to_tuple(g.engine.bases()); },
          "The bases in use (zeros replaced by primes).")
      .def_property_readonly(
          "seeds", [](gen &g) { return to_tuple(g.engine.seeds()); }, "The offsets of the index.")
      .def_property_readonly(
          "leaps", [](gen &g) { return to_tuple(g.engine.leaps()); }, "The steps of the index.");
  add_common(cls, [](const ptseq::halton &e) {
    return py::dict(py::arg("d") = e.dim(), py::arg("bases") = to_tuple(e.bases()),
                    py::arg("seeds") = to_tuple(e.seeds()), py::arg("leaps") = to_tuple(e.leaps()));
  });
}

void add_reverse_halton(py::module_ &m) {
  using gen = generator<ptseq::reverse_halton>;
  py::class_<gen> cls(m, "ReverseHalton",
                      doc("ReverseHalton(d, bases=None, *, scramble=False, seed=None)\n\n"
                          "Reverse Halton points in d dimensions: coordinate j of point k mirrors\n"
                          "the base-b digits of k (b = bases[j]) behind the radix point, each\n"
                          "nonzero digit a replaced by b - a.\n\n"
                          "d        -- dimension, at least 1.\n"
                          "bases    -- d bases, each at least 2 (None: the first d primes).\n"
                          "scramble -- randomize by random digit permutations.\n"
                          "seed     -- the scrambling seed, an integer 0 ... 2**64 - 1.")
                          .c_str());
  cls.def(py::init([](py::object d, py::object bases, bool scramble, py::object seed) {
            int dim = to_int(d, "d");
            std::vector<int> base_row = to_int_row(bases, "bases");
            std::optional<std::uint64_t> s = scramble_seed(scramble, seed);
            return new gen(s, dim, base_row);
          }),
          py::arg("d"), py::arg("bases") = py::none(), py::kw_only(), py::arg("scramble") = false,
          py::arg("seed") = py::none())
      .def_property_readonly(
          "bases", [](gen &g) { return to_tuple(g.engine.bases()); }, "The bases in use.");
  add_common(cls, [](const ptseq::reverse_halton &e) {
    return py::dict(py::arg("d") = e.dim(), py::arg("bases") = to_tuple(e.bases()));
  });
}

void add_faure(py::module_ &m) {
  using gen = generator<ptseq::faure>;
  py::class_<gen> cls(m, "Faure",
                      doc("Faure(d, base=None, *, scramble=False, seed=None)\n\n"
                          "Faure points in d dimensions, all coordinates in one prime base q:\n"
                          "the first is the radical inverse of the index, each further one the\n"
                          "previous digits times the binomial matrix modulo q.\n\n"
                          "d        -- dimension, at least 1.\n"
                          "base     -- the prime base q (None or 0: the smallest prime not below d).\n"
                          "scramble -- randomize by a linear matrix scrambling and digital shift\n"
                          "            over GF(q).\n"
                          "seed     -- the scrambling seed, an integer 0 ... 2**64 - 1.")
                          .c_str());
  cls.def(py::init([](py::object d, py::object base, bool scramble, py::object seed) {
            int dim = to_int(d, "d");
            int q = base.is_none() ? 0 : to_int(base, "base");
            std::optional<std::uint64_t> s = scramble_seed(scramble, seed);
            return new gen(s, dim, q);
          }),
          py::arg("d"), py::arg("base") = py::none(), py::kw_only(), py::arg("scramble") = false,
          py::arg("seed") = py::none())
      .def_property_readonly(
          "base", [](gen &g) { return g.engine.base(); }, "The base q in use.");
  add_common(cls, [](const ptseq::faure &e) {
    return py::dict(py::arg("d") = e.dim(), py::arg("base") = e.base());
  });
}

void add_niederreiter(py::module_ &m) {
  using gen = generator<niederreiter_at>;
  py::class_<gen> cls(
      m, "Niederreiter",
      doc("Niederreiter(d, base=2, skip=0, *, scramble=False, seed=None)\n\n"
          "Niederreiter points over the field GF(q) in d dimensions: the digits of\n"
          "a point are the base-q digits of its index times one generator matrix\n"
          "per dimension, built from an irreducible polynomial over GF(q).\n\n"
          "d        -- dimension, 1 ... 50.\n"
          "base     -- the field order q, a prime power 2 ... 50 (2, 3, 4, 5, 7, 8, 9, ...).\n"
          "skip     -- the index of the first point (reset() returns there).\n"
          "scramble -- randomize by a linear matrix scrambling and digital shift\n"
          "            over GF(q).\n"
          "seed     -- the scrambling seed, an integer 0 ... 2**64 - 1.\n\n"
          "digit_count gives the base-q digits kept per coordinate and for the\n"
          "index, index_max the largest index.")
          .c_str());
  cls.def(py::init([](py::object d, py::object base, py::object skip, bool scramble, py::object seed) {
            int dim = to_int(d, "d");
            int q = to_int(base, "base");
            py::int_ first = as_integer(skip);
            std::optional<std::uint64_t> s = scramble_seed(scramble, seed);
            if (!is_negative(first)) return new gen(s, dim, q, to_u64(first, "skip"));
            // The module checks the skip after everything else: the object
            // built at skip 0 reports any earlier cause.
            ptseq::niederreiter check(dim, q);
            throw ptseq::error("niederreiter - inlo - Error!\n  Skip must be greater than 1.\n  skip = " +
                               shown(first) + "\n");
          }),
          py::arg("d"), py::arg("base") = 2, py::arg("skip") = 0, py::kw_only(), py::arg("scramble") = false,
          py::arg("seed") = py::none())
      .def_property_readonly(
          "base", [](gen &g) { return g.engine.base(); }, "The field order q.")
      .def_property_readonly(
          "skip", [](gen &g) { return g.engine.skip(); }, "The index of the first point.")
      .def_property_readonly(
          "digit_count", [](gen &g) { return g.engine.digit_count(); },
          "The base-q digits kept per coordinate and for the index.")
      .def_property_readonly(
          "index_max", [](gen &g) { return g.engine.index_max(); }, "The largest index a point may have.");
  add_common(cls, [](const niederreiter_at &e) {
    return py::dict(py::arg("d") = e.dim(), py::arg("base") = e.base(), py::arg("skip") = e.skip());
  });
}

}  // namespace

PYBIND11_MODULE(_ptseq, m) {
  m.doc() = "The generator objects of libptseq (use the package ptseq).";
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const ptseq::error &e) {
      PyErr_SetString(PyExc_ValueError, e.what());
    }
  });
  add_sobol(m);
  add_halton(m);
  add_reverse_halton(m);
  add_faure(m);
  add_niederreiter(m);
}
