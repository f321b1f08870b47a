/*
 * Paints the chart view over the whole widget and passes mouse presses, moves and releases to the
 * handler, if one is set, in widget coordinates with an event code.
 */
#include "foundation/gui/ChartWindow.h"

#include <QMouseEvent>

CLChartWindow::CLChartWindow(CLChartView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
}

void CLChartWindow::paintEvent(QPaintEvent*) {
    CDC dc(static_cast<QPaintDevice&>(*this));
    m_view.DrawClient(*this, dc);
}

void CLChartWindow::Forward(const QMouseEvent& event, int code) {
    if (m_mouse) {
        const QPoint at = event.position().toPoint();
        m_mouse(at.x(), at.y(), code);
    }
}

void CLChartWindow::mousePressEvent(QMouseEvent* event) {
    Forward(*event, kChartMouseDown);
}

void CLChartWindow::mouseMoveEvent(QMouseEvent* event) {
    Forward(*event, kChartMouseMove);
}

void CLChartWindow::mouseReleaseEvent(QMouseEvent* event) {
    Forward(*event, kChartMouseUp);
}
