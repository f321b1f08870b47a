#pragma once
// The statistics grid as a Qt table: row and column 0 are the grid's own headers, so the table holds
// one row and one column more than the cells the views count from 1; painting waits while locked. Each
// cell keeps its merged style and, for a numeric cell, its number, which its number format shows.

#include "Applications/core/GXGridWnd.h"

#include <QTableWidget>

#include <map>
#include <utility>

class CGXGridTable : public QTableWidget, public CGXGridWnd {
public:
    explicit CGXGridTable(QWidget* parent = nullptr);

    using CGXGridWnd::SetValueRange;

    void SetRowCount(uint32_t rows) override;
    void SetColCount(uint32_t columns) override;
    uint32_t GetRowCount() const override;
    uint32_t GetColCount() const override;
    bool SetValueRange(uint32_t row, uint32_t column, const CString& text) override;
    // The cell operation that an edit goes through, with the kit's flags word (0x10: the operator's
    // edit); it stores the text as SetValueRange does.
    virtual bool SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t flags);
    CString GetValueRowCol(uint32_t row, uint32_t column) const override;
    bool SetNumberRowCol(uint32_t row, uint32_t column, double value) override;
    bool GetNumberRowCol(uint32_t row, uint32_t column, double& value) const override;
    void SetStyleRange(const SGXRange& range, const SGXStyle& style) override;
    SGXStyle GetStyleRowCol(uint32_t row, uint32_t column) const override;
    void ResizeColWidthsToFit() override;
    void ResizeRowHeightsToFit() override;
    void SetColWidth(uint32_t first, uint32_t last, int32_t width) override;
    void SetRowHeight(uint32_t first, uint32_t last, int32_t height) override;
    int32_t GetColWidth(uint32_t column) const override;
    int32_t GetRowHeight(uint32_t row) const override;
    bool LockUpdate(bool lock) override;
    bool IsLockUpdate() const override { return m_locked; }
    void Redraw() override;

    // The text a numeric cell shows in that format, independent of the locale.
    static CString FormatNumber(double value, EGXNumberFormat format, int32_t decimals);

private:
    struct SCell {
        SGXStyle style;
        bool numeric = false;
        double number = 0;
    };

    bool Holds(uint32_t row, uint32_t column) const {
        return row <= GetRowCount() && column <= GetColCount();
    }
    SCell& CellAt(uint32_t row, uint32_t column);
    const SCell* FindCell(uint32_t row, uint32_t column) const;
    QTableWidgetItem* ItemAt(uint32_t row, uint32_t column);
    // Shows the cell's number, style and edit flag in its item.
    void Present(uint32_t row, uint32_t column);

    bool m_locked = false;
    // The cells that were given a number or a style, by row and column.
    std::map<std::pair<uint32_t, uint32_t>, SCell> m_cells;
};
