/*
 * Sees every mouse press in the application and sends a document window a move to the same point
 * before a left press reaches it.
 */
#include "shell/frames/SubWindowTitleButtons.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>

CSubWindowTitleButtons::CSubWindowTitleButtons() {
    qApp->installEventFilter(this);
}

bool CSubWindowTitleButtons::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (window == nullptr || window->mdiArea() == nullptr || press->button() != Qt::LeftButton)
        return false;
    // Without buttons the move reads as hovering, not dragging. Being no press, it passes this
    // filter at the first check and causes no recursion.
    QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                     Qt::NoButton, Qt::NoButton, press->modifiers());
    QCoreApplication::sendEvent(window, &move);
    return false;
}
