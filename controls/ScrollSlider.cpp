#include "controls/ScrollSlider.h"

#include "controls/exchange/ExchangeNotifications.h"

namespace {

UINT CodeOfAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_THUMBTRACK;
    }
}

} // namespace

CScrollSlider::CScrollSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    // A trackbar counts downwards from its top; Qt's vertical slider counts upwards.
    setInvertedAppearance(orientation == Qt::Vertical);
    setInvertedControls(orientation == Qt::Vertical);
    setTickPosition(orientation == Qt::Vertical ? QSlider::TicksBothSides : QSlider::TicksAbove);
    // The position after the action is known when the action is reported: the handler may move the
    // thumb on, which the slider then keeps.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction)
            return;
        if (action == QAbstractSlider::SliderMove) {
            Report(SB_THUMBTRACK, sliderPosition());
            return;
        }
        Report(CodeOfAction(action), sliderPosition());
        Report(SB_ENDSCROLL, sliderPosition());
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        Report(SB_THUMBPOSITION, sliderPosition());
        Report(SB_ENDSCROLL, sliderPosition());
    });
}

void CScrollSlider::SetTrackbarRange(int minimum, int maximum, int ticks) {
    setRange(minimum, maximum);
    setTickInterval(ticks);
    setPageStep(ticks > 0 ? ticks : 1);
}

void CScrollSlider::Report(UINT code, int position) const {
    if (m_handler)
        m_handler(code, position);
}
