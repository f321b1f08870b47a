#pragma once
// The client area of the hardware-tree window: the device tree and the selected device's property
// list side by side, and in repository mode the repository tree between them. At most one of the two
// trees shows a selection.

#include "platform/wintypes.h"

#include <QSplitter>

class CCtrlHWTree;
class CCtrlPropertyEditList;
class CDeviceTreeContainer;

class CWndSplitterHWTree : public QSplitter {
public:
    static constexpr int kMinimumPaneWidth = 50;
    // The first pane's id; pane (0, column) gets kFirstPaneId + column.
    static constexpr UINT kFirstPaneId = 0xE900;

    explicit CWndSplitterHWTree(QWidget* parent = nullptr);
    ~CWndSplitterHWTree() override;

    // Two panes (tree, properties) without a repository, else three (tree, repository, properties),
    // with the widths of the client width.
    void CreatePanes(int clientWidth, CDeviceTreeContainer* devices, CDeviceTreeContainer* repository);

    // Both trees read their containers again, then the property list shows the selection.
    virtual void RebuildTrees(bool erase);
    // The main tree's selected device, enabled; in three-pane mode without one, the repository's
    // selected device, read-only.
    void ShowProperties(bool erase);

    bool HasThreePanes() const { return m_repositoryTree != nullptr; }
    CCtrlHWTree* GetMainTree() const { return m_mainTree; }
    CCtrlHWTree* GetRepositoryTree() const { return m_repositoryTree; }
    CCtrlPropertyEditList* GetPropertyList() const { return m_propertyList; }

protected:
    bool event(QEvent* event) override;

private:
    // A tree took the focus: the other one's selection goes.
    void OnTreeFocused(const QWidget* tree);

    CCtrlHWTree* m_mainTree = nullptr;
    CCtrlHWTree* m_repositoryTree = nullptr;
    CCtrlPropertyEditList* m_propertyList = nullptr;
};
