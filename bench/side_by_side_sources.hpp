// The implementations side_by_side_bench.cpp draws, each behind one small
// interface and called as its own users call it: ours through the
// generator's bulk draw, GSL, QuantLib and Boost.Random point after point
// (Boost one coordinate per call), OpenTURNS in bulk with generate(size).
// A peer the build did not find, a dimension past a peer's limit or a first
// index it cannot skip to gives no source, and no benchmark.
#ifndef PTSEQ_BENCH_SIDE_BY_SIDE_SOURCES_HPP
#define PTSEQ_BENCH_SIDE_BY_SIDE_SOURCES_HPP

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "generator/generator.hpp"

#if defined(PTSEQ_HAVE_GSL)
#include <gsl/gsl_qrng.h>
#endif
#if defined(PTSEQ_HAVE_BOOST)
#include <boost/random/faure.hpp>
#include <boost/random/niederreiter_base2.hpp>
#include <boost/random/sobol.hpp>
#endif
#if defined(PTSEQ_HAVE_QUANTLIB)
#include <ql/math/randomnumbers/faurersg.hpp>
#include <ql/math/randomnumbers/haltonrsg.hpp>
#include <ql/math/randomnumbers/sobolrsg.hpp>
#endif
#if defined(PTSEQ_HAVE_OPENTURNS)
#include <openturns/FaureSequence.hxx>
#include <openturns/HaltonSequence.hxx>
#include <openturns/HaselgroveSequence.hxx>
#include <openturns/ReverseHaltonSequence.hxx>
#include <openturns/SobolSequence.hxx>
#endif

namespace side_by_side {

// Draws consecutive points from a first index, row after row.
class source {
 public:
  virtual ~source() = default;
  // The next n points into out (n * dim values). OpenTURNS, which hands
  // back a Sample of its own, leaves out untouched.
  virtual void fill(std::uint64_t n, double *out) = 0;
  // Back to the first index.
  virtual void rewind() = 0;
  // How many points may be drawn from the first index before a rewind.
  virtual std::uint64_t capacity() const = 0;
};

using source_ptr = std::unique_ptr<source>;

// Ours: the one generator type over every family, in bulk.
class ours : public source {
 public:
  ours(const std::string &kind, int dim, const ptseq::parameter_list &parameters, std::uint64_t first)
      : g_(kind, dim, parameters), first_(first) {
    g_.seek(first);
  }
  void fill(std::uint64_t n, double *out) override { g_.draw(n, out); }
  void rewind() override { g_.seek(first_); }
  std::uint64_t capacity() const override { return g_.index_max() - first_ + 1; }

 private:
  ptseq::generator g_;
  std::uint64_t first_;
};

#if defined(PTSEQ_HAVE_GSL)
// GSL's gsl_qrng_get, one point per call; its counters end near 2^30.
class gsl : public source {
 public:
  gsl(const gsl_qrng_type *type, int dim) : q_(gsl_qrng_alloc(type, static_cast<unsigned>(dim))), dim_(dim) {}
  ~gsl() override { gsl_qrng_free(q_); }
  gsl(const gsl &) = delete;
  gsl &operator=(const gsl &) = delete;
  void fill(std::uint64_t n, double *out) override {
    for (std::uint64_t k = 0; k < n; ++k) gsl_qrng_get(q_, out + k * static_cast<std::uint64_t>(dim_));
  }
  void rewind() override { gsl_qrng_init(q_); }
  std::uint64_t capacity() const override { return std::uint64_t{1} << 28; }

 private:
  gsl_qrng *q_;
  int dim_;
};
#endif

#if defined(PTSEQ_HAVE_BOOST)
// Boost.Random's engines give one coordinate per call, point after point:
// the integer engines a word that the user scales to [0, 1), Faure a double.
template <class Engine>
class boost_engine : public source {
 public:
  boost_engine(int dim, std::uint64_t first, std::uint64_t capacity, double scale)
      : e_(static_cast<std::size_t>(dim)), dim_(dim), first_(first), capacity_(capacity), scale_(scale) {
    rewind();
  }
  void fill(std::uint64_t n, double *out) override {
    const std::uint64_t coords = n * static_cast<std::uint64_t>(dim_);
    for (std::uint64_t i = 0; i < coords; ++i) out[i] = convert(e_());
  }
  void rewind() override { e_.seed(static_cast<typename Engine::result_type>(first_)); }
  std::uint64_t capacity() const override { return capacity_; }

 private:
  template <class T>
  double convert(T word) const {
    if constexpr (std::is_floating_point<T>::value) {
      return word;
    } else {
      return static_cast<double>(word) * scale_;
    }
  }
  Engine e_;
  int dim_;
  std::uint64_t first_;
  std::uint64_t capacity_;
  double scale_;
};
#endif

#if defined(PTSEQ_HAVE_QUANTLIB)
// QuantLib's sequence generators: nextSequence() per point, copied out of
// the Sample it returns, as a user filling an array does. A rewind builds
// the generator again (Sobol's skipTo stops at 2^32).
template <class Rsg, class Make>
class quantlib : public source {
 public:
  quantlib(int dim, Make make) : make_(make), rsg_(make_()), dim_(dim) {}
  void fill(std::uint64_t n, double *out) override {
    for (std::uint64_t k = 0; k < n; ++k) {
      const auto &s = rsg_.nextSequence();
      std::copy(s.value.begin(), s.value.end(), out + k * static_cast<std::uint64_t>(dim_));
    }
  }
  void rewind() override { rsg_ = make_(); }
  std::uint64_t capacity() const override { return std::uint64_t{1} << 31; }

 private:
  Make make_;
  Rsg rsg_;
  int dim_;
};

template <class Rsg, class Make>
source_ptr make_quantlib(int dim, Make make) {
  return source_ptr(new quantlib<Rsg, Make>(dim, make));
}
#endif

#if defined(PTSEQ_HAVE_OPENTURNS)
// OpenTURNS' generate(size): n points at once into a new Sample, which its
// users then read; the Sample is the output, out is not written.
template <class Sequence>
class openturns : public source {
 public:
  explicit openturns(int dim) : s_(static_cast<OT::UnsignedInteger>(dim)), dim_(dim) {}
  void fill(std::uint64_t n, double *) override {
    const OT::Sample points = s_.generate(static_cast<OT::UnsignedInteger>(n));
  }
  void rewind() override { s_.initialize(static_cast<OT::UnsignedInteger>(dim_)); }
  std::uint64_t capacity() const override { return std::uint64_t{1} << 31; }

 private:
  Sequence s_;
  int dim_;
};
#endif

}  // namespace side_by_side

#endif
