/*
 * Shows the device tree as Qt items and turns user actions into changes of the devices or
 * published updates. Each item carries the pointer of its node, and the node leads to the device;
 * Rebuild makes all items anew from the container's tree. Renaming, selecting and dropping publish
 * TM_UI_HWTreeUpdate messages. A drag runs from OnBeginDrag through ExecuteDrag; a drop on a tree
 * of this class runs OnDrop inside that call, and the source is removed only afterwards.
 */
#include "workspace/hardware/CtrlHWTree.h"

#include "devices/framework/DeviceContainer.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"
#include "platform/com/Bstr.h"
#include "workspace/hardware/HWTreeDragData.h"
#include "workspace/hardware/HWTreeUpdate.h"
#include "workspace/hardware/ListPictures.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr int kNodeRole = Qt::UserRole;

CDevice* DeviceOf(const QTreeWidgetItem* item) {
    return CDeviceTree::GetDevice(CCtrlHWTree::NodeOf(item));
}

QString NameOf(const CDevice& device) {
    return QString::fromStdWString(device.GetName().Str());
}

// Changes a copy of the item's font, so its other attributes are kept.
void SetBold(QTreeWidgetItem& item, bool bold) {
    QFont font = item.font(0);
    font.setBold(bold);
    item.setFont(0, font);
}

} // namespace

// Hands the edited label to the tree instead of writing it into the item: the item shows the device's
// new name when the window redraws it.
class CCtrlHWTree::LabelEditor : public QStyledItemDelegate {
public:
    explicit LabelEditor(CCtrlHWTree& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            m_tree.OnEndLabelEdit(edit->text());
    }

private:
    CCtrlHWTree& m_tree;
};

