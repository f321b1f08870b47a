#pragma once
// A tree control that takes part in drag and drop between windows: its drop target hands every drag
// event over the tree to the tree's own four drag operations, where subclasses keep their drop policy.
// Drag data travels as QMimeData; effects and key states keep the values of the desktop's interface.

#include "platform/wintypes.h"

#include <QObject>
#include <QPoint>
#include <QTreeWidget>
#include <memory>

class QMimeData;

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD MK_LBUTTON = 0x0001;
constexpr DWORD MK_RBUTTON = 0x0002;
constexpr DWORD MK_SHIFT = 0x0004;
constexpr DWORD MK_CONTROL = 0x0008;

class CCtrlOleTree;

class COleTreeCtrlDropTarget : public QObject {
public:
    COleTreeCtrlDropTarget() = default;

    // Takes the drag events of the tree's item area from now on.
    void Register(CCtrlOleTree& tree);

    // Each hands the event to the window when it is a drop-enabled tree, else answers no effect (for a
    // drop: nothing dropped). Points are in the tree's item-area co-ordinates.
    DWORD OnDragEnter(QWidget* window, const QMimeData& data, DWORD keyState, QPoint point);
    DWORD OnDragOver(QWidget* window, const QMimeData& data, DWORD keyState, QPoint point);
    bool OnDrop(QWidget* window, const QMimeData& data, DWORD effect, QPoint point);
    void OnDragLeave(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CCtrlOleTree : public QTreeWidget {
public:
    explicit CCtrlOleTree(QWidget* parent = nullptr);
    ~CCtrlOleTree() override;

    // Places the tree in the parent with the control id and registers its drop target, made the first
    // time. Answers true.
    bool Create(const QRect& rect, QWidget* parent, UINT id);

    virtual DWORD OnDragEnter(const QMimeData& data, DWORD keyState, QPoint point);
    virtual void OnDragLeave();
    virtual DWORD OnDragOver(const QMimeData& data, DWORD keyState, QPoint point);
    // A tree that takes no drops answers that nothing was dropped, so that a moving source keeps its data.
    virtual bool OnDrop(const QMimeData& data, DWORD effect, QPoint point);

    COleTreeCtrlDropTarget* GetDropTarget() const { return m_dropTarget.get(); }

private:
    std::unique_ptr<COleTreeCtrlDropTarget> m_dropTarget;
};

// The effect a Qt drop action stands for, and back.
DWORD DropEffectOf(Qt::DropAction action);
Qt::DropAction DropActionOf(DWORD effect);
Qt::DropActions DropActionsOf(DWORD effects);
// The key state of the buttons and modifiers.
DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
