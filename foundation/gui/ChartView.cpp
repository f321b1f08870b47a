/*
 * Paints a chart's objects, straight into a context or by way of the off-screen buffer, and works
 * out the data range they cover. DrawClient hands the widget's rectangle to DrawInRect, which has
 * Paint fill the buffer and then copies it over. One flag shared by all views keeps Paint from
 * nesting.
 */
#include "foundation/gui/ChartView.h"

#include <cmath>

namespace {
bool g_painting = false;
}

bool CLChartView::IsPainting() {
    return g_painting;
}

bool CLChartView::AddObject(CLGrObject* object, QWidget* window) {
    if (!object)
        return false;
    m_owner = window;
    object->SetTransform(m_viewTransform);
    return m_objects.AddObject(object, window);
}

void CLChartView::Paint(CDC& dc) {
    dc.SaveDC();
    if (g_painting) {
        Update();
    } else {
        g_painting = true;
        m_objects.Paint(dc);
        g_painting = false;
    }
    dc.RestoreDC(-1);
}

bool CLChartView::DrawInRect(const RECT& rect, CDC& dc) {
    if (!dc.RectVisible(rect))
        return false;
    const RECT r = NormalizedRect(rect);
    CDC* memory = m_buffer.GetDC(dc, r.right - r.left, r.bottom - r.top, m_background);
    // An empty rectangle gets no buffer, so nothing is drawn and the answer is false.
    if (!memory)
        return false;
    Paint(*memory);
    m_buffer.Flush(dc, r, true);
    return true;
}

bool CLChartView::DrawClient(QWidget& window, CDC& dc) {
    const QRect client = window.rect();
    return DrawInRect(
        RECT{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()},
        dc);
}

void CLChartView::GetDataRange(double& xMin, double& xMax, double& yMin, double& yMax,
                               const CLScaleTransform* transform) const {
    const CLScaleTransform* t = transform ? transform : m_viewTransform;
    // With no object on this transform the range comes from its limits, each drawn in by half its
    // size: 10 and 100 give 15 and 50. Without a transform the outputs keep the caller's values.
    if (!m_objects.IsScaledBy(t)) {
        if (!t)
            return;
        xMin = t->m_xMin + std::fabs(t->m_xMin / 2);
        xMax = t->m_xMax - std::fabs(t->m_xMax / 2);
        yMin = t->m_yMin + std::fabs(t->m_yMin / 2);
        yMax = t->m_yMax - std::fabs(t->m_yMax / 2);
        return;
    }
    xMin = m_objects.GetMinX(t);
    xMax = m_objects.GetMaxX(t);
    yMin = m_objects.GetMinY(t);
    yMax = m_objects.GetMaxY(t);
    if (yMin == yMax)
        yMax *= 1.001;
    if (xMin == xMax)
        xMax *= 1.001;
    // The logarithm needs a positive span. For 12.3 to 87.6 the step is 1 and the range becomes 11
    // to 88.
    if (yMax > yMin) {
        const double step = std::pow(10.0, std::trunc(std::log10(yMax - yMin) + 0.5) - 2);
        yMin = (std::trunc(yMin / step) - 1) * step;
        yMax = (std::trunc(yMax / step) + 1) * step;
    }
}
