#pragma once
// The stored settings of the instrument-parameter panel: the maker's settings, which are loaded but
// never changed, and the user's own, as a two-level tree. A setting is loaded (double-click, Enter,
// "Load"), marked as the start-up default, renamed and deleted (own settings only), and in sequential
// mode dragged onto the sequential panel's method list. The view keeps the frame's caption naming the
// setting in force, follows settings being saved and is disabled while the instrument must not change.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "platform/classlib/CObject.h"

#include <QPointer>
#include <QWidget>

class CTreeCtrlFS;
class QLabel;
class QTreeWidgetItem;

class CIPSSettingsView : public QWidget,
                         public CIPSBase,
                         public CIPSBase::CSettingsSelection,
                         public CObject,
                         public CLSubscriber {
    DECLARE_DYNCREATE(CIPSSettingsView)

public:
    static constexpr UINT kSetAsDefaultId = 35228, kRenameId = 35229, kDeleteId = 35230,
                          kRemoveDefaultId = 35231, kLoadId = 35232;
    static constexpr WORD kDragCursorId = 530, kDropCursorId = 986;

    CIPSSettingsView();
    ~CIPSSettingsView() override;

    void OnMessage(CLSubscriptive* message) override;

    CTreeCtrlFS& GetTree() const { return *m_tree; }
    // The text of the selected item and of its parent; empty without a selection.
    CString GetSelectedItemText() const;
    CString GetSelectedGroupName() const;
    CString GetSelectedGroup() const override { return GetSelectedGroupName(); }
    // The selected setting's name; empty for a group node or without a selection.
    CString GetSelectedName() const override;
    // The caption the frame was last given.
    const CString& GetCaption() const { return m_caption; }

    // What the tree hands on.
    void LoadSelected(bool apply);
    void DeleteSelected();
    void ShowContextMenu(QPoint screenPoint);
    bool OnBeginLabelEdit();
    void OnEndLabelEdit(const CString& text);
    // Starts dragging the item in sequential mode; false when it cannot be dragged.
    bool BeginDrag(QTreeWidgetItem& item, QPoint screenPoint);
    bool IsDragging() const { return m_dragItem != nullptr; }
    WORD GetDragCursorId() const { return m_dragCursorId; }

    // The menu's commands.
    void OnCommand(UINT id);
    // Rebuilds the tree from the two folders.
    void RefreshTree();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FillTree();
    void AddFolderItems(QTreeWidgetItem& group, bool maker, const CString& defaultTitle);
    QTreeWidgetItem* GroupItem(bool maker) const;
    static CString ParentText(const QTreeWidgetItem* item);
    // The setting's file in the group of the caption; empty for another group or a name that is not plain.
    static CString PathInGroup(const CString& group, const CString& name);
    void UpdateCaption();
    void SetCaption(const CString& caption);
    void SetDefault(const CString& path);
    void OnSaved(const CString& path, bool newFile);
    void EnableTree();
    bool IsOverDropTarget(QPoint screenPoint) const;
    void EndDrag(QPoint screenPoint);

    CTreeCtrlFS* m_tree = nullptr;
    CString m_currentGroup;
    CString m_caption;
    QTreeWidgetItem* m_dragItem = nullptr;
    QPointer<QLabel> m_dragImage;
    WORD m_dragCursorId = 0;
};
