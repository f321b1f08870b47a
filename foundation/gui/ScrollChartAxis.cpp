/*
 * Translates between a chart's view window and a bar that counts in hundredths of the full range.
 * Setup reads the ranges and plot width and sets the page and position; OnScroll goes the other
 * way and leaves its result in m_newViewMin and m_newViewMax, without touching the current view.
 */
#include "foundation/gui/ScrollChartAxis.h"

#include <algorithm>

CScrollChartAxis::CScrollChartAxis(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setRange(0, kRange);
    // The bar's own actions go through OnScroll, which sets the position the bar then shows.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        switch (action) {
        case SliderSingleStepSub:
            OnScroll(SB_LINELEFT, 0);
            break;
        case SliderSingleStepAdd:
            OnScroll(SB_LINERIGHT, 0);
            break;
        case SliderPageStepSub:
            OnScroll(SB_PAGELEFT, 0);
            break;
        case SliderPageStepAdd:
            OnScroll(SB_PAGERIGHT, 0);
            break;
        case SliderMove:
            OnScroll(SB_THUMBTRACK, sliderPosition());
            break;
        default:
            break;
        }
    });
}

void CScrollChartAxis::Setup() {
    const double plotWidth = m_plotRect.right - m_plotRect.left;
    const double fullRange = m_fullMax - m_fullMin;
    const double viewRange = m_viewMax - m_viewMin;
    // Either zero range would end in a division by zero below; the bar then keeps its earlier
    // state.
    if (fullRange == 0 || viewRange == 0)
        return;
    // With a full range of 0 to 1000, a view of 200 to 450 and a plot 500 pixels wide, the virtual
    // width is 2000, the page 25, the position 20 and the last position 75.
    m_virtualWidth = fullRange / viewRange * plotWidth;
    const double exact = (m_viewMin - m_fullMin) * kRange / fullRange;
    m_page = m_virtualWidth > 0 ? int(plotWidth / m_virtualWidth * kRange) : kRange;
    m_position = int(exact);
    setRange(0, std::max(0, kRange - m_page));
    setPageStep(m_page);
    setSliderPosition(m_position);
    m_position = int(0.5 + exact);
    m_initialised = true;
}

void CScrollChartAxis::OnScroll(int code, int thumbPosition) {
    const int last = std::max(0, kRange - m_page);
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
        // Line and page steps alike move by one hundredth of the full range.
        m_position = std::clamp(m_position - 1, 0, last);
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        m_position = std::clamp(m_position + 1, 0, last);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        m_position = thumbPosition;
        break;
    default:
        return;
    }
    // The factor 0.01 is one over kRange and must change with it. Position 30 in a range of 0 to
    // 1000 starts the view at 300, and the view keeps its width.
    m_newViewMin = m_position * 0.01 * (m_fullMax - m_fullMin) + m_fullMin;
    m_newViewMax = m_newViewMin + (m_viewMax - m_viewMin);
    setSliderPosition(m_position);
}

bool CScrollChartAxis::IsAtMinimum() const {
    return m_position <= 0;
}

bool CScrollChartAxis::IsAtMaximum() const {
    // The thumb covers a page, so the last position it can take is the range less the page.
    return m_position >= kRange - m_page;
}
