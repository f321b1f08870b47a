#pragma once
// Linear algebra over CLMatrix<double>: the singular-value decomposition with the pseudo-inverse and
// least-squares solution it gives. The kernels are the classical 1-based ones; they reach a matrix
// through a row table laid over its own storage.

#include "foundation/LMatrix.h"

#include <memory>

// columns + 1 pointers: entry 0 null, entry k one element before column k - 1, so that table[k][i] is
// element (i - 1, k - 1). The kernels thus see the transpose of the stored matrix and write its buffer.
std::unique_ptr<double*[]> BuildRowTable(CLMatrix<double>& matrix);

// a[1..m][1..n] becomes U, w[1..n] the singular values (not negative, not sorted) and v[1..n][1..n] V
// itself. False when m < n, on no convergence in 30 iterations (a, w, v part-way) or without memory.
bool DecomposeSingularValues(double** a, int m, int n, double* w, double** v);

// A+ of an m x n matrix, n x m, with singular values below 1e-10 of their root mean square taken as 0.
// False, result untouched, when the decomposition fails (for one, when m < n).
bool TryPseudoInverse(const CLMatrix<double>& a, CLMatrix<double>& result);
// A+, or a copy of A when the decomposition fails.
CLMatrix<double> PseudoInverse(const CLMatrix<double>& a);
// x := A+ b for b of A's rows x 1; false, x untouched, when the decomposition fails or b does not fit.
bool SolveLeastSquares(const CLMatrix<double>& a, const CLMatrix<double>& b, CLMatrix<double>& x);
