/*
 * Watches the application's mouse presses, climbs from the pressed widget to the nearest window of
 * a document area and raises it, while the press itself goes on to its widget.
 */
#include "shell/frames/DocumentWindowToFront.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

CDocumentWindowToFront::CDocumentWindowToFront() {
    qApp->installEventFilter(this);
}

bool CDocumentWindowToFront::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    // The document window the press lands in, not one of another window the widget is a part of.
    for (QWidget* inner = qobject_cast<QWidget*>(watched); inner != nullptr && !inner->isWindow();
         inner = inner->parentWidget()) {
        auto* window = qobject_cast<QMdiSubWindow*>(inner);
        if (window == nullptr || window->mdiArea() == nullptr)
            continue;
        const QList<QMdiSubWindow*> stack = window->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        // StackingOrder lists from the bottom up: the last window is the topmost and needs no
        // raise.
        if (!stack.isEmpty() && stack.last() != window)
            window->raise();
        break;
    }
    return false;
}
