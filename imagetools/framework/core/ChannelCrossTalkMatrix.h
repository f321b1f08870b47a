#pragma once
// The crosstalk matrix of the channel crosstalk tool: rows and columns of doubles, addressed from 1.

#include <cstdint>
#include <vector>

class CChannelCrossTalkManipulationMatrix {
public:
    CChannelCrossTalkManipulationMatrix(int32_t columns = 0, int32_t rows = 0) { SetSize(columns, rows); }

    // Zeros everywhere; negative sizes count as 0.
    void SetSize(int32_t columns, int32_t rows) {
        m_columns = columns > 0 ? columns : 0;
        m_rows = rows > 0 ? rows : 0;
        m_values.assign(size_t(m_columns) * size_t(m_rows), 0.0);
    }
    // Zeros with 1.0 on the diagonal.
    void SetIdentity() {
        SetSize(m_columns, m_rows);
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

    friend bool operator==(const CChannelCrossTalkManipulationMatrix&,
                           const CChannelCrossTalkManipulationMatrix&) = default;

private:
    size_t Index(int32_t row, int32_t column) const {
        return size_t(row - 1) * size_t(m_columns) + size_t(column - 1);
    }

    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<double> m_values;
};
