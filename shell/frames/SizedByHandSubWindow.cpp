#include "shell/frames/SizedByHandSubWindow.h"

#include <QMouseEvent>

void CSizedByHandSubWindow::mouseMoveEvent(QMouseEvent* event) {
    // The window resizes or moves itself as it handles the held moves of a press on its frame or title;
    // the moves of a press elsewhere go to the widget pressed.
    m_followingDrag = event->buttons() != Qt::NoButton;
    QMdiSubWindow::mouseMoveEvent(event);
    m_followingDrag = false;
}

void CSizedByHandSubWindow::moveEvent(QMoveEvent* event) {
    if (m_followingDrag)
        m_movedByPerson = true;
    QMdiSubWindow::moveEvent(event);
}
