#pragma once
// The main frame's controls as the operator finds them: a button of its tool-bar view by its command and
// a menu entry by text.

#include "controls/Button.h"
#include "shell/frames/FrameMain.h"
#include "workspace/core/DescriptorSurface.h"

#include <QMenu>
#include <QMenuBar>

inline CLButton* ToolBarButton(CFrameMain& frame, UINT command) {
    for (QWidget* child : frame.GetDescriptorSurface()->GetToolBarViewWindow()->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<CLButton*>(child); button != nullptr && button->GetId() == command)
            return button;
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