CCtrlHWTree::CCtrlHWTree(QWidget* parent) : CCtrlOleTree(parent) {
    // Buttons, lines, lines at the root, the selection shown always.
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setIconSize(QSize(16, 16));
    // The view does not take ownership of a delegate; it goes with the tree because the tree is
    // its parent.
    setItemDelegate(new LabelEditor(*this));
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanding(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnItemExpanding(item, false); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
}

CCtrlHWTree::~CCtrlHWTree() = default;

// Loads the pictures only if the window was created. Filling the tree is left to Refresh with
// rebuild set.
bool CCtrlHWTree::Create(const QRect& rect, QWidget* parent, UINT id, CDeviceTreeContainer* container) {
    m_container = container;
    const bool created = CCtrlOleTree::Create(rect, parent, id);
    if (created)
        m_images = HardwareTreePictures();
    return created;
}

// The pointer was stored as an integer by InsertNode, so an item must not outlive its node: after
// a structural change the tree has to be rebuilt before its items are used.
CLObTreeNode* CCtrlHWTree::NodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<CLObTreeNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

void CCtrlHWTree::Refresh(bool rebuild, bool erase) {
    if (rebuild && m_container)
        Rebuild(m_container->GetTree());
    Repaint(erase);
}

void CCtrlHWTree::Rebuild(CDeviceTree* tree) {
    // Read before clear() destroys the items. The node may already have left the tree, so
    // InsertNode just compares this pointer and never follows it.
    CLObTreeNode* remembered = GetSelectedNode(false);
    m_itemToSelect = nullptr;
    m_itemToSelectFlagged = false;
    // clear() and the inserts can change the current item; OnSelChanged stays silent while this is
    // off.
    m_publishing = false;
    // Points to an item that clear() deletes.
    m_dropHighlight = nullptr;
    clear();
    if (tree)
        InsertNode(tree->GetRoot(), remembered, nullptr);
    // Selected before publishing resumes: a rebuild announces no selection change.
    setCurrentItem(m_itemToSelect);
    if (m_itemToSelect)
        scrollToItem(m_itemToSelect, QAbstractItemView::PositionAtTop);
    m_publishing = true;
}

// Adds the node and then its sub-tree, depth first. The flags are handled after the children,
// which decides both the selection and what an expansion finds.
void CCtrlHWTree::InsertNode(CLObTreeNode* node, CLObTreeNode* nodeToSelect, QTreeWidgetItem* parent) {
    if (!node)
        return;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    if (const CDevice* device = CDeviceTree::GetDevice(node))
        item->setText(0, NameOf(*device));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    if (!m_images.empty())
        item->setIcon(0, m_images.front());
    for (CLObTreeNode* child = node->GetFirstChildPosition(); child; node->GetNextSibling(child))
        InsertNode(child, nodeToSelect, item);
    const LONG flags = node->GetData();
    if (flags & kNodeActivated)
        SetBold(*item, true);
    // Expanding signals OnItemExpanding, which sets the pictures of this item and its children, so
    // the children must already exist.
    if (flags & kNodeExpanded)
        item->setExpanded(true);
    // Children come first, so the deepest flagged node wins, and a flagged node over the old selection.
    if (flags & kNodeInserted) {
        // Cleared on each flagged node, chosen or not, so that the next rebuild does not select it
        // again. If a parent and its child are both flagged, the child is reached first and
        // selected, and the parent merely loses its flag.
        node->SetData(flags & ~kNodeInserted);
        if (!m_itemToSelectFlagged) {
            m_itemToSelect = item;
            m_itemToSelectFlagged = true;
        }
    }
    // Provisional: a flagged node met later still replaces it, since that test looks at
    // m_itemToSelectFlagged alone.
    if (node == nodeToSelect && !m_itemToSelect)
        m_itemToSelect = item;
}

// Brings the name, picture and bold state of the current item up to date without a rebuild, so the
// other items keep their state.
void CCtrlHWTree::UpdateSelectedItem(bool erase) {
    QTreeWidgetItem* item = currentItem();
    if (const CDevice* device = DeviceOf(item)) {
        item->setText(0, NameOf(*device));
        ShowStateImage(item);
        SetBold(*item, (NodeOf(item)->GetData() & kNodeActivated) != 0);
    }
    Repaint(erase);
}

void CCtrlHWTree::Repaint(bool) {
    viewport()->update();
}

CLObTreeNode* CCtrlHWTree::GetSelectedNode(bool dropHighlight) const {
    return NodeOf(dropHighlight ? m_dropHighlight : currentItem());
}

CDevice* CCtrlHWTree::GetSelectedDevice(bool dropHighlight) const {
    return CDeviceTree::GetDevice(GetSelectedNode(dropHighlight));
}

void CCtrlHWTree::ShowStateImage(QTreeWidgetItem* item) const {
    const CDevice* device = DeviceOf(item);
    if (!device)
        return;
    const LONG index = device->GetStateImage();
    // An index outside the loaded pictures leaves the icon as it is.
    if (index >= 0 && size_t(index) < m_images.size())
        item->setIcon(0, m_images[size_t(index)]);
}

// Serves expanding and collapsing alike, and also runs during Rebuild when InsertNode expands an
// item.
void CCtrlHWTree::OnItemExpanding(QTreeWidgetItem* item, bool expanded) {
    const platform::WaitCursor wait;
    if (m_container && m_container->GetTree())
        m_container->GetTree()->SetExpanded(DeviceOf(item), expanded);
    ShowStateImage(item);
    for (int i = 0; i < item->childCount(); ++i)
        ShowStateImage(item->child(i));
}

void CCtrlHWTree::OnEndLabelEdit(const QString& text) {
    CDevice* device = GetSelectedDevice(false);
    // A null text ends here, whereas an empty but non-null one is passed on to put_Name.
    if (!device || text.isNull())
        return;
    BSTR name = platform::AllocBstr(text.toStdWString());
    const HRESULT result = device->put_Name(name);
    // Freed before the result is tested, so the failing path releases it too.
    SysFreeString(name);
    // The item needs no restoring, because LabelEditor never wrote the new text into it.
    if (FAILED(result))
        return;
    TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kSelectedItemChanged);
    TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kShowProperties);
}

void CCtrlHWTree::OnSelChanged() {
    if (!m_publishing)
        return;
    TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kSelectionChanging);
    TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kShowProperties);
}

void CCtrlHWTree::focusInEvent(QFocusEvent* event) {
    CCtrlOleTree::focusInEvent(event);
    // The window around ends an edit in its property list.
    SendMessage(parentWidget(), WM_KILLFOCUS, PointerParam(this), 0);
}

void CCtrlHWTree::startDrag(Qt::DropActions) {
    OnBeginDrag(currentItem());
}

DWORD CCtrlHWTree::ExecuteDrag(std::unique_ptr<QMimeData> data, DWORD allowedEffects) {
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence release(). The exec() call then returns only when
    // the drag has ended.
    drag->setMimeData(data.release());
    return DropEffectOf(drag->exec(DropActionsOf(allowedEffects), Qt::MoveAction));
}

