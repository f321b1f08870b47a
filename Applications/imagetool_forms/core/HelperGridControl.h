#pragma once
// A grid that reports the operator's edits of its data cells (row and column 2 and beyond) to the
// dialog that owns it, before the grid stores the edit.

#include "controls/lists/GXGridTable.h"

// The owner's side: told of each edited data cell.
class CHelperGridOwner {
public:
    virtual ~CHelperGridOwner() = default;
    virtual void OnGridCell(uint32_t row, uint32_t column) = 0;
};

class CHelperGridControl : public CGXGridTable {
public:
    static constexpr uint32_t kOperatorEdit = 0x10;

    explicit CHelperGridControl(QWidget* parent = nullptr);

    // Not owned; null for none.
    void SetOwner(CHelperGridOwner* owner) { m_owner = owner; }
    // True whatever the grid answers.
    bool SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t flags) override;
    // Texts set by code are no edits of the operator's.
    bool SetValueRange(uint32_t row, uint32_t column, const CString& text) override;

private:
    CHelperGridOwner* m_owner = nullptr;
    bool m_storing = false;
};
