/* libptseq: low-discrepancy point sequences. Include this header to reach
 * the whole exported C interface: the process-wide generators and the
 * handles of the generator objects (ptseq.hpp holds the C++ classes). */
#ifndef PTSEQ_H
#define PTSEQ_H

#include "core/blas1.h"
#include "core/error.h"
#include "core/intutil.h"
#include "core/object.h"
#include "core/uniform.h"
#include "core/vector.h"
#include "faure/faure.h"
#include "faure/faure_handle.h"
#include "generator/generator.h"
#include "halton/halton.h"
#include "halton/halton_handle.h"
#include "halton/reversehalton.h"
#include "niederreiter/niederreiter.h"
#include "niederreiter/niederreiter_handle.h"
#include "sobol/sobol.h"
#include "sobol/sobol64.h"
#include "sobol/sobol_handle.h"

#endif
