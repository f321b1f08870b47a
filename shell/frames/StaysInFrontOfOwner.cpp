#include "shell/frames/StaysInFrontOfOwner.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

CStaysInFrontOfOwner::CStaysInFrontOfOwner(QMdiSubWindow& tool, QMdiSubWindow& owner)
    : QObject(&tool), m_tool(&tool), m_owner(&owner) {
    NoteTheStacking();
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
    // The owner raised over the tool window other than by a press, which brings the tool window in front
    // below: the tool window follows it, unless the person chose the owner from the Window menu.
    if (event->type() == QEvent::ZOrderChange && IsAnotherWindowOfTheArea(watched))
        NoteTheStacking();
    if (watched == m_owner.data() && event->type() == QEvent::ZOrderChange) {
        const bool wasInFront = m_inFrontOfTheOwner;
        const QPointer<QMdiSubWindow> passedOver = m_front;
        NoteTheStacking();
        if (wasInFront && !m_inFrontOfTheOwner)
            FollowTheOwnerLater(passedOver);
    }
    // A page of the workflow bar that keeps the document windows out of sight hides both; as they come
    // back the area activates the owner again after the tool window showed, which raises the owner.
    if (watched == m_tool.data() && event->type() == QEvent::Hide)
        m_inFrontWhenHidden = IsTheToolInFrontOfTheOwner();
    if (watched == m_tool.data() && event->type() == QEvent::Show && m_inFrontWhenHidden) {
        m_inFrontWhenHidden = false;
        BringInFrontLater();
    }
    // The owner raised by a press on it; a menu's choice comes at the button's release.
    const bool raisedByAPress = watched == m_owner.data() && event->type() == QEvent::ZOrderChange &&
                                QGuiApplication::mouseButtons() != Qt::NoButton;
    // A press on the owner in front already, as after a menu's choice, raises nothing.
    const bool pressedInFront =
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        IsOnTheOwner(watched) && IsTheOwnerInFront();
    // A maximised owner is the one window in sight: the tool window in front would hide all of it, and
    // the area would maximise it in turn at its first activation.
    if (raisedByAPress || pressedInFront)
        BringInFront();
    return false;
}

void CStaysInFrontOfOwner::BringInFrontLater() {
    QTimer::singleShot(0, this, [this] {
        if (m_owner != nullptr && m_tool != nullptr)
            BringInFront();
    });
}

void CStaysInFrontOfOwner::NoteTheStacking() {
    const QList<QMdiSubWindow*> stack = StackingOrder();
    m_inFrontOfTheOwner = IsTheToolInFrontOfTheOwner();
    m_front = stack.isEmpty() ? nullptr : stack.last();
}

void CStaysInFrontOfOwner::FollowTheOwnerLater(const QPointer<QMdiSubWindow>& passedOver) {
    QTimer::singleShot(0, this, [this, passedOver] {
        if (m_owner == nullptr || m_tool == nullptr || IsTheToolInFrontOfTheOwner())
            return;
        if (!IsTheOwnerInFront()) {
            const QList<QMdiSubWindow*> stack = StackingOrder();
            const qsizetype owner = stack.indexOf(m_owner.data());
            if (owner >= 0 && owner + 1 < stack.size())
                m_tool->stackUnder(stack.at(owner + 1));
        } else if (passedOver == nullptr || !passedOver->isVisible()) {
            BringInFront();
        }
    });
}

bool CStaysInFrontOfOwner::IsAnotherWindowOfTheArea(const QObject* watched) const {
    const auto* window = qobject_cast<const QMdiSubWindow*>(watched);
    return window != nullptr && window != m_owner.data() && window->mdiArea() == m_owner->mdiArea();
}

QList<QMdiSubWindow*> CStaysInFrontOfOwner::StackingOrder() const {
    const QMdiArea* area = m_owner->mdiArea();
    return area != nullptr ? area->subWindowList(QMdiArea::StackingOrder) : QList<QMdiSubWindow*>();
}

void CStaysInFrontOfOwner::BringInFront() {
    if (!m_owner->isMaximized() && m_tool->isVisible() && !m_tool->isMinimized())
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
