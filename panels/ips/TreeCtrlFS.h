#pragma once
// The tree of the stored-settings list: it hands double-click and Enter (load), the Delete key, the
// right button over an item (after selecting it), the start of a drag and label editing to the list,
// which decides what they do. Labels are edited by clicking the selected label or on the list's
// request; the list writes an accepted label itself.

#include "platform/wintypes.h"

#include <QTreeWidget>

class CIPSSettingsView;

class CTreeCtrlFS : public QTreeWidget {
public:
    static constexpr UINT kId = 35304;

    explicit CTreeCtrlFS(CIPSSettingsView& owner);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    CIPSSettingsView& m_owner;
    QPoint m_pressPoint;
    bool m_pressed = false;
};
