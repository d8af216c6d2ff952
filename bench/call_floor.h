// The calls of call_floor.cpp: the fixed cost of a one-point draw.
#ifndef PTSEQ_BENCH_CALL_FLOOR_H
#define PTSEQ_BENCH_CALL_FLOOR_H

extern "C" {
// Writes 0.5 into quasi[0] and adds 1 to *seed.
void bench_seed_floor(int *seed, float quasi[]);
// Writes 0.5 into out[0] and adds 1 to an index of its own.
void bench_point_floor(double *out);
}

#endif
