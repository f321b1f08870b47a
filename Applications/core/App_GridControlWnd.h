#pragma once
// The grid window of a table view: the kit's table with the program's number formatting and the
// write-back of an edited cell into the table the view shows. Row and column 0 are the headers.

#include "controls/lists/GXGridTable.h"

class CApp_ViewGridControl;

class CApp_GridControlWnd : public CGXGridTable {
public:
    explicit CApp_GridControlWnd(CApp_ViewGridControl* view, QWidget* parent = nullptr);
    ~CApp_GridControlWnd() override;

    // A number read with "%lf" is written back with "%5.2lf" in the C locale (true); other text
    // becomes " 0.00" (false).
    virtual bool FormatNumber(CString& text);
    // The end of an edit of the cell with the text the operator left in it: the cell and the table's
    // record take the formatted number. True.
    bool OnEndEditing(uint32_t row, uint32_t column, const CString& edited);

private:
    CApp_ViewGridControl* m_view;
    CString m_lastCell;
};
