#pragma once
// The crosstalk matrix of the channel crosstalk tool: rows and columns of doubles, addressed from 1.

#include <algorithm>
#include <cstdint>
#include <vector>

class CChannelCrossTalkManipulationMatrix {
public:
    CChannelCrossTalkManipulationMatrix(int32_t columns = 0, int32_t rows = 0) { SetSize(columns, rows); }

    // Negative sizes count as 0. The values stay, in their order, when the number of entries does not
    // change (unless zeroFill); a new number of entries starts at zeros.
    void Resize(int32_t columns, int32_t rows, bool zeroFill) {
        m_columns = std::max(columns, 0);
        m_rows = std::max(rows, 0);
        const size_t count = size_t(m_columns) * size_t(m_rows);
        if (count != m_values.size())
            m_values.assign(count, 0.0);
        else if (zeroFill)
            SetZero();
    }
    // Zeros everywhere.
    void SetSize(int32_t columns, int32_t rows) { Resize(columns, rows, true); }
    CChannelCrossTalkManipulationMatrix& Assign(const CChannelCrossTalkManipulationMatrix& other) {
        return *this = other;
    }
    // No entries and no size.
    void Free() {
        m_values = {};
        m_columns = 0;
        m_rows = 0;
    }
    void SetZero() { std::fill(m_values.begin(), m_values.end(), 0.0); }
    // Zeros with 1.0 on the diagonal.
    void SetIdentity() {
        SetZero();
        for (int32_t i = 1; i <= m_columns && i <= m_rows; ++i)
            Set(i, i, 1.0);
    }
    void GetSize(int32_t& columns, int32_t& rows) const {
        columns = m_columns;
        rows = m_rows;
    }
    bool Contains(int32_t row, int32_t column) const {
        return row >= 1 && row <= m_rows && column >= 1 && column <= m_columns;
    }
    // 0.0 outside the matrix.
    double Get(int32_t row, int32_t column) const {
        return Contains(row, column) ? m_values[Index(row, column)] : 0.0;
    }
    // False, storing nothing, outside the matrix.
    bool Set(int32_t row, int32_t column, double value) {
        if (!Contains(row, column))
            return false;
        m_values[Index(row, column)] = value;
        return true;
    }
    // The other's entries of the top-left block both matrices have; the rest keep their values.
    void CopyBlock(const CChannelCrossTalkManipulationMatrix& other) {
        for (int32_t row = 1; row <= std::min(m_rows, other.m_rows); ++row)
            for (int32_t column = 1; column <= std::min(m_columns, other.m_columns); ++column)
                Set(row, column, other.Get(row, column));
    }
    // Same size and exactly the same entries; a NaN entry is never equal.
    bool IsEqual(const CChannelCrossTalkManipulationMatrix& other) const {
        return m_columns == other.m_columns && m_rows == other.m_rows && m_values == other.m_values;
    }

    friend bool operator==(const CChannelCrossTalkManipulationMatrix& a,
                           const CChannelCrossTalkManipulationMatrix& b) {
        return a.IsEqual(b);
    }

private:
    size_t Index(int32_t row, int32_t column) const {
        return size_t(row - 1) * size_t(m_columns) + size_t(column - 1);
    }

    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<double> m_values;
};
