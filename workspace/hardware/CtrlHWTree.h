#pragma once
// The hardware tree: the program's device tree as a tree control with a state picture per device,
// renamed in place and rearranged by dragging sub-trees (a move, or a copy with Ctrl), also between
// windows. What happened reaches the window around it as TM_UI_HWTreeUpdate. Each item holds its
// device-tree node; node flag 1 keeps the expanded state, 2 shows the device in bold, 4 selects the
// node's item at the next rebuild.

#include "foundation/LPublisher.h"
#include "workspace/hardware/CtrlOleTree.h"

#include <QPixmap>
#include <memory>
#include <vector>

class CDevice;
class CDeviceTree;
class CDeviceTreeContainer;
class CLObTreeNode;
class QTreeWidgetItem;

class CCtrlHWTree : public CCtrlOleTree, public CLPublisher {
public:
    explicit CCtrlHWTree(QWidget* parent = nullptr);
    ~CCtrlHWTree() override;

    // Keeps the container (not owned), whose device tree the control shows.
    bool Create(const QRect& rect, QWidget* parent, UINT id, CDeviceTreeContainer* container);

    // Rebuilds from the container's tree when asked, then repaints.
    virtual void Refresh(bool rebuild, bool erase);
    void Rebuild(CDeviceTree* tree);
    void InsertNode(CLObTreeNode* node, CLObTreeNode* nodeToSelect, QTreeWidgetItem* parent);
    // The selected item shows its device's name, state picture and bold flag again.
    void UpdateSelectedItem(bool erase);
    void Repaint(bool erase);

    // The node or device of the drop-highlighted item, or of the selected one; null without one.
    CLObTreeNode* GetSelectedNode(bool dropHighlight) const;
    CDevice* GetSelectedDevice(bool dropHighlight) const;

    // A read-only tree offers its sub-trees for copying only and takes no drops.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    DWORD OnDragEnter(const QMimeData& data, DWORD keyState, QPoint point) override;
    void OnDragLeave() override;
    DWORD OnDragOver(const QMimeData& data, DWORD keyState, QPoint point) override;
    bool OnDrop(const QMimeData& data, DWORD effect, QPoint point) override;

    // The item under the viewport point that a drag highlights as its target, or null.
    QTreeWidgetItem* GetDropHighlight() const { return m_dropHighlight; }

    static CLObTreeNode* NodeOf(const QTreeWidgetItem* item);

protected:
    // Runs the drag of the data with the allowed effects and answers the effect the drop took: the
    // desktop's drag loop, which tests replace.
    virtual DWORD ExecuteDrag(std::unique_ptr<QMimeData> data, DWORD allowedEffects);

    void startDrag(Qt::DropActions supportedActions) override;
    void focusInEvent(QFocusEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    class LabelEditor;

    void OnItemExpanding(QTreeWidgetItem* item, bool expanded);
    DWORD OnBeginDrag(QTreeWidgetItem* item);
    void OnEndLabelEdit(const QString& text);
    void OnSelChanged();
    void SetDropHighlight(QTreeWidgetItem* item);
    void ShowStateImage(QTreeWidgetItem* item) const;
    DWORD DragEffectAt(const QMimeData& data, DWORD keyState, QPoint point);

    bool m_publishing = true;
    std::vector<QPixmap> m_images;
    CDeviceTreeContainer* m_container = nullptr;
    // The node being dragged out of any hardware tree of the process (one drag runs at a time), so that
    // a second tree of the same container refuses to take a sub-tree into itself as well.
    static inline CLObTreeNode* s_draggedNode = nullptr;
    bool m_readOnly = false;
    QTreeWidgetItem* m_itemToSelect = nullptr;
    // Whether the item to select is that of a node flagged for selection.
    bool m_itemToSelectFlagged = false;
    QTreeWidgetItem* m_dropHighlight = nullptr;
};
