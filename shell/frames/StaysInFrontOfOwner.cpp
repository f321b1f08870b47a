#include "shell/frames/StaysInFrontOfOwner.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

CStaysInFrontOfOwner::CStaysInFrontOfOwner(QMdiSubWindow& tool, QMdiSubWindow& owner)
    : QObject(&tool), m_tool(&tool), m_owner(&owner) {
    // The presses land on the owner's parts, the picture among them.
    qApp->installEventFilter(this);
}

bool CStaysInFrontOfOwner::eventFilter(QObject* watched, QEvent* event) {
    if (m_owner == nullptr || m_tool == nullptr)
        return false;
    // The area raises its active window, the owner, as the program loses or takes the activation (a press
    // on a window of its own, such as the scale bar's, takes it from the main window), after this filter
    // has seen the change: the tool window in front of the owner comes in front again after that.
    const bool activationChanges =
        event->type() == QEvent::ApplicationActivate || event->type() == QEvent::ApplicationDeactivate;
    if (watched == qApp && activationChanges && IsTheToolInFrontOfTheOwner()) {
        BringInFrontLater();
        return false;
    }
    // The owner raised, however it came in front: a press on it or its title, a choice from the Window
    // menu or the tree, or the program's own raise of it. The views follow the active experiment one step
    // late, so the owner may lie behind another window again once the events under way are through.
    if (watched == m_owner.data() && event->type() == QEvent::ZOrderChange)
        BringInFrontLater();
    // A page of the workflow bar that keeps the document windows out of sight hides both; as they come
    // back the area activates the owner again after the tool window showed, which raises the owner.
    if (watched == m_tool.data() && event->type() == QEvent::Hide)
        m_inFrontWhenHidden = IsTheToolInFrontOfTheOwner();
    if (watched == m_tool.data() && event->type() == QEvent::Show && m_inFrontWhenHidden) {
        m_inFrontWhenHidden = false;
        BringInFrontLater();
    }
    // A press on the owner in front already, as after a menu's choice, raises nothing.
    const bool pressedInFront =
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        IsOnTheOwner(watched) && IsTheOwnerInFront();
    if (pressedInFront)
        BringInFront();
    return false;
}

void CStaysInFrontOfOwner::BringInFrontLater() {
    QTimer::singleShot(0, this, [this] {
        if (m_owner != nullptr && m_tool != nullptr)
            BringInFront();
    });
}

QList<QMdiSubWindow*> CStaysInFrontOfOwner::StackingOrder() const {
    const QMdiArea* area = m_owner->mdiArea();
    return area != nullptr ? area->subWindowList(QMdiArea::StackingOrder) : QList<QMdiSubWindow*>();
}

void CStaysInFrontOfOwner::BringInFront() {
    // A maximised owner is the one window in sight: the tool window in front would hide all of it, and
    // the area would maximise it in turn at its first activation.
    if (m_owner->isMaximized() || !m_tool->isVisible() || m_tool->isMinimized())
        return;
    QList<QMdiSubWindow*> stack = StackingOrder();
    stack.removeOne(m_tool.data());
    const qsizetype owner = stack.indexOf(m_owner.data());
    // An owner behind another window, as when it only passed the activation on, keeps that one in front.
    if (owner >= 0 && owner + 1 < stack.size())
        m_tool->stackUnder(stack.at(owner + 1));
    else
        m_tool->raise();
}

bool CStaysInFrontOfOwner::IsTheToolInFrontOfTheOwner() const {
    const QList<QMdiSubWindow*> stack = StackingOrder();
    return stack.indexOf(m_tool.data()) > stack.indexOf(m_owner.data());
}

bool CStaysInFrontOfOwner::IsOnTheOwner(const QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget != nullptr && (widget == m_owner.data() || m_owner->isAncestorOf(widget));
}

bool CStaysInFrontOfOwner::IsTheOwnerInFront() const {
    const QList<QMdiSubWindow*> stack = StackingOrder();
    return !stack.isEmpty() && stack.last() == m_owner.data();
}
