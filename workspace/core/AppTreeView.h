#pragma once
// The application tree of the application manager (groups of image tools, applications and
// quantifications) as a tree in the experiment overview. A click selects the item's application: its
// path goes to "ApplicationTreeSel" and the manager starts it. The tree follows the manager: a new
// browsed sub-tree ("GlobalApplicationTree") rebuilds it, a new selection selects its item.

#include "Applications/core/App_ApplicationManager.h"
#include "foundation/LObserver.h"
#include "workspace/core/TreeControl.h"

#include <vector>

class CAppTreeView : public CTreeControl, public CLObserver {
public:
    // The pictures of the items.
    static constexpr int kClosedFolder = 0, kOpenFolder = 1, kImageTool = 17, kApplication = 18,
                         kQuantification = 19;
    static constexpr UINT kMessageStyle = 0x840;
    static constexpr int kMinimumHeight = 100;

    CAppTreeView();
    ~CAppTreeView() override;

    bool Create(QWidget* parent, const RECT& rect, UINT id);
    // The manager whose tree it shows: it observes the selection and the browsed sub-tree, and builds
    // itself. Nothing without one.
    void Attach(CApp_ApplicationManager* manager);
    void Rebuild();
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    bool IsRebuilding() const { return m_bRebuilding; }
    // The picture index the item shows.
    static int GetImage(const QTreeWidgetItem& item);
    // The node's text in the manager's texts, else its id.
    QString DisplayName(const CString& treeId) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    using SNode = CApp_Application_Tree::SNode;
    void InsertChildren(QTreeWidgetItem* parent, const SNode& node);
    CString Read(uint32_t id) const;
    void SelectFromManager();
    void OnItemClicked();
    static void SetImage(QTreeWidgetItem& item, int image);

    CApp_ApplicationManager* m_manager = nullptr;
    std::vector<const SNode*> m_nodes;
    bool m_bRebuilding = false;
};
