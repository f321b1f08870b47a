#include "roi/core/MatrixInversion.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

EMatrixInversionResult InvertMatrix(const double* input, double* output, int32_t n) {
    if (n < 1 || !input || !output)
        return MatrixMissing;
    const size_t size = size_t(n);
    std::vector<double> a;
    std::vector<int32_t> pivotRow, pivotColumn;
    std::vector<bool> rowUsed, columnUsed;
    try {
        a.assign(input, input + size * size);
        pivotRow.assign(size, -1);
        pivotColumn.assign(size, -1);
        rowUsed.assign(size, false);
        columnUsed.assign(size, false);
    } catch (const std::bad_alloc&) {
        return MatrixNoMemory;
    }
    auto at = [&](int32_t r, int32_t c) -> double& { return a[size_t(r) * size + size_t(c)]; };

    // Each pass exchanges one row variable for one column variable (a Jordan exchange) at the largest
    // element whose row and column are both still unused.
    for (int32_t pass = 0; pass < n; ++pass) {
        int32_t p = -1, q = -1;
        double largest = -1;
        for (int32_t r = 0; r < n; ++r)
            for (int32_t c = 0; c < n && !rowUsed[r]; ++c)
                if (!columnUsed[c] && std::fabs(at(r, c)) > largest) {
                    largest = std::fabs(at(r, c));
                    p = r;
                    q = c;
                }
        if (largest == 0)
            return MatrixSingular;
        pivotRow[pass] = p;
        pivotColumn[pass] = q;
        rowUsed[p] = columnUsed[q] = true;

        const double pivot = at(p, q);
        for (int32_t r = 0; r < n; ++r)
            if (r != p)
                for (int32_t c = 0; c < n; ++c)
                    if (c != q)
                        at(r, c) -= at(r, q) * at(p, c) / pivot;
        for (int32_t c = 0; c < n; ++c)
            if (c != q)
                at(p, c) /= pivot;
        for (int32_t r = 0; r < n; ++r)
            if (r != p)
                at(r, q) = -at(r, q) / pivot;
        at(p, q) = 1 / pivot;
    }

    // After the exchanges row pivotRow[k] holds the variable of column pivotColumn[k] and the other way
    // round: swap both back.
    for (int32_t k = 0; k < n; ++k)
        for (int32_t l = 0; l < n; ++l)
            output[size_t(pivotColumn[k]) * size + size_t(pivotRow[l])] = at(pivotRow[k], pivotColumn[l]);
    return MatrixInverted;
}
