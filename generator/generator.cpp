/*
 * Looks up a kind by name in a fixed registry, has its entry build the family object, and forwards
 * most generator calls to that object. The generator itself keeps the record of the scrambling and
 * its seed, and does the range checks for skip and check_draw. Name lookups go through entry_of,
 * so construction, find_kind and the table functions raise the same error for an unknown kind.
 */
#include "generator/generator.hpp"

#include <sys/stat.h>

#include "core/object_internal.h"
#include "generator/generator_model_internal.h"

namespace ptseq {

namespace {

const kind_entry &entry_of(const std::string &name);

const std::vector<const kind_entry *> &entries() {
  // Every kind, in the order help lists them: one line per family.
  static const std::vector<const kind_entry *> all = {
      &sobol_kind(), &halton_kind(), &revhalton_kind(), &faure_kind(), &niederreiter_kind(), &lattice_kind(),
  };
  return all;
}

const kind_entry &entry_of(const std::string &name) {
  for (const kind_entry *entry : entries())
    if (entry->info.name == name) return *entry;
  std::string names;
  for (const kind_entry *entry : entries()) names += (names.empty() ? "" : ", ") + entry->info.name;
  throw error(errc::bad_parameter, "kind", compose("unknown kind '", name, "' (the kinds are ", names, ")"));
}

}  // namespace

const std::vector<kind_info> &kinds() {
  // Copied once into a static list, so references to it and text pointers taken from it last for
  // the whole run.
  static const std::vector<kind_info> all = [] {
    std::vector<kind_info> infos;
    for (const kind_entry *entry : entries()) infos.push_back(entry->info);
    return infos;
  }();
  return all;
}

const kind_info &find_kind(const std::string &name) { return entry_of(name).info; }

std::vector<table_file> table_files(const std::string &kind) { return entry_of(kind).tables; }

void write_table_files(const std::string &kind, const std::string &directory) {
  const kind_entry &entry = entry_of(kind);
  if (entry.tables.empty() || entry.write_tables == nullptr)
    throw error(errc::bad_parameter, "kind", compose(kind, " reads no table files"));
  // Checked before the writer runs, so a bad directory is reported as such and not as a failing
  // table file.
  struct stat found {};
  if (directory.empty() || stat(directory.c_str(), &found) != 0)
    throw error(errc::file, "directory", compose("the directory '", directory, "' does not exist"));
  if (!S_ISDIR(found.st_mode))
    throw error(errc::file, "directory", compose("'", directory, "' is not a directory"));
  // The writer tells the files apart by position, so the paths keep the order of tables. Both
  // "out" and "out/" give "out/gfarit.txt"; back() needs the non-empty string ensured above.
  std::vector<std::string> paths;
  for (const table_file &t : entry.tables)
    paths.push_back(directory.back() == '/' ? directory + t.name : directory + "/" + t.name);
  entry.write_tables(paths);
}

generator::generator(const std::string &kind, int dim, const parameter_list &parameters) {
  const kind_entry &entry = entry_of(kind);
  model_ = entry.make(dim, parameter_values(entry.info, parameters));
}

generator::generator(const generator &other)
    : model_(other.model_->clone()), scrambled_(other.scrambled_), seed_(other.seed_) {}
// A moved-from generator has a null model_, which its other methods dereference, so it may only be
// assigned to or destroyed.
generator::generator(generator &&other) noexcept = default;
generator &generator::operator=(const generator &other) {
  // The copy is complete before the move replaces anything, so a clone that throws leaves this
  // generator as it was.
  if (this != &other) *this = generator(other);
  return *this;
}
generator &generator::operator=(generator &&other) noexcept = default;
// Defaulted here because unique_ptr needs the complete generator_model to delete it, and the
// header only declares that class.
generator::~generator() = default;

const std::string &generator::kind() const { return model_->kind(); }
int generator::dim() const { return model_->dim(); }
std::uint64_t generator::index() const { return model_->index(); }
std::uint64_t generator::index_max() const { return model_->limits().index_max; }
range_limits generator::limits() const { return model_->limits(); }

// Every family's seek and draw follow the range rule themselves.
void generator::seek(std::uint64_t index) { model_->seek(index); }

void generator::skip(std::uint64_t k) { model_->seek(accept_skip(model_->index(), k, model_->limits())); }

void generator::reset() { model_->seek(0); }

void generator::check_draw(std::uint64_t n, std::uint64_t leap) const {
  accept_draw(model_->index(), n, leap, model_->dim(), model_->limits());
}

void generator::draw(std::uint64_t n, double *out, layout order, std::uint64_t leap) {
  model_->draw(n, out, order, leap);
}

void generator::scramble(std::uint64_t seed) {
  // The model goes first: if it throws, the flag and seed still describe the scrambling in use.
  model_->scramble(seed);
  scrambled_ = true;
  seed_ = seed;
}

bool generator::scrambled() const { return scrambled_; }
std::uint64_t generator::seed() const { return seed_; }

parameter_list generator::parameters() const { return model_->parameters(); }

// Returns a copy, since the list searched is a temporary built by the model.
std::string generator::parameter(const std::string &name) const {
  for (const ptseq::parameter &p : model_->parameters())
    if (p.name == name) return p.value;
  std::string names;
  for (const ptseq::parameter &p : model_->parameters()) names += (names.empty() ? "" : ", ") + p.name;
  throw error(errc::bad_parameter, name,
              compose(kind(), " has no parameter '", name, "'",
                      names.empty() ? std::string(" (it has none)") : " (its parameters are " + names + ")"));
}

}  // namespace ptseq
