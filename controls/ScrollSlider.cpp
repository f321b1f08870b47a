/*
 * Makes a Qt slider report its movements with Windows scroll codes, as a trackbar does. Actions
 * and thumb releases arrive as Qt signals and leave through Report to the handler. Clicks beside
 * the thumb become page steps and so take the same path. Marks at chosen positions can replace the
 * regular ticks, and paintEvent then draws them over the slider.
 */
#include "controls/ScrollSlider.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/SliderScrollCode.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

QSlider::TickPosition RegularTicks(Qt::Orientation orientation) {
    return orientation == Qt::Vertical ? QSlider::TicksBothSides : QSlider::TicksAbove;
}

} // namespace

CScrollSlider::CScrollSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    // A trackbar counts downwards from its top; Qt's vertical slider counts upwards.
    setInvertedAppearance(orientation == Qt::Vertical);
    // The keys and the wheel have to be turned round together with the appearance, or they would
    // move the thumb the wrong way.
    setInvertedControls(orientation == Qt::Vertical);
    setTickPosition(RegularTicks(orientation));
    // The position after the action is known when the action is reported: the handler may move the
    // thumb on, which the slider then keeps.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction)
            return;
        // A drag is still going on, so no SB_ENDSCROLL follows here; it comes with sliderReleased.
        if (action == QAbstractSlider::SliderMove) {
            Report(SB_THUMBTRACK, sliderPosition());
            return;
        }
        // During this signal value() still holds the old value, so sliderPosition() is what
        // counts. It is read again for the second report, which thus includes a move made by the
        // handler.
        Report(ScrollCodeOfSliderAction(action), sliderPosition());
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
    // One page equals one tick distance. With 0 ticks the page is 1, and Qt picks the tick
    // interval itself.
    setPageStep(ticks > 0 ? ticks : 1);
}

// The limits may come in either order, and halves round up: 0 to 25 gives 2 + 1 = 3, 0 to 24 gives
// 2.
int CScrollSlider::TenthOf(LONG first, LONG second) {
    const LONG span = second > first ? second - first : first - second;
    return int(span / 10 + (span % 10 >= 5 ? 1 : 0));
}

void CScrollSlider::PageByTenths() {
    // A range shorter than 5 has a tenth of 0, with which paging would not move the thumb.
    setPageStep(std::max(1, TenthOf(minimum(), maximum())));
}

void CScrollSlider::SetTicks(std::vector<int> ticks) {
    // An empty list brings the regular ticks back. Order and duplicates do not matter, as each
    // mark is drawn on its own.
    m_ticks = std::move(ticks);
    // The style draws the slider without ticks; paintEvent adds the marks.
    setTickPosition(m_ticks.empty() ? RegularTicks(orientation()) : NoTicks);
    update();
}

void CScrollSlider::mousePressEvent(QMouseEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    // Qt keeps the drag on the thumb, other buttons, combined buttons and a slider with nowhere to
    // go. Any other click moves one page, even where the style would jump to the clicked spot.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton || handle.contains(at) ||
        minimum() == maximum()) {
        QSlider::mousePressEvent(event);
        return;
    }
    const bool vertical = orientation() == Qt::Vertical;
    // With the inverted appearance set in the constructor, a vertical slider is not upside down,
    // so a click below the thumb adds a page.
    const bool beyond = vertical ? at.y() > handle.center().y() : at.x() > handle.center().x();
    // Upside down, the positions grow towards the top or the left.
    triggerAction(beyond != option.upsideDown ? SliderPageStepAdd : SliderPageStepSub);
    event->accept();
}

void CScrollSlider::paintEvent(QPaintEvent* event) {
    QSlider::paintEvent(event);
    if (m_ticks.empty())
        return;
    // The marks go on both sides, where the thumb's centre stands at their positions.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool vertical = orientation() == Qt::Vertical;
    const int length = vertical ? handle.height() : handle.width();
    // The thumb's centre travels the groove's length less one thumb. With a groove of 100 from 0
    // and a thumb of 10, span is 90 and start 5, so tick 5 in a range of 0 to 10 lands at 5 + 45 =
    // 50.
    const int span = (vertical ? groove.height() : groove.width()) - length;
    const int start = (vertical ? groove.top() : groove.left()) + length / 2;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int tick : m_ticks) {
        // The range may change after the ticks were set, so marks outside it are left out here and
        // return if it grows again.
        if (tick < minimum() || tick > maximum())
            continue;
        const int at =
            start + QStyle::sliderPositionFromValue(minimum(), maximum(), tick, span, option.upsideDown);
        if (vertical) {
            painter.drawLine(0, at, 3, at);
            painter.drawLine(width() - 4, at, width() - 1, at);
        } else {
            painter.drawLine(at, 0, at, 3);
            painter.drawLine(at, height() - 4, at, height() - 1);
        }
    }
}

void CScrollSlider::Report(UINT code, int position) const {
    // Without a handler the slider still works and the reports are dropped.
    if (m_handler)
        m_handler(code, position);
}
