#pragma once
// Shows a tracking rectangle over a window: a child covering it that paints the tracker on top of the
// window's pixels and lets the mouse through. Hiding it erases the tracker.

#include "platform/dc/DC.h"

#include <QWidget>
#include <functional>

class CTrackerOverlay : public QWidget {
public:
    // Draws the tracker at the rectangle, in the window's coordinates.
    using Painter = std::function<void(CDC&, const RECT&)>;

    CTrackerOverlay(QWidget& window, Painter paint);

    void Show(const RECT& rect);
    const RECT& Rect() const { return m_rect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_paint;
    RECT m_rect{0, 0, 0, 0};
};
