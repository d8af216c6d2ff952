// Column-major draws of n points, one library call per point (and per
// dropped point): the shape of a bulk draw for generators whose library
// offers only the per-point draw. Each ends at the first library error that
// reaches the gateway's error callback; a generator that is not started is
// asked for one point, which it refuses.
#ifndef PTSEQ_GATEWAY_POINT_COLUMNS_INTERNAL_H
#define PTSEQ_GATEWAY_POINT_COLUMNS_INTERNAL_H

namespace ptseq_gateway {

// Library errors that reached the gateway's error callback since load.
unsigned long library_errors();

// The signature of columns_function (host_function_internal.h); Faure
// starts from a seed, which the generator itself may replace.
void faure_point_columns(int seed, int n, int leap, double *out);
// n rounds of one kept and max(leap, 0) dropped points.
void niederreiter_point_columns(int n, int leap, double *out);

}  // namespace ptseq_gateway

#endif
