# Writes OUTPUT, the C++ source of the constant Sobol tables, from INPUT, the
# direction-number data file (one line per dimension: dimension, degree,
# polynomial, m_1 ... m_degree). Stops the build on any malformed line.
# Usage: cmake -DINPUT=<data file> -DOUTPUT=<source> -P sobol_tables.cmake
set(DIM_MAX 1111)
set(DEGREE_MAX 13)

file(STRINGS "${INPUT}" lines REGEX "^[ \t]*[0-9]")
list(LENGTH lines count)
if(NOT count EQUAL DIM_MAX)
  message(FATAL_ERROR "${INPUT}: ${count} dimensions, ${DIM_MAX} expected")
endif()

set(polynomials "")
set(initial "")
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
  string(APPEND initial "    {${row}},\n")
  math(EXPR expected "${expected} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from sobol_directions_1111.txt by sobol_tables.cmake; do not edit.
#include \"sobol/sobol_tables_internal.h\"

namespace ptseq {

const int sobol_polynomials[SOBOL_DIM_MAX] = {
${polynomials}};

const int sobol_initial_directions[SOBOL_DIM_MAX][SOBOL_DEGREE_MAX] = {
${initial}};

}  // namespace ptseq
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
