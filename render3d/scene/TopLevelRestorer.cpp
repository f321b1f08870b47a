/*
 * Compares native window handles to tell a re-created window from a first one. Watch attaches one
 * restorer as a child of the window, so Qt deletes it with the window. A WinIdChange event queues
 * RestoreIfRecreated, which raises the other windows first and gives the focus back last, so that
 * the activation has the final word.
 */
#include "render3d/scene/TopLevelRestorer.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace {

const QString kName = QStringLiteral("TopLevelRestorer");

} // namespace

void CTopLevelRestorer::Watch(QWidget& topLevel) {
    if (!topLevel.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        new CTopLevelRestorer(topLevel);
}

CTopLevelRestorer::CTopLevelRestorer(QWidget& topLevel)
    : QObject(&topLevel), m_topLevel(topLevel), m_nativeWindow(topLevel.internalWinId()),
      m_focus(QApplication::focusWidget()) {
    setObjectName(kName);
    topLevel.installEventFilter(this);
    // Losing the focus reports null, which is skipped so that the last real holder is still known
    // after the re-creation.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now)
            m_focus = now;
    });
}

bool CTopLevelRestorer::eventFilter(QObject* watched, QEvent* event) {
    // The new native window is shown after the change is told: the restoring waits until then.
    if (watched == &m_topLevel && event->type() == QEvent::WinIdChange)
        QMetaObject::invokeMethod(this, &CTopLevelRestorer::RestoreIfRecreated, Qt::QueuedConnection);
    return false;
}

void CTopLevelRestorer::RestoreIfRecreated() {
    const WId now = m_topLevel.internalWinId();
    if (!now || now == m_nativeWindow || !m_topLevel.isVisible())
        return;
    // A former handle of 0 means the native window was made for the first time, so there is
    // nothing to restore.
    const bool recreated = m_nativeWindow != 0;
    m_nativeWindow = now;
    if (!recreated)
        return;
    RaiseTheOtherWindows();
    if (m_focus && m_focus->isVisible()) {
        m_focus->window()->activateWindow();
        m_focus->setFocus(Qt::OtherFocusReason);
    }
}

void CTopLevelRestorer::RaiseTheOtherWindows() const {
    const QWindow* own = m_topLevel.windowHandle();
    // Oldest first: the newest ends on top.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window != own && window->isVisible())
            window->raise();
}
