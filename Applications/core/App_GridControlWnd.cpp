/*
 * Writes an edited number, once formatted, into both the grid's cell and the record of that name
 * in the view's table.
 */
#include "Applications/core/App_GridControlWnd.h"

#include "Applications/core/App_ViewGridControl.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "platform/classlib/Scan.h"

CApp_GridControlWnd::CApp_GridControlWnd(CApp_ViewGridControl* view, QWidget* parent)
    : CGXGridTable(parent), m_view(view) {}

CApp_GridControlWnd::~CApp_GridControlWnd() = default;

bool CApp_GridControlWnd::FormatNumber(CString& text) {
    double value = 0.0;
    const bool isNumber = platform::Scan(text.Str(), L"%lf", &value) == 1;
    // "3.14159" becomes " 3.14"; "12abc" still counts as a number and becomes "12.00", since the
    // scan stops at the first letter.
    text.Format(L"%5.2lf", isNumber ? value : 0.0);
    return isNumber;
}

bool CApp_GridControlWnd::OnEndEditing(uint32_t row, uint32_t column, const CString& edited) {
    CApp_ViewGridControl::FormatCellName(int(row), int(column), m_lastCell);
    CString text = edited;
    FormatNumber(text);
    if (row != 0 && column != 0)
        SetValueRange(row, column, text);
    if (!m_view)
        return true;
    CLSubjectFullAccess access = m_view->GetFullAccess();
    CLSubject* table = access.GetSubject();
    CGridEntry cell;
    // Only a record the table already has is changed; the whole entry is read first so that its
    // other fields are kept.
    if (table && table->GetValueByName(m_lastCell, cell)) {
        cell.m_text = text;
        table->SetValueByName(m_lastCell, cell);
    }
    return true;
}
