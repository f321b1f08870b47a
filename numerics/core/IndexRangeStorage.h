#pragma once
// Storage addressed from an arbitrary low index, as the classical numeric kernels expect: element nl of
// a vector (row nrl, column ncl of a matrix) is the first one. Every allocator answers null when the heap
// refuses, and hands its failure text to the numeric error hook; every release takes the same bounds.
// In a namespace of its own, since the kernels' names clash with the standard library's.

#include <cstdint>

namespace IndexRange {

double* vector(int32_t nl, int32_t nh);
void free_vector(double* v, int32_t nl, int32_t nh);
double* dvector(int32_t nl, int32_t nh);
void free_dvector(double* v, int32_t nl, int32_t nh);
int32_t* ivector(int32_t nl, int32_t nh);
void free_ivector(int32_t* v, int32_t nl, int32_t nh);
// A vector of zeros.
double* zeroed_vector(int32_t nl, int32_t nh);

double** matrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
void free_matrix(double** m, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
double** dmatrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
void free_dmatrix(double** m, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
int32_t** imatrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
void free_imatrix(int32_t** m, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);

// Row pointers nrl.. over rows oldrl..oldrh, columns oldcl..oldch of a, renumbered from (newrl, newcl);
// the elements stay a's.
double** submatrix(double** a, int32_t oldrl, int32_t oldrh, int32_t oldcl, int32_t oldch, int32_t newrl,
                   int32_t newcl);
void free_submatrix(double** b, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
// Row pointers over a contiguous block of (nrh - nrl + 1) rows of (nch - ncl + 1) doubles.
double** convert_matrix(double* a, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);
void free_convert_matrix(double** b, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch);

} // namespace IndexRange
