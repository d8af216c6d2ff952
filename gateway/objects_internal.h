// What the generator objects' host functions share: the reading of their
// arguments and the registry of live generators. Every generator is one
// handle of generator/generator.h, whatever its kind, so nothing here knows
// a family: kinds and their parameter names come from the library's
// registry.
#ifndef PTSEQ_GATEWAY_OBJECTS_INTERNAL_H
#define PTSEQ_GATEWAY_OBJECTS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "generator/generator.h"

namespace ptseq_gateway {

// Room for a library error text.
constexpr std::size_t ERROR_TEXT_SIZE = 1024;

// Error 999, "name: text", the text without its trailing newlines.
void report_text(const char *name, const std::string &text);

// Where the parameters a library refusal names were given: the input
// argument that holds it and the name shown for it (the parameter's own
// when null). The parameter "*" stands for every other named parameter.
struct argument_place {
  const char *parameter;
  int position;
  const char *shown;
};
using argument_places = std::initializer_list<argument_place>;

// A refusal of a parameter as error 999, in the host's words: "name: Wrong
// value for input argument #k ("shown"): text" where places hold the
// parameter, else "name: text"; the text without its trailing newlines.
void report_refusal(const char *name, const std::string &text, const std::string &parameter,
                    argument_places places);

// The places of _ptseq_objnew(kind, dim, names, values): every parameter
// of the kind, and index and seed, is a value of argument 4.
extern const argument_places NEW_PLACES;

// Argument arg as a real scalar holding an integer in [low, high], refused
// in the toolbox's words: "A real scalar expected." for a value of another
// type or size, "An integer in [low, high] expected." for another value.
int get_integer_in_arg(const char *name, int arg, double low, double high, double *out);

// An index, leap or seed from its decimal digits (0 ... 2^64 - 1).
bool parse_count(const std::string &text, std::uint64_t *out);

// Argument arg as a count: a 1 x 1 real holding an integer in [0, 2^53]
// (the largest a double holds exactly), or a 1 x 1 string of decimal
// digits for the indices a double cannot name.
int get_count_arg(const char *name, int arg, std::uint64_t *out);

// Argument arg as a 1 x k row of strings, or [] for none.
int get_string_row_arg(const char *name, int arg, std::vector<std::string> *out);

// Argument arg as the name of a kind in the library's registry.
int get_kind_arg(const char *name, int arg, std::string *kind);

// What _ptseq_objnew asks for: the kind's own parameters as the library
// takes them, and the two every kind has, which the gateway applies after
// making: the index of the first point and the scrambling seed.
struct generator_request {
  std::string kind;
  int dim = 0;
  std::vector<std::string> names;
  std::vector<std::string> values;
  bool has_index = false;
  std::uint64_t index = 0;
  bool has_seed = false;
  std::uint64_t seed = 0;
};

// Reads the names (argument names_arg) and values (the next argument) into
// request, which already holds the kind; an unknown or repeated name is
// error 999.
int get_parameters(const char *name, int names_arg, generator_request *request);

// The live generators. A generator's handle is the host row [number, key]:
// numbers count up from 1 from add_generator to remove_generator and are
// never reused; the key is this process's session key, so a handle from
// another process is refused.
struct live_generator {
  ptseq_generator_t *g = nullptr;
  // The heap bytes in use after making it less those before: what it took,
  // less any temporary it freed (0 where glibc cannot say).
  std::size_t memory = 0;
};
// A random integer below 2^53, drawn once per process.
double session_key();
double add_generator(ptseq_generator_t *g, std::size_t memory);
// The generator argument arg names, or null after error 999: a handle that
// names no live generator of this session is refused, never followed.
ptseq_generator_t *get_generator_arg(const char *name, int arg);
// The same for a handle already read from argument arg (a rows x columns
// real matrix).
ptseq_generator_t *get_generator_handle(const char *name, int arg, int rows, int columns,
                                        const double *handle);
// Frees the generator argument arg names and forgets its number.
int free_generator_arg(const char *name, int arg);
// Every live generator by number.
const std::map<std::uint64_t, live_generator> &live_generators();

}  // namespace ptseq_gateway

#endif
