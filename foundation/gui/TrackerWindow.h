#pragma once
// A window that shows an image with one rectangle tracker over it and hands the tracker its mouse:
// a press on the tracker drags the handle under it (elsewhere it starts a rubber band when asked),
// Escape cancels. The drag's inverting feedback is drawn on the shown image itself.

#include "foundation/gui/RectTracker.h"

#include <QImage>
#include <QWidget>
#include <functional>

class CTrackerWindow : public QWidget {
public:
    // Told when a drag ends: whether the tracker's rectangle changed (false for a cancelled drag). It
    // runs inside the mouse or key event and must not throw.
    using TrackEndHandler = std::function<void(bool changed)>;

    explicit CTrackerWindow(QWidget* parent = nullptr);

    // The tracker stays the caller's; null removes it.
    void SetTracker(CRectTracker* tracker);
    void SetRubberBand(bool rubberBand) { m_rubberBand = rubberBand; }
    void SetTrackEndHandler(TrackEndHandler handler) { m_onTrackEnd = std::move(handler); }
    void SetImage(const QImage& image);
    // What the window shows under the tracker, feedback included.
    const QImage& Image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowCursorFor(POINT point);
    void Finish(bool changed);

    QImage m_image;
    CRectTracker* m_tracker = nullptr;
    bool m_rubberBand = false;
    TrackEndHandler m_onTrackEnd;
};
