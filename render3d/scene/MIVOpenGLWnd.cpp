/*
 * Lays an OpenGL widget over a pane's rectangle and sends its mouse and wheel events on to the
 * parent, with positions mapped into the parent's coordinates. Install registers the creator that
 * the pane window factory uses to make these widgets. Press, move and release go through
 * PassToParent, the wheel builds its own kind of event, and a double click ends here.
 */
#include "render3d/scene/MIVOpenGLWnd.h"

#include "render3d/core/MIVPaneWindow.h"
#include "render3d/scene/Renderer.h"
#include "render3d/scene/TopLevelRestorer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

CMIVOpenGLWnd::CMIVOpenGLWnd(QWidget& parent, const RECT& rect, CMIVPane& pane)
    : QOpenGLWidget(&parent), m_pane(pane) {
    setObjectName(QStringLiteral("Ostrel PaneWnd"));
    setFormat(C3DRendererOpenGL::SurfaceFormat());
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pane renders into the framebuffer outside paintGL: a repaint keeps what it drew.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Every move reaches the parent, pressed button or not, as on the parent itself.
    setMouseTracking(true);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
}

void CMIVOpenGLWnd::Install() {
    CMIVPaneWindowFactory::SetCreator(
        [](QWidget& parent, const RECT& rect, CMIVPane& pane) -> std::unique_ptr<QWidget> {
            // Qt gives the top-level window a new native window as the first such window joins it.
            CTopLevelRestorer::Watch(*parent.window());
            return std::make_unique<CMIVOpenGLWnd>(parent, rect, pane);
        });
}

void CMIVOpenGLWnd::PassToParent(QMouseEvent* event) {
    // Accepting comes first: an event left ignored would be propagated by Qt to the parent as
    // well, which would then see it twice.
    event->accept();
    QWidget* parent = parentWidget();
    // In a move event button() is NoButton, so moves made with the middle button held still reach
    // the parent; its press and release do not.
    if (!parent || event->button() == Qt::MiddleButton)
        return;
    const QPointF position = mapToParent(event->position());
    QMouseEvent passed(event->type(), position, mapToGlobal(event->position()), event->button(),
                       event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(parent, &passed);
}

void CMIVOpenGLWnd::mouseMoveEvent(QMouseEvent* event) {
    PassToParent(event);
}

// The focus moves here before the parent hears of the press, so its handler already finds the new
// focus.
void CMIVOpenGLWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    PassToParent(event);
}

void CMIVOpenGLWnd::mouseReleaseEvent(QMouseEvent* event) {
    PassToParent(event);
}

void CMIVOpenGLWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CMIVOpenGLWnd::wheelEvent(QWheelEvent* event) {
    event->accept();
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QWheelEvent passed(mapToParent(event->position()), event->globalPosition(), event->pixelDelta(),
                       event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                       event->inverted());
    QCoreApplication::sendEvent(parent, &passed);
}
