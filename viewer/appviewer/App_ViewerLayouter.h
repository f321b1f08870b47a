#pragma once
// The common base of what an application viewer window shows: one slice, a gallery, a graph, a table
// or a web page. Each kind keeps its state in named parameters of its own subject, connected to those
// of its application; the base holds the host window, the rectangle it fills, the child layouters it
// forwards drawing, clicks and the redraw timer to, two decorators, the background colour and its own
// "ProgressValue" (a nested list through which long computations publish their progress).

#include "foundation/LObserverWithSubject.h"
#include "platform/wintypes.h"

#include <vector>

class CApp_ViewerDecorator;
class CApp_ViewerInteractor;
class CApp_ViewerWnd;
class CDC;

class CApp_ViewerLayouter : public CLObserverWithSubject {
public:
    CApp_ViewerLayouter();
    ~CApp_ViewerLayouter() override;

    virtual CApp_ViewerWnd* GetWindow() const { return m_window; }
    virtual void Attach(CApp_ViewerWnd* window, const RECT& rect);
    // Detaches and deletes the children.
    virtual void Detach();
    virtual void Draw(CDC& dc);
    virtual void SetRect(const RECT& rect) { m_rect = rect; }
    virtual void Scroll(bool /*vertical*/, UINT /*code*/) {}
    virtual void DrawPending();
    // Event 1: left button down.
    virtual void OnMouse(int event, UINT flags, int32_t x, int32_t y);
    virtual void SetDecorators(CApp_ViewerDecorator* first, CApp_ViewerDecorator* second);
    virtual CApp_ViewerInteractor* GetInteractorAt(POINT /*point*/) { return nullptr; }
    virtual CApp_ViewerInteractor* GetInteractor() { return nullptr; }
    virtual int32_t GetPreferredExtent() { return 0; }

    // A child already there stays once.
    void AddChild(CApp_ViewerLayouter* child);
    // Only a child of this layouter is removed, and with the flag detached and deleted.
    void RemoveChild(CApp_ViewerLayouter* child, bool deleteChild);
    // Connects the parent's parameter of that id (unless 0) to the own "ProgressValue".
    void SetProgressId(uint32_t parentId);
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }

    const RECT& GetRect() const { return m_rect; }
    COLORREF GetBackgroundColor() const { return m_background; }
    uint32_t GetProgressParamId() const { return m_progressId; }
    uint32_t GetParentProgressId() const { return m_parentProgressId; }
    CApp_ViewerDecorator* GetFirstDecorator() const { return m_firstDecorator; }
    CApp_ViewerDecorator* GetSecondDecorator() const { return m_secondDecorator; }
    const std::vector<CApp_ViewerLayouter*>& GetChildren() const { return m_children; }

protected:
    // The own values taken over from the parent, then the own cycle run.
    void TransferAll();
    // The children that pass the validity test and, with a window, are attached to this one.
    std::vector<CApp_ViewerLayouter*> ValidChildren(bool sameWindow) const;

    CApp_ViewerWnd* m_window = nullptr;

private:
    uint32_t m_progressId = 0;
    uint32_t m_parentProgressId = 0;
    RECT m_rect{0, 0, 0, 0};
    CApp_ViewerDecorator* m_firstDecorator = nullptr;
    CApp_ViewerDecorator* m_secondDecorator = nullptr;
    COLORREF m_background;
    std::vector<CApp_ViewerLayouter*> m_children;
};
