// The fast component-by-component construction; lattice_cbc_internal.h
// gives the mathematics.
#include <fftw3.h>

#include <algorithm>
#include <mutex>
#include <new>

#include "lattice/lattice_cbc_internal.h"
#include "lattice/lattice_engine_internal.h"

namespace ptseq {

namespace detail {

namespace {

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex &planner_mutex() {
  static std::mutex mutex;
  return mutex;
}

struct fftw_deleter {
  void operator()(void *p) const { fftw_free(p); }
};
template <class T>
using fftw_array = std::unique_ptr<T[], fftw_deleter>;

template <class T>
fftw_array<T> fftw_allocate(std::uint64_t count) {
  void *p = fftw_malloc(sizeof(T) * (count == 0 ? 1 : count));
  if (p == nullptr) throw std::bad_alloc();
  return fftw_array<T>(static_cast<T *>(p));
}

struct plan_deleter {
  void operator()(fftw_plan_s *plan) const {
    std::lock_guard<std::mutex> lock(planner_mutex());
    fftw_destroy_plan(plan);
  }
};
using plan_ptr = std::unique_ptr<fftw_plan_s, plan_deleter>;

plan_ptr forward_plan(std::uint64_t size, double *in, fftw_complex *out) {
  std::lock_guard<std::mutex> lock(planner_mutex());
  return plan_ptr(fftw_plan_dft_r2c_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE));
}

plan_ptr backward_plan(std::uint64_t size, fftw_complex *in, double *out) {
  std::lock_guard<std::mutex> lock(planner_mutex());
  return plan_ptr(fftw_plan_dft_c2r_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE));
}

std::uint64_t power_mod(std::uint64_t base, std::uint64_t exponent, std::uint64_t n) {
  std::uint64_t result = 1 % n;
  for (base %= n; exponent != 0; exponent >>= 1, base = base * base % n)
    if (exponent & 1) result = result * base % n;
  return result;
}

// The smallest primitive root of the prime n (n < 2^32, so products fit).
std::uint64_t primitive_root(std::uint64_t n) {
  std::vector<std::uint64_t> factors;
  std::uint64_t rest = n - 1;
  for (std::uint64_t q = 2; q * q <= rest; ++q) {
    if (rest % q != 0) continue;
    factors.push_back(q);
    while (rest % q == 0) rest /= q;
  }
  if (rest > 1) factors.push_back(rest);
  for (std::uint64_t g = 2;; ++g) {
    bool primitive = true;
    for (std::uint64_t q : factors) primitive = primitive && power_mod(g, (n - 1) / q, n) != 1;
    if (primitive) return g;
  }
}

// One class of indices k: size representatives a, each standing for count
// indices, at which p is kept; omega[a] = omega(r_a / modulus) for the
// representative r_a = g^a, the value the candidate b = 0 sees. sums[b'] is
// sum_a p[a] omega[(a + b') mod size] after correlate().
struct index_class {
  std::uint64_t size = 1;
  double count = 1.0;
  double total = 0.0;  // sum_a p[a], set by correlate()
  bool wraps = true;   // a candidate b reduces to b & (size - 1); else b < size
  fftw_array<double> omega, p, sums;
  fftw_array<fftw_complex> omega_hat;
  plan_ptr forward, backward;

