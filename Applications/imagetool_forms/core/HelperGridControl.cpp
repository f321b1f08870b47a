#include "Applications/imagetool_forms/core/HelperGridControl.h"

CHelperGridControl::CHelperGridControl(QWidget* parent) : CGXGridTable(parent) {
    // A text the operator typed arrives as the item's change.
    QObject::connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        if (!m_storing && cell)
            SetValueRowCol(uint32_t(cell->row()), uint32_t(cell->column()),
                           CString(cell->text().toStdWString().c_str()), kOperatorEdit);
    });
}

bool CHelperGridControl::SetValueRowCol(uint32_t row, uint32_t column, const CString& text, uint32_t flags) {
    if ((flags & kOperatorEdit) != 0 && row >= 2 && column >= 2 && m_owner)
        m_owner->OnGridCell(row, column);
    CGXGridTable::SetValueRowCol(row, column, text, flags);
    return true;
}

bool CHelperGridControl::SetValueRange(uint32_t row, uint32_t column, const CString& text) {
    const bool storing = m_storing;
    m_storing = true;
    const bool stored = CGXGridTable::SetValueRange(row, column, text);
    m_storing = storing;
    return stored;
}
