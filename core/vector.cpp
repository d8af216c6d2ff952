#include "core/vector.h"

#include <cstddef>
#include <new>

namespace {

// Every vector, row and pointer array comes from here and goes back through
// release(), so any release function accepts any vector allocator's array.
void *allocate(int count, std::size_t element_size) {
  if (count < 0) throw std::bad_alloc();
  return ::operator new(static_cast<std::size_t>(count) * element_size);
}

void release(void *block) { ::operator delete(block); }

// Row-pointer matrix of element type T; on failure the rows already made are
// released before the exception leaves.
template <typename T>
T **allocate_matrix(int rows, int columns) {
  if (rows < 0 || columns < 0) throw std::bad_alloc();
  T **matrix = static_cast<T **>(allocate(rows, sizeof(T *)));
  int made = 0;
  try {
    for (; made < rows; made++) matrix[made] = static_cast<T *>(allocate(columns, sizeof(T)));
  } catch (...) {
    for (int i = 0; i < made; i++) release(matrix[i]);
    release(matrix);
    throw;
  }
  return matrix;
}

template <typename T>
void release_matrix(T **matrix, int rows) {
  if (matrix == nullptr) return;
  for (int i = 0; i < rows; i++) release(matrix[i]);
  release(matrix);
}

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "4-byte elements expected");

}  // namespace

extern "C" {

int *ivector(int n) { return static_cast<int *>(allocate(n, 4)); }

float *fvector(int n) { return static_cast<float *>(allocate(n, 4)); }

double *dvector(int n) { return static_cast<double *>(allocate(n, sizeof(double))); }

int **imatrix(int rows, int columns) { return allocate_matrix<int>(rows, columns); }

float **fmatrix(int rows, int columns) { return allocate_matrix<float>(rows, columns); }

double **dmatrix(int rows, int columns) { return allocate_matrix<double>(rows, columns); }

void free_ivector(int *v) { release(v); }

void free_fvector(float *v) { release(v); }

void free_dvector(double *v) { release(v); }

void free_imatrix(int **m, int rows) { release_matrix(m, rows); }

void free_fmatrix(float **m, int rows) { release_matrix(m, rows); }

void free_dmatrix(double **m, int rows) { release_matrix(m, rows); }

}  // extern "C"
