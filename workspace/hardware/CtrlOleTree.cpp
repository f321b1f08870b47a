/*
 * Translates Qt's drag and drop events into effect and key-state values, and the answers back into
 * Qt's terms. Create hooks the drop target onto the tree's viewport as an event filter, and from
 * then on each drag event there goes through eventFilter to the target's matching method, then to
 * the tree's virtual operation of the same name. What the tree answers comes back the same way and
 * is written into the event. The base tree answers no effect and no drop, so a subclass has to
 * override the operations to take anything.
 */
#include "workspace/hardware/CtrlOleTree.h"

#include "foundation/gui/ControlId.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace {

// A null window and a window of another class both come out as null, so callers need only one
// test.
CCtrlOleTree* TreeOf(QWidget* window) {
    return dynamic_cast<CCtrlOleTree*>(window);
}

// The drag event's effect answer: a move event refused with no effect shows the no-drop cursor.
void Answer(QDragMoveEvent& event, DWORD effect) {
    if (effect == DROPEFFECT_NONE) {
        event.ignore();
        return;
    }
    event.setDropAction(DropActionOf(effect));
    event.accept();
}

} // namespace

// Link and every other action count as no effect, so a drop offered only as a link reaches the
// tree with DROPEFFECT_NONE.
DWORD DropEffectOf(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

// Answers a single action, with move tested first: a mask holding both bits, 1 | 2 = 3, becomes
// MoveAction.
Qt::DropAction DropActionOf(DWORD effect) {
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

// Keeps both bits, unlike DropActionOf: 3 becomes CopyAction together with MoveAction, as needed
// for a set of allowed actions.
Qt::DropActions DropActionsOf(DWORD effects) {
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    return actions;
}

// The bits add up: the left button held with Ctrl gives 0x0001 | 0x0008 = 0x0009. Other buttons
// and modifiers leave no trace.
DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    return state;
}

// Qt delivers the drag events of a scrolling view to its viewport, so both the drop switch and the
// filter go there and not on the tree itself. Registering the same tree again does not double the
// filter, since Qt keeps an object only once in the filter list.
void COleTreeCtrlDropTarget::Register(CCtrlOleTree& tree) {
    tree.viewport()->setAcceptDrops(true);
    tree.viewport()->installEventFilter(this);
}

DWORD COleTreeCtrlDropTarget::OnDragEnter(QWidget* window, const QMimeData& data, DWORD keyState,
                                          QPoint point) {
    CCtrlOleTree* tree = TreeOf(window);
    return tree ? tree->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DWORD COleTreeCtrlDropTarget::OnDragOver(QWidget* window, const QMimeData& data, DWORD keyState,
                                         QPoint point) {
    CCtrlOleTree* tree = TreeOf(window);
    return tree ? tree->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

bool COleTreeCtrlDropTarget::OnDrop(QWidget* window, const QMimeData& data, DWORD effect, QPoint point) {
    CCtrlOleTree* tree = TreeOf(window);
    return tree && tree->OnDrop(data, effect, point);
}

void COleTreeCtrlDropTarget::OnDragLeave(QWidget* window) {
    if (CCtrlOleTree* tree = TreeOf(window))
        tree->OnDragLeave();
}

// The filter watches the viewport, so the tree is the watched widget's parent. Answering true ends
// the event here, which keeps QTreeWidget's own drag handling from acting on it as well; other
// events pass through with false.
bool COleTreeCtrlDropTarget::eventFilter(QObject* watched, QEvent* event) {
    auto* viewport = qobject_cast<QWidget*>(watched);
    QWidget* window = viewport ? viewport->parentWidget() : nullptr;
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto& enter = static_cast<QDragEnterEvent&>(*event);
        const DWORD effect =
            OnDragEnter(window, *enter.mimeData(), KeyStateOf(enter.buttons(), enter.modifiers()),
                        enter.position().toPoint());
        // The enter is taken even without an effect, so that the tree keeps hearing of the drag.
        enter.setDropAction(DropActionOf(effect));
        enter.accept();
        return true;
    }
    case QEvent::DragMove: {
        auto& move = static_cast<QDragMoveEvent&>(*event);
        Answer(move, OnDragOver(window, *move.mimeData(), KeyStateOf(move.buttons(), move.modifiers()),
                                move.position().toPoint()));
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(window);
        return true;
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        // The drop carries the action settled during the drag. The tree gets it as an effect, and
        // the same effect goes back to the source when the tree took the data.
        const DWORD effect = DropEffectOf(drop.dropAction());
        if (OnDrop(window, *drop.mimeData(), effect, drop.position().toPoint())) {
            drop.setDropAction(DropActionOf(effect));
            drop.accept();
        } else {
            drop.ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

CCtrlOleTree::CCtrlOleTree(QWidget* parent) : QTreeWidget(parent) {}

CCtrlOleTree::~CCtrlOleTree() {
    // The viewport belongs to the base class and outlives the m_dropTarget member, so the filter
    // is taken off before the target goes.
    if (m_dropTarget)
        viewport()->removeEventFilter(m_dropTarget.get());
}

bool CCtrlOleTree::Create(const QRect& rect, QWidget* parent, UINT id) {
    // Changing the parent hides a widget in Qt, which is why show() comes after it.
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(*this, id);
    if (!m_dropTarget)
        m_dropTarget = std::make_unique<COleTreeCtrlDropTarget>();
    m_dropTarget->Register(*this);
    show();
    return true;
}

DWORD CCtrlOleTree::OnDragEnter(const QMimeData&, DWORD, QPoint) {
    return DROPEFFECT_NONE;
}

void CCtrlOleTree::OnDragLeave() {}

DWORD CCtrlOleTree::OnDragOver(const QMimeData&, DWORD, QPoint) {
    return DROPEFFECT_NONE;
}

bool CCtrlOleTree::OnDrop(const QMimeData&, DWORD, QPoint) {
    return false;
}
