#pragma once
// The splitter control of the layout manager: a thin bar between two panes of a layout map. The user
// drags it; a tracking rectangle follows the mouse within the limits that the panes' minimum and
// maximum sizes allow, and on release the bar sends WM_WINMGR (code SIZEBAR_MOVED, with the distance)
// to its parent so that the layout manager can move the splitter. Escape or losing the focus cancels.

#include "foundation/gui/TrackerOverlay.h"
#include "foundation/gui/WinMgr.h"
#include "platform/dc/DC.h"

#include <QPointer>
#include <QWidget>

class CSizerBar : public QWidget {
public:
    CSizerBar();
    ~CSizerBar() override;

    // Places the bar in the parent with its control id; the layout map stays the caller's. A bar made
    // with new belongs to the parent from here on, as any child widget.
    bool Create(QWidget& parent, CWinMgr& winMgr, UINT id, const RECT& rect);

    // Wider than high: the bar moves up and down; otherwise left and right. Known once asked with a
    // window present.
    bool IsHorizontal();
    bool IsDragging() const { return m_dragging; }
    // Ends a drag without telling the parent.
    void CancelDrag();

    // Draws the tracking rectangle (parent coordinates); drawing it twice removes it.
    virtual void DrawTracker(CDC& dc, const RECT& rect);

protected:
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    POINT RestrictToAxis(POINT point);
    POINT Clamp(POINT point) const;
    void ComputeLimit(POINT mouse);
    void ShowTracker();
    void EndDrag();

    CWinMgr* m_winMgr = nullptr;
    int m_orientation = -1;
    bool m_dragging = false;
    RECT m_trackRect{0, 0, 0, 0}; // screen coordinates
    POINT m_startPoint{0, 0};
    POINT m_lastPoint{0, 0};
    RECT m_limit{0, 0, 0, 0}; // bar client coordinates, for the mouse point
    QPointer<QWidget> m_previousFocus;
    QPointer<CTrackerOverlay> m_overlay; // a child of the parent
};
