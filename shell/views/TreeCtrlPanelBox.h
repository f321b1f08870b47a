#pragma once
// The tree of the stored panel-box templates (groups at the top, their settings below) inside the
// templates dialog, which fills it: a right click on the selected item opens the dialog's context menu.
// Made by its class name, so that the dialog needs no link to it.

#include "platform/classlib/CObject.h"

#include <QTreeWidget>

class CTreeCtrlPanelBox : public QTreeWidget, public CObject {
    DECLARE_DYNCREATE(CTreeCtrlPanelBox)

public:
    CTreeCtrlPanelBox() = default;

protected:
    // The parent is the dialog served: it must implement CPanelBoxTemplateMenu.
    void mousePressEvent(QMouseEvent* event) override;
};
