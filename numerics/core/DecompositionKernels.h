#pragma once
// What the 1-based decomposition kernels share to keep their loops on contiguous rows: a transposed
// copy of a row table, scratch vectors, and the two halves of a sweep that would otherwise walk down
// columns. Every allocation is checked: false, with the text handed to the numeric error hook.

#include <vector>

class CTransposedTable {
public:
    // rows x columns of table (1-based) as columns x rows of this one.
    bool Assign(double* const* table, int rows, int columns);
    void CopyBack(double* const* table) const;
    double** Rows() { return m_rows.data(); }

private:
    int m_originalRows = 0;
    int m_originalColumns = 0;
    std::vector<double> m_elements;
    std::vector<double*> m_rows;
};

// A zeroed 1-based vector of count elements (count + 1 entries, entry 0 unused).
bool AllocateScratch(std::vector<double>& scratch, int count);

// sums[j] = sum over k = from..to, in that order, of weight(k) * rows[k][j], for j = first..last.
template <typename Weight>
void SumRows(double* const* rows, int from, int to, int first, int last, double* sums, Weight weight) {
    for (int j = first; j <= last; ++j)
        sums[j] = 0;
    for (int k = from; k <= to; ++k) {
        const double factor = weight(k);
        const double* row = rows[k];
        for (int j = first; j <= last; ++j)
            sums[j] += factor * row[j];
    }
}

// rows[k][j] += sums[j] * weight(k) for k = from..to, j = first..last.
template <typename Weight>
void AddToRows(double* const* rows, int from, int to, int first, int last, const double* sums,
               Weight weight) {
    for (int k = from; k <= to; ++k) {
        const double factor = weight(k);
        double* row = rows[k];
        for (int j = first; j <= last; ++j)
            row[j] += sums[j] * factor;
    }
}
