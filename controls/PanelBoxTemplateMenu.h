#pragma once
// What the dialog of the panel-box templates implements for its template tree: the context menu of the
// selected template ("Load", "Rename", "Delete", "Set as default template", "Remove default setting").

class CPanelBoxTemplateMenu {
public:
    virtual ~CPanelBoxTemplateMenu() = default;

    // At the point in screen co-ordinates.
    virtual void OnContextMenu(int screenX, int screenY) = 0;
};
