/*
 * Simulates a grid in memory so that tests can read back what was written to it. Cells live in a
 * sparse map keyed by row and column and come into being on the first write or style; reads of
 * absent cells return empty defaults. Changing the row or column count drops the cells that no
 * longer fit, while widths and heights are kept apart and are not touched by it. Counters and a
 * flag record fitting and redrawing.
 */
#pragma once
// A statistics grid that keeps what the views write into it: cell texts, numbers and merged styles,
// column widths and row heights, whether painting is suspended and how often the grid was redrawn.

#include "Applications/core/GXGridWnd.h"

#include <map>
#include <utility>

namespace grid_testing {

class CRecordingGrid : public CGXGridWnd {
public:
    using CGXGridWnd::SetValueRange;

    void SetRowCount(uint32_t rows) override {
        m_rows = rows;
        Forget();
    }
    void SetColCount(uint32_t columns) override {
        m_columns = columns;
        Forget();
    }
    uint32_t GetRowCount() const override { return m_rows; }
    uint32_t GetColCount() const override { return m_columns; }
    bool SetValueRange(uint32_t row, uint32_t column, const CString& text) override {
        if (!Holds(row, column))
            return false;
        m_cells[{row, column}].text = text;
        // A text replaces the number, so GetNumberRowCol fails for this cell afterwards; its style
        // stays.
        m_cells[{row, column}].numeric = false;
        return true;
    }
    CString GetValueRowCol(uint32_t row, uint32_t column) const override {
        const auto found = m_cells.find({row, column});
        return found == m_cells.end() ? CString() : found->second.text;
    }
    bool SetNumberRowCol(uint32_t row, uint32_t column, double value) override {
        if (!Holds(row, column))
            return false;
        SCell& cell = m_cells[{row, column}];
        cell.numeric = true;
        cell.number = value;
        // The text is rounded to 13 significant digits while the number keeps full precision: 0.1
        // + 0.2 reads "0.3" as text.
        cell.text.Format(L"%.13g", value);
        return true;
    }
    bool GetNumberRowCol(uint32_t row, uint32_t column, double& value) const override {
        const auto found = m_cells.find({row, column});
        if (found == m_cells.end() || !found->second.numeric)
            return false;
        value = found->second.number;
        return true;
    }
    void SetStyleRange(const SGXRange& range, const SGXStyle& style) override {
        // The range is cut at the grid's size, so a bottom far beyond the last row ends at m_rows.
        // Styling creates cells that have no text.
        for (uint32_t row = range.top; row <= range.bottom && row <= m_rows; ++row)
            for (uint32_t column = range.left; column <= range.right && column <= m_columns; ++column)
                m_cells[{row, column}].style.Merge(style);
    }
    SGXStyle GetStyleRowCol(uint32_t row, uint32_t column) const override {
        const auto found = m_cells.find({row, column});
        return found == m_cells.end() ? SGXStyle() : found->second.style;
    }
    // Column and row fitting share one counter, so a view that fits both adds 2.
    void ResizeColWidthsToFit() override { ++fitted; }
    void ResizeRowHeightsToFit() override { ++fitted; }
    void SetColWidth(uint32_t first, uint32_t last, int32_t width) override {
        // Not checked against the column count, so a width can be set before the columns exist.
        for (uint32_t column = first; column <= last; ++column)
            m_widths[column] = width;
    }
    void SetRowHeight(uint32_t first, uint32_t last, int32_t height) override {
        for (uint32_t row = first; row <= last; ++row)
            m_heights[row] = height;
    }
    // -1 for one never set.
    int32_t GetColWidth(uint32_t column) const override {
        const auto found = m_widths.find(column);
        return found == m_widths.end() ? -1 : found->second;
    }
    int32_t GetRowHeight(uint32_t row) const override {
        const auto found = m_heights.find(row);
        return found == m_heights.end() ? -1 : found->second;
    }
    // Returns the previous state, so a caller can restore it after a nested lock.
    bool LockUpdate(bool lock) override { return std::exchange(m_locked, lock); }
    bool IsLockUpdate() const override { return m_locked; }
    void Redraw() override {
        // Once set, the flag stays set, so a test can check it after all the work is done.
        ++redraws;
        // A redraw while painting is suspended would show the half-built table.
        redrawnWhileLocked = redrawnWhileLocked || m_locked;
    }

    // The cells that hold a text.
    size_t GetTextCount() const {
        size_t count = 0;
        // Cells that only carry a style, or whose text was set to empty, do not count.
        for (const auto& [place, cell] : m_cells)
            count += cell.text.IsEmpty() ? 0 : 1;
        return count;
    }
    // Returned when no style has set a background for the cell.
    static constexpr COLORREF kNoBackground = 0xFFFFFFFF;
    COLORREF GetBackground(uint32_t row, uint32_t column) const {
        return GetStyleRowCol(row, column).background.value_or(kNoBackground);
    }

    int32_t fitted = 0;
    int32_t redraws = 0;
    bool redrawnWhileLocked = false;

private:
    struct SCell {
        CString text;
        SGXStyle style;
        bool numeric = false;
        double number = 0;
    };
    // Both counts are inclusive and index 0 is valid: with 3 rows, rows 0 to 3 are held and row 4
    // is not.
    bool Holds(uint32_t row, uint32_t column) const { return row <= m_rows && column <= m_columns; }
    // Cells outside the new size are gone.
    void Forget() {
        // Going from 5 rows to 3 and back to 5 brings rows 4 and 5 back empty, while rows 0 to 3
        // keep their contents.
        std::erase_if(m_cells,
                      [this](const auto& entry) { return !Holds(entry.first.first, entry.first.second); });
    }

    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    bool m_locked = false;
    std::map<std::pair<uint32_t, uint32_t>, SCell> m_cells;
    std::map<uint32_t, int32_t> m_widths;
    std::map<uint32_t, int32_t> m_heights;
};

} // namespace grid_testing
