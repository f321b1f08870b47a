#include "shell/frames/StaysInFrontOfOwner.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>

CStaysInFrontOfOwner::CStaysInFrontOfOwner(QMdiSubWindow& tool, QMdiSubWindow& owner)
    : QObject(&tool), m_tool(&tool), m_owner(&owner) {
    owner.installEventFilter(this);
}

bool CStaysInFrontOfOwner::eventFilter(QObject* watched, QEvent* event) {
    // The owner raised by a press on it; a menu's choice comes at the button's release.
    if (event->type() != QEvent::ZOrderChange || QGuiApplication::mouseButtons() == Qt::NoButton)
        return false;
    // A maximised owner is the one window in sight: the tool window in front would hide all of it, and
    // the area would maximise it in turn at its first activation.
    if (watched == m_owner.data() && !m_owner->isMaximized() && m_tool != nullptr && m_tool->isVisible() &&
        !m_tool->isMinimized())
        m_tool->raise();
    return false;
}
