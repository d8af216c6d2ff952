/* libptseq: low-discrepancy point sequences. Include this header to reach
 * the whole exported interface. */
#ifndef PTSEQ_H
#define PTSEQ_H

#include "core/blas1.h"
#include "core/error.h"
#include "core/intutil.h"
#include "core/uniform.h"
#include "core/vector.h"
#include "faure/faure.h"
#include "halton/halton.h"
#include "halton/reversehalton.h"
#include "niederreiter/niederreiter.h"
#include "sobol/sobol.h"
#include "sobol/sobol64.h"

#endif
