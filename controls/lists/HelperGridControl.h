#pragma once
// The grid of a dialog that reacts to the operator's cell choice: a click on a cell at row 2 or below
// and column 2 or right of it (rows and columns counted from 1, the grid's own headers being 0) is
// handed to the owner before the grid's own handling.

#include "controls/lists/GXGridTable.h"
#include "platform/wintypes.h"

class CHelperGridOwner {
public:
    virtual void SelectCell(LONG row, LONG column) = 0;

protected:
    ~CHelperGridOwner() = default;
};

class CHelperGridControl : public CGXGridTable {
public:
    explicit CHelperGridControl(CHelperGridOwner* owner, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CHelperGridOwner* m_owner;
};
