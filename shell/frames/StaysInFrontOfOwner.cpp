#include "shell/frames/StaysInFrontOfOwner.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

CStaysInFrontOfOwner::CStaysInFrontOfOwner(QMdiSubWindow& tool, QMdiSubWindow& owner)
    : QObject(&tool), m_tool(&tool), m_owner(&owner) {
    // The presses land on the owner's parts, the picture among them.
    qApp->installEventFilter(this);
}

bool CStaysInFrontOfOwner::eventFilter(QObject* watched, QEvent* event) {
    if (m_owner == nullptr || m_tool == nullptr)
        return false;
    // The owner raised by a press on it; a menu's choice comes at the button's release.
    const bool raisedByAPress = watched == m_owner.data() && event->type() == QEvent::ZOrderChange &&
                                QGuiApplication::mouseButtons() != Qt::NoButton;
    // A press on the owner in front already, as after a menu's choice, raises nothing.
    const bool pressedInFront =
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        IsOnTheOwner(watched) && IsTheOwnerInFront();
    // A maximised owner is the one window in sight: the tool window in front would hide all of it, and
    // the area would maximise it in turn at its first activation.
    if ((raisedByAPress || pressedInFront) && !m_owner->isMaximized() && m_tool->isVisible() &&
        !m_tool->isMinimized())
        m_tool->raise();
    return false;
}

bool CStaysInFrontOfOwner::IsOnTheOwner(const QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget != nullptr && (widget == m_owner.data() || m_owner->isAncestorOf(widget));
}

bool CStaysInFrontOfOwner::IsTheOwnerInFront() const {
    const QMdiArea* area = m_owner->mdiArea();
    const QList<QMdiSubWindow*> stack =
        area != nullptr ? area->subWindowList(QMdiArea::StackingOrder) : QList<QMdiSubWindow*>();
    return !stack.isEmpty() && stack.last() == m_owner.data();
}
