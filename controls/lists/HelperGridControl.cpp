/*
 * Tells the owner, if there is one, of a press on a cell from row 2 and column 2 onwards, before
 * the table handles the press.
 */
#include "controls/lists/HelperGridControl.h"

#include <QMouseEvent>

CHelperGridControl::CHelperGridControl(CHelperGridOwner* owner, QWidget* parent)
    : CGXGridTable(parent), m_owner(owner) {}

void CHelperGridControl::mousePressEvent(QMouseEvent* event) {
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (m_owner != nullptr && cell.isValid() && cell.row() >= 2 && cell.column() >= 2)
        m_owner->SelectCell(cell.row(), cell.column());
    CGXGridTable::mousePressEvent(event);
}
