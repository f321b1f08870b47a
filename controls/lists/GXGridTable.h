#pragma once
// The statistics grid as a Qt table: row and column 0 are the grid's own headers, so the table holds
// one row and one column more than the cells the views count from 1; painting waits while locked.

#include "Applications/core/GXGridWnd.h"

#include <QTableWidget>

class CGXGridTable : public QTableWidget, public CGXGridWnd {
public:
    explicit CGXGridTable(QWidget* parent = nullptr);

    void SetRowCount(uint32_t rows) override;
    void SetColCount(uint32_t columns) override;
    uint32_t GetRowCount() const override;
    uint32_t GetColCount() const override;
    bool SetValueRange(uint32_t row, uint32_t column, const CString& text) override;
    // The cell operation that an edit goes through, with the kit's flags word (0x10: the operator's
    // edit); it stores the text as SetValueRange does.
    virtual bool SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t flags);
    CString GetValueRowCol(uint32_t row, uint32_t column) const override;
    bool LockUpdate(bool lock) override;
    bool IsLockUpdate() const override { return m_locked; }
    void Redraw() override;

private:
    bool m_locked = false;
};
