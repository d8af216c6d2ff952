// libptseq's C++ interface: the generator objects. Include this header to
// reach every class; ptseq.h holds the C interface.
#ifndef PTSEQ_HPP
#define PTSEQ_HPP

#include "core/object.hpp"
#include "faure/faure.hpp"
#include "generator/generator.hpp"
#include "halton/halton.hpp"
#include "halton/reversehalton.hpp"
#include "lattice/lattice.hpp"
#include "niederreiter/niederreiter.hpp"
#include "sobol/sobol.hpp"
#include "transform/transform.hpp"

#endif
