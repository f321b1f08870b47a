/*
 * Reads the on-top setting afresh at each creation and move, so a change made while the window is
 * up takes effect at the next MoveTo. Activation and key presses go to the owner frame and then on
 * to QWidget; without an owner, only QWidget handles them.
 */
#include "shell/frames/FullScreenWnd.h"

#include "shell/frames/FrameMain.h"
#include "shell/frames/FrameMirellViewer.h"
#include "workspace/core/SurfaceData.h"

#include <QCoreApplication>
#include <QKeyEvent>

// False as well while there is no main frame or no settings.
bool CFullScreenWnd::IsOnTop() {
    const CFrameMain* main = CFrameMain::GetMainFrame();
    const CSurfaceData* settings = main ? main->GetSurfaceData() : nullptr;
    return settings && settings->GetFullScreenOnTop() == 1;
}

bool CFullScreenWnd::Create(QWidget* parent, const QRect& rect) {
    // Replaces the whole set of window flags, so the on-top hint has to be set after it.
    setParent(parent, Qt::Window | Qt::FramelessWindowHint);
    setWindowFlag(Qt::WindowStaysOnTopHint, IsOnTop());
    setAcceptDrops(true);
    setGeometry(rect);
    show();
    return true;
}

void CFullScreenWnd::MoveTo(const QRect& rect) {
    const bool onTop = IsOnTop();
    // Changing a window flag hides a shown window, hence the change only on a difference and the
    // show() below.
    if (onTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    setGeometry(rect);
    show();
    if (onTop)
        raise();
}

bool CFullScreenWnd::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_owner)
        m_owner->Activate();
    return QWidget::event(event);
}

void SendKeyTo(QWidget* target, const QKeyEvent& event) {
    if (!target)
        return;
    // The target accepts or ignores the copy, so the original's accepted state stays untouched.
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   ushort(event.count()));
    QCoreApplication::sendEvent(target, &copy);
}

void CFullScreenWnd::keyPressEvent(QKeyEvent* event) {
    SendKeyTo(m_owner, *event);
    QWidget::keyPressEvent(event);
}
