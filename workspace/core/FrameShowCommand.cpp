/*
 * Shows, activates and stacks document frames, acting on the sub-window around a frame where there
 * is one and on the frame itself otherwise. Apply remembers its last command and hands the
 * activation back to the sub-window that had it, so a caller that wants the frame active calls
 * ActivateFrame afterwards.
 */
#include "workspace/core/FrameShowCommand.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace {

// The numbers are the Win32 ShowWindow commands; those without a case, such as 4, 5 and 8, just
// make the window visible.
void ShowWithCommand(QWidget& window, int command) {
    switch (command) {
    case 0:
        window.hide();
        break;
    case 2:
    case 6:
    case CFrameShowCommand::kShowMinNoActive:
        window.showMinimized();
        break;
    case 3:
        window.showMaximized();
        break;
    case 1:
    case 9:
        window.showNormal();
        break;
    default:
        window.show();
        break;
    }
}

QMdiSubWindow* SubWindowOf(const QWidget& frame) {
    return qobject_cast<QMdiSubWindow*>(frame.parentWidget());
}

} // namespace

bool CFrameShowCommand::Apply(QWidget& frame, int command) {
    // Compared with the last command, not with the window's real state: a window hidden by other
    // means stays hidden until the command changes or SetLast resets it.
    if (command == m_last)
        return false;
    // Showing takes no activation (the document area gives it to a sub-window it shows or restores):
    // whoever shows a frame activates it where it is to be.
    QMdiSubWindow* sub = SubWindowOf(frame);
    QMdiArea* area = sub != nullptr ? sub->mdiArea() : nullptr;
    QMdiSubWindow* active = area != nullptr ? area->activeSubWindow() : nullptr;
    QWidget& outer = OuterWindow(frame);
    // show() alone leaves a minimised window minimised.
    if (command == kShow && outer.isMinimized())
        outer.showNormal();
    if (command == kShowMinNoActive)
        outer.hide();
    ShowWithCommand(outer, command);
    if (active != nullptr && area->activeSubWindow() != active)
        area->setActiveSubWindow(active);
    m_last = command;
    return true;
}

QWidget& OuterWindow(QWidget& frame) {
    QMdiSubWindow* sub = SubWindowOf(frame);
    return sub != nullptr ? *sub : frame;
}

// An area without an active sub-window gives null, not the application's active window.
QWidget* ActiveFrameBeside(const QWidget& frame) {
    if (const QMdiSubWindow* sub = SubWindowOf(frame))
        if (const QMdiArea* area = sub->mdiArea())
            return area->activeSubWindow() != nullptr ? area->activeSubWindow()->widget() : nullptr;
    return QApplication::activeWindow();
}

bool IsActiveFrame(const QWidget& frame) {
    return ActiveFrameBeside(frame) == &frame;
}

void ActivateFrame(QWidget& frame) {
    if (QMdiSubWindow* sub = SubWindowOf(frame); sub != nullptr && sub->mdiArea() != nullptr)
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        frame.activateWindow();
}

void StackAboveFrames(QWidget& frame, const std::vector<QWidget*>& others) {
    QWidget& outer = OuterWindow(frame);
    const QWidget* parent = outer.parentWidget();
    if (parent == nullptr)
        return;
    // The parent's children go from the bottom of the z-order to its top.
    const QObjectList& stack = parent->children();
    const auto position = [&stack](const QObject* window) {
        return std::find(stack.begin(), stack.end(), window) - stack.begin();
    };
    // With children A, frame, B, C from the bottom and others A and B, own is 1 and topmost 2, so
    // the frame goes under C. Others with a different parent don't count, since their position
    // belongs to another stack.
    const auto own = position(&outer);
    auto topmost = own;
    for (QWidget* other : others)
        if (other != nullptr && other != &frame && OuterWindow(*other).parentWidget() == parent)
            topmost = std::max(topmost, position(&OuterWindow(*other)));
    if (topmost == own)
        return;
    // Directly above the topmost: under the window that follows it, or on top when none does.
    for (auto next = topmost + 1; next < stack.size(); ++next)
        if (auto* above = qobject_cast<QWidget*>(stack[next])) {
            // Restacking reorders the list being walked, hence the return right after it.
            outer.stackUnder(above);
            return;
        }
    outer.raise();
}
