/*
 * Show() stores the rectangle and stretches the overlay over the parent's whole client area, so
 * the painter can use window coordinates untranslated in each later paint event.
 */
#include "foundation/gui/TrackerOverlay.h"

CTrackerOverlay::CTrackerOverlay(QWidget& window, Painter paint)
    : QWidget(&window), m_paint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void CTrackerOverlay::Show(const RECT& rect) {
    m_rect = rect;
    setGeometry(QRect(QPoint(0, 0), parentWidget()->size()));
    raise();
    show();
    update();
}

void CTrackerOverlay::paintEvent(QPaintEvent*) {
    CDC dc(static_cast<QPaintDevice&>(*this));
    m_paint(dc, m_rect);
}
