#pragma once
// A grid that tells the dialog owning it which data cell (row and column 2 and beyond) the operator
// chose: by clicking it, or by editing it, before the grid stores the edit.

#include "controls/lists/GXGridTable.h"
#include "platform/wintypes.h"

// The owner's side: told of each data cell the operator clicks or edits.
class CHelperGridOwner {
public:
    virtual void SelectCell(LONG row, LONG column) = 0;

protected:
    ~CHelperGridOwner() = default;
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

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ReportDataCell(uint32_t row, uint32_t column);

    CHelperGridOwner* m_owner = nullptr;
    bool m_storing = false;
};
