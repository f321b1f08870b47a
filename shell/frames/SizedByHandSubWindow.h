#pragma once
// A document window that tells a size or place the person gives it by dragging its frame's edge or its
// title from one the program gives it, also while a mouse button is held elsewhere (a region being drawn
// on a picture).

#include <QMdiSubWindow>

class CSizedByHandSubWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

    // Whether the window is following the person's drag of its frame: only then is a size it takes his.
    bool IsFollowingADragOfItsFrame() const { return m_followingDrag; }
    // Whether the person has moved the window since it was made.
    bool WasMovedByThePerson() const { return m_movedByPerson; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    bool m_followingDrag = false;
    bool m_movedByPerson = false;
};
