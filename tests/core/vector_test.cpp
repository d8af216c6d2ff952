/*
 * Exercises the allocators and release functions for int, float and double vectors and matrices.
 * Each block is allocated, filled, read back and then released, with matrices released using the
 * row count they were made with. Empty shapes must still yield a non-null pointer, null must be
 * accepted by the release functions, and negative counts must throw.
 */
#include "core/vector.h"

#include <gtest/gtest.h>

#include <new>

// Every element of each allocation is written and read back, so that the
// address sanitizer sees any array shorter than requested, and every release
// is checked for leaks and mismatched deallocation.

TEST(Vector, VectorsHoldTheirCountAndAnyReleaseAcceptsThem) {
  for (int n : {0, 1, 7, 1000}) {
    int *iv = ivector(n);
    float *fv = fvector(n);
    double *dv = dvector(n);
    ASSERT_NE(iv, nullptr) << "ivector " << n;
    ASSERT_NE(fv, nullptr) << "fvector " << n;
    ASSERT_NE(dv, nullptr) << "dvector " << n;
    for (int i = 0; i < n; i++) {
      iv[i] = -i;
      fv[i] = 0.5f * static_cast<float>(i);
      dv[i] = 0.25 * i;
    }
    // Reading starts only after all three arrays are written, so overlapping blocks would show up.
    // The multiples of 0.5 and 0.25 are exact in binary, which allows comparison for equality.
    for (int i = 0; i < n; i++) {
      ASSERT_EQ(iv[i], -i) << "n " << n;
      ASSERT_EQ(fv[i], 0.5f * static_cast<float>(i)) << "n " << n;
      ASSERT_EQ(dv[i], 0.25 * i) << "n " << n;
    }
    // The 4-byte vectors share one allocation scheme with the doubles.
    free_fvector(reinterpret_cast<float *>(iv));
    free_ivector(reinterpret_cast<int *>(fv));
    free_dvector(dv);
  }
  free_ivector(nullptr);
  free_fvector(nullptr);
  free_dvector(nullptr);
}

TEST(Vector, MatricesHaveIndependentRowsAndAreReleasedWhole) {
  struct {
    int rows, columns;
  } shapes[] = {{0, 0}, {0, 5}, {3, 0}, {1, 1}, {4, 6}};
  for (auto s : shapes) {
    int **im = imatrix(s.rows, s.columns);
    float **fm = fmatrix(s.rows, s.columns);
    double **dm = dmatrix(s.rows, s.columns);
    ASSERT_NE(im, nullptr);
    ASSERT_NE(fm, nullptr);
    ASSERT_NE(dm, nullptr);
    for (int i = 0; i < s.rows; i++)
      for (int j = 0; j < s.columns; j++) {
        // With at most 6 columns, 100 * i + j is different for each element (row 3, column 5 holds
        // 305), so rows that share storage are detected.
        im[i][j] = 100 * i + j;
        fm[i][j] = static_cast<float>(100 * i + j);
        dm[i][j] = 100.0 * i + j;
      }
    for (int i = 0; i < s.rows; i++)
      for (int j = 0; j < s.columns; j++) {
        ASSERT_EQ(im[i][j], 100 * i + j) << s.rows << "x" << s.columns;
        ASSERT_EQ(fm[i][j], static_cast<float>(100 * i + j)) << s.rows << "x" << s.columns;
        ASSERT_EQ(dm[i][j], 100.0 * i + j) << s.rows << "x" << s.columns;
      }
    free_imatrix(im, s.rows);
    free_fmatrix(fm, s.rows);
    free_dmatrix(dm, s.rows);
  }
  free_imatrix(nullptr, 3);
  free_fmatrix(nullptr, 0);
  free_dmatrix(nullptr, 1);
}

TEST(Vector, NegativeCountsRaiseOutOfMemory) {
  // EXPECT_THROW also accepts derived types, such as the std::bad_array_new_length that new[]
  // throws for a negative length.
  EXPECT_THROW(ivector(-1), std::bad_alloc);
  EXPECT_THROW(fvector(-7), std::bad_alloc);
  EXPECT_THROW(dvector(-2147483647 - 1), std::bad_alloc);
  EXPECT_THROW(imatrix(-1, 3), std::bad_alloc);
  EXPECT_THROW(fmatrix(2, -1), std::bad_alloc);
  // A negative column count must be refused even with zero rows, when no row would be allocated.
  EXPECT_THROW(dmatrix(0, -1), std::bad_alloc);
}
