#pragma once
// Inversion of a small square matrix by Gauss-Jordan elimination with full pivoting.

#include <cstdint>

enum EMatrixInversionResult : int32_t {
    MatrixInverted = 0,
    MatrixMissing = 1, // n below 1 or no matrix
    MatrixNoMemory = 2,
    MatrixSingular = 3, // a pivot of exactly 0
};

// Writes the inverse of the n x n matrix at input (row by row, or column by column: the inverse keeps
// the layout) to output, which may be the input itself.
EMatrixInversionResult InvertMatrix(const double* input, double* output, int32_t n);
