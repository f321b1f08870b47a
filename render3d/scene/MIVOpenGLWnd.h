#pragma once
// The window a pane is rendered into through the 3-D renderer. It paints no background of its own and
// hands the mouse to the viewer window beneath, in that window's coordinates, so that the pane reacts
// as if the window were not there; double clicks and the middle button stay with it.

#include "platform/wintypes.h"

#include <QOpenGLWidget>

class CMIVPane;

class CMIVOpenGLWnd : public QOpenGLWidget {
public:
    // A visible child of the parent over the rectangle.
    CMIVOpenGLWnd(QWidget& parent, const RECT& rect, CMIVPane& pane);

    CMIVPane& GetPane() const { return m_pane; }
    // Makes these the windows of every pane.
    static void Install();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void PassToParent(QMouseEvent* event);

    CMIVPane& m_pane;
};
