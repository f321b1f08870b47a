/*
 * Turns mouse presses and releases on the list into notifications to the parent widget. A press
 * picks the nearest item and remembers its command if it lies in the pool range; the release then
 * reports that remembered command, wherever the mouse is by then.
 */
#include "workspace/hardware/ListBoxAllComands.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"

#include <QMouseEvent>

CListBoxAllComands::CListBoxAllComands(QWidget* parent) : QListWidget(parent) {}

QListWidgetItem* CListBoxAllComands::NearestItem(QPoint point) const {
    if (count() == 0)
        return nullptr;
    if (QListWidgetItem* hit = itemAt(point))
        return hit;
    // A point above the first item takes the first; any other miss, even one beside a row, takes
    // the last.
    return point.y() < visualItemRect(item(0)).top() ? item(0) : item(count() - 1);
}

void CListBoxAllComands::mousePressEvent(QMouseEvent* event) {
    if (const QListWidgetItem* pressed = NearestItem(event->position().toPoint())) {
        const UINT command = pressed->data(Qt::UserRole).toUInt();
        // The end is exclusive: 35001 to 35131 pass and 35132 does not. An item without data reads
        // as 0 and is not reported.
        if (command >= kFirstPoolCommand && command < kPoolCommandEnd) {
            m_pressedCommand = int(command);
            SendNotify(parentWidget(), this, GetDlgCtrlID(*this), kPressed, WPARAM(command));
        } else {
            // Forgets an earlier press, so that the coming release reports nothing.
            m_pressedCommand = -1;
        }
    }
    QListWidget::mousePressEvent(event);
}

void CListBoxAllComands::mouseReleaseEvent(QMouseEvent* event) {
    if (m_pressedCommand >= 0) {
        // Stored before the notification, so that the parent can already ask for the drop point
        // while handling it.
        m_dropPoint = event->position().toPoint();
        SendNotify(parentWidget(), this, GetDlgCtrlID(*this), kReleased, WPARAM(m_pressedCommand));
    }
    QListWidget::mouseReleaseEvent(event);
}

QPoint CListBoxAllComands::GetDropPoint() {
    m_dropPoint = viewport()->mapToGlobal(m_dropPoint);
    return m_dropPoint;
}
