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

inline QAction* MenuEntry(CFrameMain& frame, const QString& text) {
    for (QAction* menu : frame.menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}
