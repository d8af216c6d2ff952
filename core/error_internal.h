// Pieces of the error channel that its tests reach directly.
#ifndef PTSEQ_CORE_ERROR_INTERNAL_H
#define PTSEQ_CORE_ERROR_INTERNAL_H

#include <cstddef>
#include <ctime>

namespace ptseq {

constexpr std::size_t TIME_SIZE = 40;

// Formats the local time of `when` as "05 March 2009 02:07:09 PM" into a
// buffer of TIME_SIZE characters.
void format_local_time(std::time_t when, char *buffer);

}  // namespace ptseq

#endif
