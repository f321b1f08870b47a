#pragma once
// The main frame's controls as the operator finds them: a button of its tool-bar view by its command and
// a menu entry by text.

#include "controls/Button.h"
#include "shell/frames/FrameMain.h"
#include "workspace/core/DescriptorSurface.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

inline CLButton* ToolBarButton(CFrameMain& frame, UINT command) {
    for (QWidget* child : frame.GetDescriptorSurface()->GetToolBarViewWindow()->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<CLButton*>(child); button != nullptr && button->GetId() == command)
            return button;
    return nullptr;
}

// The button captioned with the text among the window's children.
inline CLButton* ButtonCaptioned(const QWidget& window, const QString& text) {
    for (CLButton* button : window.findChildren<CLButton*>())
        if (button->accessibleName() == text)
            return button;
    return nullptr;
}

// The shown window of the class, wherever it is.
template <class Window> Window* ShownWindow() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = dynamic_cast<Window*>(widget); found != nullptr && found->isVisible())
            return found;
    return nullptr;
}

// The entry of that text among the actions or in one of their submenus.
inline QAction* MenuEntry(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
        if (action->menu() != nullptr)
            if (QAction* inner = MenuEntry(action->menu()->actions(), text))
                return inner;
    }
    return nullptr;
}

inline QAction* MenuEntry(CFrameMain& frame, const QString& text) {
    return MenuEntry(frame.menuBar()->actions(), text);
}
