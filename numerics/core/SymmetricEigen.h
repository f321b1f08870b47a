#pragma once
// Eigen decomposition of symmetric matrices (cyclic Jacobi; Householder tridiagonal reduction and QL
// with implicit shifts), the selection of principal components, and Gram-Schmidt orthonormalisation.
// The kernels are 1-based and reach a matrix through BuildRowTable.

#include "foundation/LMatrix.h"

#include <cstdint>

// Eigenvalues of symmetric a[1..n][1..n] into d, eigenvectors into the columns of v; the upper triangle
// of a is destroyed. After 50 sweeps it stops with d and v as far as they got.
void JacobiEigen(double** a, int n, double* d, double** v, int& rotations);
// Descending order of d, carrying the columns of v; among equal values the later one comes first.
void SortEigen(double* d, double** v, int n);
// Householder reduction of symmetric a to tridiagonal form: d the diagonal, e the sub-diagonal
// (e[1] = 0), a the orthogonal transformation. False without memory for its scratch.
bool ReduceTridiagonal(double** a, int n, double* d, double* e);
// Eigenvalues of the tridiagonal (d, e) into d, unsorted; z, entered as the reduction's transformation,
// leaves with the eigenvectors in its columns. False after 30 iterations for one eigenvalue or without
// memory for its scratch.
bool TridiagonalQL(double* d, double* e, int n, double** z);

// For square symmetric A: V the eigenvectors in columns, d the eigenvalues, both descending. A's upper
// part is destroyed. False, nothing created, for a matrix that is not square or fails the symmetry test.
bool EigenSymmetricJacobi(CLMatrix<double>& a, CLMatrix<double>& v, CLMatrix<double>& d);
// For square symmetric A: V the eigenvectors in columns and d the eigenvalues, both in the unsorted
// order, dSorted the eigenvalues descending; A leaves holding the sorted eigenvectors, eigenvector k in
// row k. False, outputs untouched, for a refused matrix or when the iteration does not converge.
bool EigenSymmetricQL(CLMatrix<double>& a, CLMatrix<double>& v, CLMatrix<double>& d,
                      CLMatrix<double>& dSorted);
// all: the eigenvectors of symmetric A in rows, in the unsorted order; selected: of all's shape, from row
// 0 the eigenvectors whose eigenvalue reaches the min(n, k)-th largest, in the unsorted order, the rest 0
// (ties fill more rows). False with empty outputs for k < 1 or a matrix EigenSymmetricQL refuses.
bool PrincipalComponents(const CLMatrix<double>& a, CLMatrix<double>& selected, CLMatrix<double>& all,
                         int32_t k);
// Classical Gram-Schmidt of the first r columns of A (r its row count) into Q, which the caller shapes
// at r x r or wider; a zero column stays 0. False when A or Q has fewer than r columns or Q not r rows.
bool OrthonormalizeColumns(const CLMatrix<double>& a, CLMatrix<double>& q);