// Runs the whole drag and returns its effect. The sub-tree is serialized first, so the drop works
// on a copy while the original stays in place; an empty copy starts no drag.
DWORD CCtrlHWTree::OnBeginDrag(QTreeWidgetItem* item) {
    CLObTreeNode* node = NodeOf(item);
    CDevice* device = CDeviceTree::GetDevice(node);
    if (!device || !m_container)
        return DROPEFFECT_NONE;
    const std::vector<BYTE> subTree = m_container->CopySubTreeToData(device);
    if (subTree.empty())
        return DROPEFFECT_NONE;
    // Set for the duration of ExecuteDrag, so that OnDrop can recognise a move into the dragged
    // sub-tree; reset once the drag is over.
    s_draggedNode = node;
    const DWORD effect = ExecuteDrag(hwtree_drag::Make(subTree),
                                     m_readOnly ? DROPEFFECT_COPY : DROPEFFECT_COPY | DROPEFFECT_MOVE);
    const platform::WaitCursor wait;
    // The drop has inserted the copy; only now does the sub-tree leave its old place.
    if (effect == DROPEFFECT_MOVE) {
        m_container->RemoveDevice(device);
        Refresh(true, true);
    }
    // After a move, Refresh has already cleared the highlight, so this selects the target of a
    // copy if no rebuild has come between.
    if (effect != DROPEFFECT_NONE && m_dropHighlight)
        setCurrentItem(m_dropHighlight);
    SetDropHighlight(nullptr);
    s_draggedNode = nullptr;
    return effect;
}

void CCtrlHWTree::SetDropHighlight(QTreeWidgetItem* item) {
    // Drag-over calls repeat for the same item as the mouse moves; this spares a repaint each
    // time.
    if (item == m_dropHighlight)
        return;
    m_dropHighlight = item;
    viewport()->update();
}

DWORD CCtrlHWTree::DragEffectAt(const QMimeData& data, DWORD keyState, QPoint point) {
    QTreeWidgetItem* item = itemAt(point);
    if (!item)
        return CCtrlOleTree::OnDragOver(data, keyState, point);
    SetDropHighlight(item);
    // A refused drop still highlights the item under the mouse; only the effect tells the user
    // that nothing will be taken.
    if (m_readOnly || !hwtree_drag::IsFromThisProcess(data))
        return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD CCtrlHWTree::OnDragEnter(const QMimeData& data, DWORD keyState, QPoint point) {
    return DragEffectAt(data, keyState, point);
}

DWORD CCtrlHWTree::OnDragOver(const QMimeData& data, DWORD keyState, QPoint point) {
    return DragEffectAt(data, keyState, point);
}

void CCtrlHWTree::OnDragLeave() {
    SetDropHighlight(nullptr);
}

bool CCtrlHWTree::OnDrop(const QMimeData& data, DWORD effect, QPoint) {
    const platform::WaitCursor wait;
    // The target is the highlighted item, not the one at the drop point, so DragEffectAt must have
    // run before.
    CLObTreeNode* target = GetSelectedNode(true);
    CDevice* targetDevice = CDeviceTree::GetDevice(target);
    if (m_readOnly || !targetDevice || !m_container)
        return false;
    // A move below the dragged node would put the copy inside the sub-tree that OnBeginDrag then
    // removes. A copy has no such removal and passes.
    if (effect == DROPEFFECT_MOVE && s_draggedNode && target->HasAncestor(s_draggedNode)) {
        CLMessageManager::GetInstance()
            ->AddWarning(E_HWUI_CANTMOVEONITSELF, L"HardwareUI\\ctrlhwtree", 370)
            ->Show(nullptr, 0);
        return false;
    }
    if (effect != DROPEFFECT_MOVE && effect != DROPEFFECT_COPY)
        return false;
    bool inserted = false;
    try {
        // Only inserts. For a move, the old sub-tree is removed by OnBeginDrag when the effect
        // comes back.
        inserted = m_container->PasteSubTreeFromData(targetDevice, hwtree_drag::Take(data));
    } catch (const CLErrorPtr& error) {
        error->Show(nullptr, 0);
        return false;
    }
    if (!inserted)
        return false;
    // Done before publishing, so listeners that rebuild the tree find the target already expanded.
    m_container->GetTree()->SetExpanded(targetDevice, true);
    TM_UI_HWTreeUpdate::Publish(TM_UI_HWTreeUpdate::kStructureChanged);
    return true;
}

void CCtrlHWTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    if (!m_dropHighlight || itemFromIndex(index) != m_dropHighlight) {
        CCtrlOleTree::drawRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem highlighted = option;
    // Draws the drop target as if selected by changing a copy of the style option; the real
    // selection is not touched, so no change is published.
    highlighted.state |= QStyle::State_Selected;
    CCtrlOleTree::drawRow(painter, highlighted, index);
}
