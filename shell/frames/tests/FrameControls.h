#pragma once
// The main frame's controls as the operator finds them: a button of its tool-bar view by caption and a
// menu entry by text.

#include "shell/frames/FrameMain.h"
#include "workspace/core/DescriptorSurface.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>

inline QAbstractButton* ToolBarButton(CFrameMain& frame, const QString& caption) {
    for (QAbstractButton* button :
         frame.GetDescriptorSurface()->GetToolBarViewWindow()->findChildren<QAbstractButton*>())
        if (button->text() == caption)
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
