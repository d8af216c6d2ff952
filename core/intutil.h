/* Integer, bit and prime utilities shared by the generators. Type prefixes:
 * i4 32-bit signed, i8 64-bit signed, r4 float, r8 double. */
#ifndef PTSEQ_CORE_INTUTIL_H
#define PTSEQ_CORE_INTUTIL_H

#include <stdint.h>

#include "core/export.h"

#ifdef __cplusplus
extern "C" {
#endif

PTSEQ_API int i4_max(int a, int b);
PTSEQ_API int i4_min(int a, int b);
PTSEQ_API int64_t i8_max(int64_t a, int64_t b);
PTSEQ_API int64_t i8_min(int64_t a, int64_t b);
/* Bitwise exclusive OR of unsigned words. */
PTSEQ_API uint32_t i4_xor(uint32_t a, uint32_t b);
PTSEQ_API uint64_t i8_xor(uint64_t a, uint64_t b);
/* Number of significant bits of n; 0 for n <= 0. */
PTSEQ_API int i4_bit_hi1(int n);
PTSEQ_API int i8_bit_hi1(int64_t n);
/* 1-based position of the lowest 0 bit of the magnitude of n. */
PTSEQ_API int i4_bit_lo0(int n);
PTSEQ_API int i8_bit_lo0(int64_t n);
PTSEQ_API float r4_abs(float x);
PTSEQ_API double r8_abs(double x);
/* Nearest integer, halves away from zero; saturates outside the int range,
 * 0 for NaN. */
PTSEQ_API int r4_nint(float x);
PTSEQ_API int r8_nint(double x);
/* -1.0 if x < 0, else +1.0. */
PTSEQ_API double r8_sign(double x);
PTSEQ_API double r8_max(double a, double b);
/* Double-precision machine epsilon, found by halving. */
PTSEQ_API double r8_epsilon(void);
/* i to the power j in wrapping 32-bit arithmetic; reports 0^0 and 0^negative. */
PTSEQ_API int i4_power(int i, int j);
/* The n-th prime (1-based) of the first 1600; prime(-1) = 1600, prime(0) = 1;
 * reports any other n outside the table. */
PTSEQ_API int prime(int n);

#ifdef __cplusplus
}
#endif

#endif
