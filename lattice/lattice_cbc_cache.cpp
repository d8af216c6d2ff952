// The process's cache of constructed rules: immutable once built, shared by
// every object that uses them, the 16 used last kept.
#include <cstring>
#include <list>
#include <mutex>

#include "lattice/lattice_cbc_internal.h"

namespace ptseq {

namespace detail {

namespace {

constexpr std::size_t cache_size = 16;

struct rule_key {
  std::uint64_t n;
  int alpha;
  std::vector<double> weights;

  // Weights compare by their bits: a rule is rebuilt only for other numbers.
  bool operator==(const rule_key &other) const {
    return n == other.n && alpha == other.alpha && weights.size() == other.weights.size() &&
           (weights.empty() ||
            std::memcmp(weights.data(), other.weights.data(), weights.size() * sizeof(double)) == 0);
  }
};

struct rule_cache {
  std::mutex mutex;
  // The rules, the one used last first.
  std::list<std::pair<rule_key, std::shared_ptr<const lattice_rule>>> rules;

  std::shared_ptr<const lattice_rule> find(const rule_key &key) {
    for (auto it = rules.begin(); it != rules.end(); ++it)
      if (it->first == key) {
        rules.splice(rules.begin(), rules, it);
        return rules.front().second;
      }
    return nullptr;
  }
};

rule_cache &cache() {
  static rule_cache the_cache;
  return the_cache;
}

}  // namespace

std::shared_ptr<const lattice_rule> lattice_cached_rule(std::uint64_t n, int alpha,
                                                        const std::vector<double> &weights) {
  rule_key key{n, alpha, weights};
  rule_cache &c = cache();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (auto rule = c.find(key)) return rule;
  }
  // Built outside the lock, so that other rules are served meanwhile; a
  // rule built twice at once is the same rule, and the first one stays.
  auto built = std::make_shared<const lattice_rule>(lattice_cbc(n, alpha, weights));
  std::lock_guard<std::mutex> lock(c.mutex);
  if (auto rule = c.find(key)) return rule;
  c.rules.emplace_front(std::move(key), built);
  if (c.rules.size() > cache_size) c.rules.pop_back();
  return built;
}

}  // namespace detail

}  // namespace ptseq