  std::uint64_t reduce(std::uint64_t b) const { return wraps ? b & (size - 1) : b; }
  std::uint64_t shifted(std::uint64_t a, std::uint64_t b) const {
    const std::uint64_t c = a + b;
    return wraps ? c & (size - 1) : (c >= size ? c - size : c);
  }
};

// The class of the representatives g^a mod modulus, a < size.
index_class make_class(int alpha, std::uint64_t modulus, std::uint64_t g, std::uint64_t size, double count,
                       bool wraps, fftw_complex *work_hat) {
  index_class c;
  c.size = size;
  c.count = count;
  c.wraps = wraps;
  c.omega = fftw_allocate<double>(size);
  c.p = fftw_allocate<double>(size);
  c.sums = fftw_allocate<double>(size);
  std::uint64_t r = 1 % modulus;
  for (std::uint64_t a = 0; a < size; ++a, r = r * g % modulus) {
    c.omega[a] = lattice_omega(alpha, static_cast<double>(r) / static_cast<double>(modulus));
    c.p[a] = 1.0;
  }
  if (size == 1) return c;
  c.omega_hat = fftw_allocate<fftw_complex>(size / 2 + 1);
  plan_ptr omega_plan = forward_plan(size, c.omega.get(), c.omega_hat.get());
  fftw_execute(omega_plan.get());
  c.forward = forward_plan(size, c.p.get(), work_hat);
  c.backward = backward_plan(size, work_hat, c.sums.get());
  return c;
}

// sums = the circular correlation of p with omega.
void correlate(index_class &c, fftw_complex *work_hat) {
  c.total = 0.0;
  for (std::uint64_t a = 0; a < c.size; ++a) c.total = c.total + c.p[a];
  if (c.size == 1) {
    c.sums[0] = c.p[0] * c.omega[0];
    return;
  }
  fftw_execute(c.forward.get());
  for (std::uint64_t f = 0; f < c.size / 2 + 1; ++f) {
    const double a = work_hat[f][0], b = work_hat[f][1];
    const double x = c.omega_hat[f][0], y = c.omega_hat[f][1];
    work_hat[f][0] = a * x + b * y;
    work_hat[f][1] = a * y - b * x;
  }
  fftw_execute(c.backward.get());
  const double scale = 1.0 / static_cast<double>(c.size);
  for (std::uint64_t b = 0; b < c.size; ++b) c.sums[b] = c.sums[b] * scale;
}

// The classes, the candidates' z and the sizes of the construction.
struct cbc_setup {
  std::uint64_t n = 0;
  std::vector<index_class> classes;  // the zero index first
  std::vector<std::uint64_t> z;      // z of candidate b
  // Size k sums the first classes_of[k] classes over points_of[k] points.
  std::vector<std::size_t> classes_of;
  std::vector<double> points_of;
  fftw_array<fftw_complex> work_hat;
};

void add_candidates(cbc_setup &setup, std::uint64_t g, std::uint64_t count) {
  std::uint64_t r = 1;
  for (std::uint64_t b = 0; b < count; ++b, r = r * g % setup.n) setup.z.push_back(std::min(r, setup.n - r));
  if (setup.z.empty()) setup.z.push_back(1);
}

cbc_setup prime_setup(std::uint64_t n, int alpha) {
  cbc_setup setup;
  setup.n = n;
  const std::uint64_t size = (n - 1) / 2;
  const std::uint64_t g = primitive_root(n);
  setup.work_hat = fftw_allocate<fftw_complex>(size / 2 + 1);
  setup.classes.push_back(make_class(alpha, 1, 1, 1, 1.0, true, nullptr));
  setup.classes.push_back(make_class(alpha, n, g, size, 2.0, false, setup.work_hat.get()));
  add_candidates(setup, g, size);
  setup.classes_of = {2};
  setup.points_of = {static_cast<double>(n)};
  return setup;
}

// Class v of 2^m: k = 2^v r, r odd modulo 2^(m - v) up to sign.
cbc_setup power_of_two_setup(int m, int alpha) {
  cbc_setup setup;
  setup.n = std::uint64_t{1} << m;
  const std::uint64_t largest = m >= 3 ? setup.n / 4 : 1;
  setup.work_hat = fftw_allocate<fftw_complex>(largest / 2 + 1);
  for (int k = 0; k <= m; ++k) {
    const std::uint64_t modulus = std::uint64_t{1} << k;
    const std::uint64_t size = k >= 3 ? modulus / 4 : 1;
    const double count = k >= 2 ? 2.0 : 1.0;
    setup.classes.push_back(make_class(alpha, modulus, 5, size, count, true, setup.work_hat.get()));
    if (k >= 1) {
      setup.classes_of.push_back(static_cast<std::size_t>(k) + 1);
      setup.points_of.push_back(static_cast<double>(modulus));
    }
  }
  add_candidates(setup, 5, largest);
  return setup;
}

// P of candidate b at every size, into values.
void criteria(const cbc_setup &setup, double gamma, std::uint64_t b, double *values) {
  double sum = 0.0;
  std::size_t size = 0;
  for (std::size_t c = 0; c < setup.classes.size(); ++c) {
    const index_class &k = setup.classes[c];
    sum = sum + k.count * (k.total + gamma * k.sums[k.reduce(b)]);
    if (size < setup.classes_of.size() && c + 1 == setup.classes_of[size]) {
      values[size] = -1.0 + sum / setup.points_of[size];
      ++size;
    }
  }
}

// The candidate the embedded rule chooses (lattice_cbc_internal.h).
std::uint64_t choose(const cbc_setup &setup, double gamma) {
  const std::size_t sizes = setup.classes_of.size();
  const std::uint64_t candidates = setup.z.size();
  std::vector<double> values(sizes), best(sizes, 0.0), worst(candidates);
  for (std::uint64_t b = 0; b < candidates; ++b) {
    criteria(setup, gamma, b, values.data());
    for (std::size_t s = 0; s < sizes; ++s) best[s] = b == 0 ? values[s] : std::min(best[s], values[s]);
  }
  double least = 0.0;
  for (std::uint64_t b = 0; b < candidates; ++b) {
    criteria(setup, gamma, b, values.data());
    double ratio = 0.0;
    for (std::size_t s = 0; s < sizes; ++s) ratio = std::max(ratio, values[s] / best[s]);
    worst[b] = ratio;
    least = b == 0 ? ratio : std::min(least, ratio);
  }
  const double threshold = least * (1.0 + lattice_tie);
  std::uint64_t chosen = candidates;
  for (std::uint64_t b = 0; b < candidates; ++b)
    if (worst[b] <= threshold && (chosen == candidates || setup.z[b] < setup.z[chosen])) chosen = b;
  return chosen == candidates ? 0 : chosen;
}

// p *= 1 + gamma omega(k z / n) for the candidate b.
void multiply(cbc_setup &setup, double gamma, std::uint64_t b) {
  for (index_class &c : setup.classes) {
    const std::uint64_t shift = c.reduce(b);
    for (std::uint64_t a = 0; a < c.size; ++a) c.p[a] = c.p[a] * (1.0 + gamma * c.omega[c.shifted(a, shift)]);
  }
}

double final_criterion(const cbc_setup &setup) {
  double sum = 0.0;
  for (const index_class &c : setup.classes) {
    double total = 0.0;
    for (std::uint64_t a = 0; a < c.size; ++a) total = total + c.p[a];
    sum = sum + c.count * total;
  }
  return -1.0 + sum / static_cast<double>(setup.n);
}

}  // namespace

bool lattice_prime(std::uint64_t n) {
  if (n < 2) return false;
  for (std::uint64_t q = 2; q * q <= n; ++q)
    if (n % q == 0) return false;
  return true;
}

int lattice_log2(std::uint64_t n) {
  if (n == 0 || (n & (n - 1)) != 0) return -1;
  return __builtin_ctzll(n);
}

lattice_rule lattice_cbc(std::uint64_t n, int alpha, const std::vector<double> &weights) {
  const int m = lattice_log2(n);
  cbc_setup setup = m >= 0 ? power_of_two_setup(m, alpha) : prime_setup(n, alpha);
  lattice_rule rule;
  rule.n = n;
  for (std::size_t j = 0; j < weights.size(); ++j) {
    std::uint64_t b = 0;
    if (j > 0) {
      for (index_class &c : setup.classes) correlate(c, setup.work_hat.get());
      b = choose(setup, weights[j]);
    }
    rule.z.push_back(setup.z[b]);
    multiply(setup, weights[j], b);
  }
  rule.criterion = final_criterion(setup);
  return rule;
}

}  // namespace detail

}  // namespace ptseq
