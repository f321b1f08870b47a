/*
 * Tells the owner which data cell was chosen, from a mouse press or an operator's edit, and does
 * so before the base class handles either. An item's change counts as an edit only while m_storing
 * is clear; SetValueRange holds it set during its own store.
 */
#include "Applications/imagetool_forms/core/HelperGridControl.h"

#include <QMouseEvent>

CHelperGridControl::CHelperGridControl(QWidget* parent) : CGXGridTable(parent) {
    // A text the operator typed arrives as the item's change.
    QObject::connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (!m_storing && cell)
            SetValueRowCol(uint32_t(cell->row()), uint32_t(cell->column()),
                           CString(cell->text().toStdWString().c_str()), kOperatorEdit);
    });
}

bool CHelperGridControl::SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t flags) {
    if ((flags & kOperatorEdit) != 0)
        ReportDataCell(row, column);
    CGXGridTable::SetValueRowCol(row, column, text, flags);
    return true;
}

bool CHelperGridControl::SetValueRange(uint32_t row, uint32_t column, const CString& text) {
    const bool storing = m_storing;
    // The earlier value is put back afterwards rather than false, so a nested call does not end
    // the outer one's protection.
    m_storing = true;
    const bool stored = CGXGridTable::SetValueRange(row, column, text);
    m_storing = storing;
    return stored;
}

void CHelperGridControl::mousePressEvent(QMouseEvent* event) {
    // A press beside the cells has no valid index: nothing is reported, but the grid still
    // receives the event.
    if (const QModelIndex cell = indexAt(event->position().toPoint()); cell.isValid())
        ReportDataCell(uint32_t(cell.row()), uint32_t(cell.column()));
    CGXGridTable::mousePressEvent(event);
}

void CHelperGridControl::ReportDataCell(uint32_t row, uint32_t column) {
    if (m_owner != nullptr && row >= 2 && column >= 2)
        m_owner->SelectCell(LONG(row), LONG(column));
}
