#pragma once
// A document window that tells a size the person gives it by dragging its frame's edge from one the program
// gives it, also while a mouse button is held elsewhere (a region being drawn on a picture).

#include <QMdiSubWindow>

class CSizedByHandSubWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

    // Whether the window is following the person's drag of its frame: only then is a size it takes his.
    bool IsFollowingADragOfItsFrame() const { return m_followingDrag; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_followingDrag = false;
};
