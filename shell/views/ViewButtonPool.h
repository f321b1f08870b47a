#pragma once
// One category of the button pool on the Commands page of the customisation sheet: the category's pool
// buttons in rows, or, for the last category, a sorted list of every command. The operator drags a
// button (or a list entry) out onto a user bar or a viewer's strip: the workspace shows where it would
// land while it moves and takes a copy of the pool button where it is let go.

#include "workspace/core/BaseDlgControl.h"

#include <vector>

class CButtonPool;
class CListBoxAllComands;

class CViewButtonPool : public CBaseDlgControl {
public:
    // The categories 1 to 12 show buttons, 13 the list of all commands; the first's buttons are not
    // dragged.
    static constexpr int kFileCategory = 1, kAllCommandsCategory = 13;
    static constexpr UINT kCommandListId = 23;

    // The top-left corners of buttons of the size classes laid out in rows from (10, 10) in a client
    // area whose right edge is given; a size class other than large or small keeps the side before it.
    static std::vector<POINT> LayOutButtons(const std::vector<int>& sizeClasses, int clientRight);

    void SetCategory(int category) { m_category = category; }
    int GetCategory() const { return m_category; }
    // Makes the view a child of the parent over the rectangle with the category's buttons or the command
    // list; the pool stays the caller's. False when the window cannot be made.
    bool Create(QWidget* parent, const RECT& rect, CButtonPool* pool);
    bool IsDragging() const { return m_bDragging; }
    // Null outside the last category.
    CListBoxAllComands* GetCommandList() const { return m_commandList; }
    // The pool observes nothing.
    void OnUpdate(const std::vector<uint32_t>&) override {}

protected:
    int OnCreate() override;
    void OnDraw(CDC& dc) override;
    bool event(QEvent* event) override;

private:
    void CreateButtons();
    void FillCommandList();
    void OnNotify(UINT commandId, UINT code);
    // Where the drag from the command let go, on the screen.
    POINT DropPoint(UINT commandId);
    void EndDrag();

    CButtonPool* m_pool = nullptr;
    CListBoxAllComands* m_commandList = nullptr;
    int m_category = 0;
    int m_draggedKind = 1;
    bool m_bDragging = false;
};
