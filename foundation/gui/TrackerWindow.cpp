/*
 * Turns Qt mouse and key events into calls on the attached tracker: a left press begins a drag,
 * moves feed it, and release or Escape ends it through Finish(). During a drag the tracker draws
 * into m_image through a short-lived CDC, and the requested repaint shows that image with the
 * tracker on top.
 */
#include "foundation/gui/TrackerWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

POINT PointOf(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    return POINT{at.x(), at.y()};
}

Qt::CursorShape CursorOfHit(int hit) {
    switch (hit) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight:
        return Qt::SizeFDiagCursor;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft:
        return Qt::SizeBDiagCursor;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom:
        return Qt::SizeVerCursor;
    case CRectTracker::hitLeft:
    case CRectTracker::hitRight:
        return Qt::SizeHorCursor;
    case CRectTracker::hitMiddle:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

CTrackerWindow::CTrackerWindow(QWidget* parent) : QWidget(parent) {
    // Without mouse tracking Qt reports moves only while a button is down, and the cursor could
    // not change on hovering over a handle.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void CTrackerWindow::SetTracker(CRectTracker* tracker) {
    // A running drag has its feedback in m_image, so the old tracker cancels it while the pointer
    // is still known. The end handler is not told on this path.
    if (m_tracker && m_tracker->IsTracking()) {
        CDC dc(m_image);
        m_tracker->CancelTrack(dc);
    }
    m_tracker = tracker;
    update();
}

void CTrackerWindow::SetImage(const QImage& image) {
    // QPainter cannot draw on indexed images, so every image is converted to a format that can
    // take the feedback.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    update();
}

void CTrackerWindow::paintEvent(QPaintEvent*) {
    CDC dc(static_cast<QPaintDevice&>(*this));
    dc.Painter().drawImage(QPoint(0, 0), m_image);
    if (m_tracker)
        m_tracker->Draw(dc);
}

void CTrackerWindow::ShowCursorFor(POINT point) {
    setCursor(CursorOfHit(m_tracker ? m_tracker->HitTest(point) : CRectTracker::hitNothing));
}

void CTrackerWindow::mousePressEvent(QMouseEvent* event) {
    if (!m_tracker || event->button() != Qt::LeftButton || m_tracker->IsTracking())
        return;
    const POINT point = PointOf(*event);
    if (!m_tracker->BeginTrack(point) && m_rubberBand)
        m_tracker->BeginRubberBand(point);
}

void CTrackerWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_tracker)
        return;
    const POINT point = PointOf(*event);
    if (!m_tracker->IsTracking()) {
        ShowCursorFor(point);
        return;
    }
    {
        CDC dc(m_image);
        m_tracker->TrackTo(dc, point);
    }
    update();
}

void CTrackerWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_tracker || event->button() != Qt::LeftButton || !m_tracker->IsTracking())
        return;
    bool changed = false;
    {
        // The inner block destroys the dc before Finish() runs the handler, which may read or
        // replace the image.
        CDC dc(m_image);
        changed = m_tracker->EndTrack(dc, PointOf(*event));
    }
    Finish(changed);
}

void CTrackerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || !m_tracker || !m_tracker->IsTracking()) {
        QWidget::keyPressEvent(event);
        return;
    }
    {
        CDC dc(m_image);
        m_tracker->CancelTrack(dc);
    }
    Finish(false);
}

void CTrackerWindow::Finish(bool changed) {
    update();
    if (m_onTrackEnd)
        m_onTrackEnd(changed);
}
