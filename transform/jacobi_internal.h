// The principal components of Brownian motion at given times.
#ifndef PTSEQ_TRANSFORM_JACOBI_INTERNAL_H
#define PTSEQ_TRANSFORM_JACOBI_INTERNAL_H

#include <vector>

namespace ptseq {

// The S * S matrix (rows) whose column c is sqrt(lambda_c) v_c for the
// eigenpairs of min(t_i, t_j), by decreasing eigenvalue, each eigenvector
// signed so that its largest entry in magnitude is positive. Cyclic Jacobi
// rotations (Golub and Van Loan, Matrix Computations, 8.5).
std::vector<double> principal_components(const std::vector<double> &times);

}  // namespace ptseq

#endif
