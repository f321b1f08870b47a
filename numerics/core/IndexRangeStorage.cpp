/*
 * Hands out malloc blocks through pointers shifted so that the caller's own low index addresses
 * the first element. The typed functions are thin wrappers over four templates, which keep
 * allocation and release symmetric: a release recomputes the shift from the low bound alone, so it
 * must get the same one as the allocation. Matrices are a shifted table of separately allocated
 * shifted rows, while submatrix and convert_matrix allocate just the table and point into the
 * caller's elements.
 */
#include "numerics/core/IndexRangeStorage.h"

#include "numerics/core/NumericError.h"

#include <algorithm>
#include <cstdlib>

namespace IndexRange {
namespace {

// The allocation spans indices min(low, 0)..max(high, 0), so that the returned pointer, the allocation
// moved forward by -min(low, 0), lies inside it whatever the bounds.
int64_t SpanStart(int32_t low) {
    return std::min<int64_t>(low, 0);
}

template <typename T> T* Allocate(int32_t low, int32_t high, const char* failure) {
    // For -2..3, start is -2 and count 6, so v[-2] is block[0] and v[3] is block[5]. For 1..5,
    // start is 0 and count 6, with element 0 spare. The 64-bit arithmetic keeps extreme bounds
    // from overflowing.
    const int64_t start = SpanStart(low);
    const int64_t count = std::max<int64_t>(high, 0) - start + 1;
    // An empty range, high below low, is reported and answered like a refused allocation. The
    // memory is left uninitialized.
    T* block = high < low ? nullptr : static_cast<T*>(std::malloc(size_t(count) * sizeof(T)));
    if (!block) {
        ReportNumericError(failure);
        return nullptr;
    }
    return block - start;
}

// Undoes the shift, as free accepts just the address malloc returned.
template <typename T> void Release(T* v, int32_t low) {
    if (v)
        std::free(v + SpanStart(low));
}

template <typename T>
T** AllocateMatrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch, const char* rowsFailure,
                   const char* rowFailure) {
    T** rows = Allocate<T*>(nrl, nrh, rowsFailure);
    if (!rows)
        return nullptr;
    for (int32_t i = nrl; i <= nrh; ++i) {
        rows[i] = Allocate<T>(ncl, nch, rowFailure);
        if (!rows[i]) {
            // Row i is null here, so the rows before it are freed, then the table; the caller
            // never gets a partly built matrix.
            for (int32_t k = i - 1; k >= nrl; --k)
                Release(rows[k], ncl);
            Release(rows, nrl);
            return nullptr;
        }
    }
    return rows;
}

template <typename T> void ReleaseMatrix(T** m, int32_t nrl, int32_t nrh, int32_t ncl) {
    if (!m)
        return;
    // The rows go before the table that holds their pointers.
    for (int32_t i = nrh; i >= nrl; --i)
        Release(m[i], ncl);
    Release(m, nrl);
}

} // namespace

double* vector(int32_t nl, int32_t nh) {
    return Allocate<double>(nl, nh, "allocation failure in vector()");
}
void free_vector(double* v, int32_t nl, int32_t) {
    Release(v, nl);
}
double* dvector(int32_t nl, int32_t nh) {
    return Allocate<double>(nl, nh, "allocation failure in dvector()");
}
void free_dvector(double* v, int32_t nl, int32_t) {
    Release(v, nl);
}
int32_t* ivector(int32_t nl, int32_t nh) {
    return Allocate<int32_t>(nl, nh, "allocation failure in ivector()");
}
void free_ivector(int32_t* v, int32_t nl, int32_t) {
    Release(v, nl);
}

double* zeroed_vector(int32_t nl, int32_t nh) {
    double* v = vector(nl, nh);
    if (v)
        std::fill(v + nl, v + nh + 1, 0.0);
    return v;
}

double** matrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch) {
    return AllocateMatrix<double>(nrl, nrh, ncl, nch, "allocation failure 1 in matrix()",
                                  "allocation failure 2 in matrix()");
}
void free_matrix(double** m, int32_t nrl, int32_t nrh, int32_t ncl, int32_t) {
    ReleaseMatrix(m, nrl, nrh, ncl);
}
double** dmatrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch) {
    return AllocateMatrix<double>(nrl, nrh, ncl, nch, "allocation failure 1 in dmatrix()",
                                  "allocation failure 2 in dmatrix()");
}
void free_dmatrix(double** m, int32_t nrl, int32_t nrh, int32_t ncl, int32_t) {
    ReleaseMatrix(m, nrl, nrh, ncl);
}
int32_t** imatrix(int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch) {
    return AllocateMatrix<int32_t>(nrl, nrh, ncl, nch, "allocation failure 1 in imatrix()",
                                   "allocation failure 2 in imatrix()");
}
void free_imatrix(int32_t** m, int32_t nrl, int32_t nrh, int32_t ncl, int32_t) {
    ReleaseMatrix(m, nrl, nrh, ncl);
}

double** submatrix(double** a, int32_t oldrl, int32_t oldrh, int32_t oldcl, int32_t, int32_t newrl,
                   int32_t newcl) {
    double** rows = Allocate<double*>(newrl, newrl + oldrh - oldrl, "allocation failure in submatrix()");
    if (!rows)
        return nullptr;
    // With oldcl 3 and newcl 1 each pointer is a[i] + 2, so new column 1 is a's column 3.
    for (int32_t i = oldrl; i <= oldrh; ++i)
        rows[newrl + i - oldrl] = a[i] + oldcl - newcl;
    return rows;
}
// Frees the row pointers alone; the elements belong to the original matrix.
void free_submatrix(double** b, int32_t nrl, int32_t, int32_t, int32_t) {
    Release(b, nrl);
}

double** convert_matrix(double* a, int32_t nrl, int32_t nrh, int32_t ncl, int32_t nch) {
    double** rows = Allocate<double*>(nrl, nrh, "allocation failure in convert_matrix()");
    if (!rows)
        return nullptr;
    const int32_t columns = nch - ncl + 1;
    // With both low bounds 1 and 4 columns, row 2 is a + 3, so its element 1 is a[4].
    for (int32_t i = nrl; i <= nrh; ++i)
        rows[i] = a + int64_t(i - nrl) * columns - ncl;
    return rows;
}
void free_convert_matrix(double** b, int32_t nrl, int32_t, int32_t, int32_t) {
    Release(b, nrl);
}

} // namespace IndexRange
