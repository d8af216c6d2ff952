// An in-memory host for the gateway: a stack of typed variables, input and
// output counts, output slots, and the error record and console of each
// call, kept in that call's result (nothing accumulates from call to call,
// so a driver may make any number of calls). It implements
// host/host_interface.h; tests drive it with call(), which runs one host
// function the way a host does.
#ifndef PTSEQ_HOST_MEMORY_MEMORY_HOST_H
#define PTSEQ_HOST_MEMORY_MEMORY_HOST_H

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "host/host_interface.h"

namespace ptseq_memory_host {

// Variable types and their host type codes.
enum class kind {
  matrix = PTSEQ_HOST_TYPE_MATRIX,
  boolean = PTSEQ_HOST_TYPE_BOOLEAN,
  string = PTSEQ_HOST_TYPE_STRING,
  typed_list = PTSEQ_HOST_TYPE_TYPED_LIST
};

// A host variable; elements in column-major order.
struct variable {
  kind type = kind::matrix;
  int rows = 0;
  int columns = 0;
  std::vector<double> real;       // matrix
  std::vector<std::string> text;  // string matrix
  std::vector<int> truth;         // boolean matrix
  // typed list: text holds its type and then its field names, items the
  // fields' values in that order
  std::vector<variable> items;
};

variable matrix(int rows, int columns, std::vector<double> values);
variable scalar(double value);
variable row(std::vector<double> values);
variable empty();  // the 0 x 0 real matrix
variable strings(int rows, int columns, std::vector<std::string> values);
variable string(const std::string &value);
variable boolean(bool value);
// A typed list of type `type` with the named fields.
variable typed_list(const std::string &type, std::vector<std::string> fields, std::vector<variable> values);

// One Scierror of a call: its number and formatted text.
struct error_record {
  int number = 0;
  std::string text;
};

struct call_result {
  bool ran = false;          // sci_gateway ran a host function
  std::string context_name;  // the API context's name while it ran
  bool has_value = false;    // output 1 was handed back
  variable value;            // output 1, when has_value
  std::vector<error_record> errors;
  std::string console;             // console text written during the call, and only that
  int error() const;               // number of the first error, 0 for none
  std::string error_text() const;  // text of the first error, "" for none
};

// The gateway's entry, called with no arguments.
using entry_function = int (*)(void);

// Runs function number fin of the gateway entry with the inputs and output
// count lhs: sets the counts and the stack, calls the entry, and returns
// what the call yielded.
call_result call(entry_function entry, int fin, const std::vector<variable> &inputs, int lhs = 1);
// The same with an input count that need not match the inputs (for a
// host that passes a negative count).
call_result call_with_count(entry_function entry, int fin, const std::vector<variable> &inputs, int rhs,
                            int lhs);

// A MyHeapAlloc request.
struct heap_request {
  std::size_t size = 0;
  std::string file;
  int line = 0;
};
// Every MyHeapAlloc request since the process began.
const std::vector<heap_request> &heap_requests();

// Largest number of elements a created matrix may have (the stack size);
// larger requests fail. Returns the former limit.
std::size_t set_capacity(std::size_t elements);

// The message catalogue of gettext: messages found there are translated.
void set_translations(const std::map<std::string, std::string> &catalogue);

}  // namespace ptseq_memory_host

#endif
