# Writes OUTPUT, the C++ source of one constant Sobol table, from INPUT, the
# direction-number data file (one line per dimension: dimension, degree,
# polynomial, m_1 ... m_degree). Stops the build on any malformed line.
# Usage: cmake -DINPUT=<data file> -DOUTPUT=<source> -DDIM_MAX=<dimensions>
#              -DDEGREE_MAX=<degree> -DPREFIX=<array prefix> -DCOMPACT=<ON|OFF>
#              -P sobol_tables.cmake
# The full layout is one row of DEGREE_MAX values per dimension; the compact
# one puts the initial values of all dimensions one after another and notes
# where each dimension's begin.
get_filename_component(data_name "${INPUT}" NAME)

file(STRINGS "${INPUT}" lines REGEX "^[ \t]*[0-9]")
list(LENGTH lines count)
if(NOT count EQUAL DIM_MAX)
  message(FATAL_ERROR "${INPUT}: ${count} dimensions, ${DIM_MAX} expected")
endif()

set(polynomials "")
set(initial "")
set(offsets "    0,\n")
set(offset 0)
set(expected 1)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields dim degree polynomial)
  if(NOT dim EQUAL expected)
    message(FATAL_ERROR "${INPUT}: dimension ${dim} where ${expected} was expected")
  endif()
  # The degree is the bit length of the polynomial minus 1.
  set(bits 0)
  set(p ${polynomial})
  while(p GREATER 1)
    math(EXPR p "${p} >> 1")
    math(EXPR bits "${bits} + 1")
  endwhile()
  if(NOT bits EQUAL degree OR degree GREATER DEGREE_MAX)
    message(FATAL_ERROR "${INPUT}: dimension ${dim}: polynomial ${polynomial} is not of degree ${degree}")
  endif()
  set(values_expected ${degree})
  if(degree EQUAL 0)
    set(values_expected 1)
  endif()
  list(LENGTH fields values)
  if(NOT values EQUAL values_expected)
    message(FATAL_ERROR "${INPUT}: dimension ${dim}: ${values} initial values, ${values_expected} expected")
  endif()
  # Every m_k is odd and below 2^k.
  set(k 1)
  foreach(m IN LISTS fields)
    math(EXPR odd "${m} % 2")
    math(EXPR bound "1 << ${k}")
    if(NOT odd EQUAL 1 OR NOT m LESS bound)
      message(FATAL_ERROR "${INPUT}: dimension ${dim}: m_${k} = ${m} is not odd and below ${bound}")
    endif()
    math(EXPR k "${k} + 1")
  endforeach()
  string(REPLACE ";" ", " row "${fields}")
  string(APPEND polynomials "    ${polynomial},\n")
  if(COMPACT)
    string(APPEND initial "    ${row},\n")
    math(EXPR offset "${offset} + ${values}")
    string(APPEND offsets "    ${offset},\n")
  else()
    string(APPEND initial "    {${row}},\n")
  endif()
  math(EXPR expected "${expected} + 1")
endforeach()

if(COMPACT)
  set(arrays
"const std::uint32_t ${PREFIX}_polynomials[${DIM_MAX}] = {
${polynomials}};

const std::uint32_t ${PREFIX}_offsets[${DIM_MAX} + 1] = {
${offsets}};

const std::uint32_t ${PREFIX}_initial_directions[${offset}] = {
${initial}};
")
else()
  set(arrays
"const int ${PREFIX}_polynomials[${DIM_MAX}] = {
${polynomials}};

const int ${PREFIX}_initial_directions[${DIM_MAX}][${DEGREE_MAX}] = {
${initial}};
")
endif()

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${data_name} by sobol_tables.cmake; do not edit.
#include <cstdint>

#include \"sobol/sobol_tables_internal.h\"

namespace ptseq {

${arrays}
}  // namespace ptseq
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
