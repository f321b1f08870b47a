/*
 * Supplies the 1-based kernels with zeroed scratch and a transposed copy of a row table. A kernel
 * works on the copy between Assign and CopyBack, which needs a table of the shape given to Assign.
 */
#include "numerics/core/DecompositionKernels.h"

#include "numerics/core/NumericError.h"

#include <new>

namespace {

// Turns an exhausted heap into a reported false, so that callers need no exception handling.
template <typename T> bool TryResize(std::vector<T>& storage, size_t count, T value) {
    try {
        storage.assign(count, value);
        return true;
    } catch (const std::bad_alloc&) {
        ReportNumericError("allocation failure in a decomposition's scratch storage");
        return false;
    }
}

} // namespace

bool CTransposedTable::Assign(double* const* table, int rows, int columns) {
    m_originalRows = rows;
    m_originalColumns = columns;
    if (!TryResize(m_elements, size_t(rows) * size_t(columns), 0.0) ||
        !TryResize<double*>(m_rows, size_t(columns) + 1, nullptr))
        return false;
    // Row c of the copy is column c of the original; both count from 1.
    for (int c = 1; c <= columns; ++c)
        m_rows[size_t(c)] = m_elements.data() + size_t(c - 1) * size_t(rows) - 1;
    // With 3 rows, m_rows[2] is data + 2, so its element 1 is m_elements[3], right after column
    // 1's three values.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            m_rows[size_t(c)][r] = table[r][c];
    return true;
}

void CTransposedTable::CopyBack(double* const* table) const {
    for (int r = 1; r <= m_originalRows; ++r)
        for (int c = 1; c <= m_originalColumns; ++c)
            table[r][c] = m_rows[size_t(c)][r];
}

bool AllocateScratch(std::vector<double>& scratch, int count) {
    return TryResize(scratch, size_t(count) + 1, 0.0);
}
