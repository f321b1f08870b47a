/*
 * Converts between device intensity values, the percent shown for them and trackbar positions,
 * which run opposite to the device values. ShowValue sends one value through PercentText and
 * PositionOf, so label and trackbar agree.
 */
#include "panels/ips/AOTFSlider.h"

#include "automation/hardware/ModelAotf.h"
#include "controls/ScrollSlider.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

CAOTFSlider::~CAOTFSlider() {
    // A QPointer reads null once Qt has destroyed its widget, so these deletes do nothing if a
    // parent went first.
    delete m_trackbar.data();
    delete m_valueLabel.data();
    delete m_lineLabel.data();
}

// Mirrors the value in the device range: with 0 to 1000, value 300 gives position 700, and ValueAt
// turns 700 back into 300.
int CAOTFSlider::PositionOf(const CModelAotf& model, LONG value) {
    return int(model.GetIntensityDevMax() - value + model.GetIntensityDevMin());
}

LONG CAOTFSlider::ValueAt(const CModelAotf& model, int position) {
    return model.GetIntensityDevMax() + model.GetIntensityDevMin() - position;
}

CString CAOTFSlider::PercentText(CModelAotf& model, LONG value) {
    CString text;
    text.Format(L"%.0f%%", model.DevToPhysicalIntensity(value));
    return text;
}

LONG CAOTFSlider::PagedValue(CModelAotf& model, LONG value, bool up) {
    constexpr double kPage = 10.0;
    const double shown = std::round(model.DevToPhysicalIntensity(value));
    // A value already on a multiple of ten still moves: 43 goes to 50 or 40, and 40 goes to 50 or
    // 30.
    const double next = up ? (std::floor(shown / kPage) + 1) * kPage : (std::ceil(shown / kPage) - 1) * kPage;
    const double lowest = model.GetIntensityMin(), highest = model.GetIntensityMax();
    const LONG paged =
        model.PhysicalToDevIntensity(std::clamp(next, std::min(lowest, highest), std::max(lowest, highest)));
    const LONG first = model.GetIntensityDevMin(), last = model.GetIntensityDevMax();
    // std::clamp needs ordered bounds, hence the min and max for a range that may run downwards.
    return std::clamp(paged, std::min(first, last), std::max(first, last));
}

void CAOTFSlider::ShowValue(CModelAotf& model, LONG value) {
    if (m_valueLabel)
        m_valueLabel->setText(QString::fromStdWString(PercentText(model, value).Str()));
    if (m_trackbar)
        m_trackbar->setValue(PositionOf(model, value));
}
