/*
 * Turns a value range into label units, names that unit and lays a 2D axis over the range. The
 * constructor fixes the decade and the range once, and the other members only read them, so
 * curves, grid and labels agree. A range that is not finite or runs backwards keeps the defaults:
 * 0 to 1, decade 0.
 */
#include "automation/windows/ChartValueScale.h"

#include "foundation/gui/Axis2D.h"
#include "platform/classlib/Format.h"

#include <algorithm>
#include <cmath>

namespace {

double PowerOfTen(int32_t exponent) {
    return std::pow(10.0, exponent);
}

} // namespace

CChartValueScale::CChartValueScale(const CQuantity& minimum, const CQuantity& maximum)
    : m_unit(maximum.GetUnit()), m_plain(maximum.GetUnit().IsDimensionless()) {
    const double low = minimum.GetValue();
    const double high = maximum.GetValue();
    if (!std::isfinite(low) || !std::isfinite(high) || high < low)
        return;
    const CQuantity magnitude(std::max(std::fabs(low), std::fabs(high)), m_unit);
    m_decade = m_plain || magnitude.IsPrefixable() ? magnitude.GetDecade() : 0;
    const double scale = PowerOfTen(-m_decade);
    m_low = low * scale;
    // The headroom is a share of the span, not of the maximum: 0 to 0.05 at decade -3 gives 0 to
    // 50, then 51.
    m_high = high * scale + kHeadroom * (high - low) * scale;
    // Equal ends would make ApplyTo divide by zero, so a constant 5 at decade 0 gets 5 to 6.
    if (!(m_high > m_low))
        m_high = m_low + 1;
}

double CChartValueScale::GetLowValue() const {
    return m_low * PowerOfTen(m_decade);
}

double CChartValueScale::GetHighValue() const {
    return m_high * PowerOfTen(m_decade);
}

CString CChartValueScale::GetUnitText() const {
    if (m_plain) {
        if (m_decade == 0)
            return CString();
        // Decade -3 builds "%.3f" and so "0.001"; decade 3 builds "%.0f" and so "1000".
        const int32_t decimals = std::max(0, -m_decade);
        return CString(platform::Format(platform::Format(L"%%.%df", decimals), PowerOfTen(m_decade)));
    }
    CString number;
    CString unit;
    CQuantity(PowerOfTen(m_decade), m_unit).FormatValue(number, unit, CQuantity::kModeAuto, 0, 5, 2);
    return unit;
}

int32_t CChartValueScale::TickCountFor(int32_t length, int32_t labelHeight, int32_t most) {
    const int32_t pitch = std::max(1, labelHeight * 3 / 2);
    return std::clamp(length / pitch, 1, std::max(1, most));
}

void CChartValueScale::ApplyTo(C2DAxis& axis, POINT low, POINT high, int32_t tickCount) const {
    axis.m_start = low;
    axis.m_end = high;
    axis.SetAutoTicks(true);
    axis.SetTickCount(tickCount);
    axis.SetMin(m_low);
    axis.SetMax(m_high);
    // Read while automatic ticks still hold, then written back below once they are off.
    const double major = axis.m_majorSpacing;
    const double minor = axis.m_minorSpacing;
    // The axis counts its ticks from its minimum: it starts at the first multiple of the spacing, at
    // that value's pixel. Adding 0 turns a -0 into 0.
    const double first = std::ceil(m_low / major - 1e-9) * major + 0.0;
    // With a range of 3 to 13 and a spacing of 5, the first tick is 5 and the axis starts a fifth
    // of the way along.
    const double share = (first - m_low) / (m_high - m_low);
    axis.m_start = POINT{low.x + LONG(std::lround((high.x - low.x) * share)),
                         low.y + LONG(std::lround((high.y - low.y) * share))};
    axis.SetAutoTicks(false);
    axis.m_min = first;
    axis.m_max = m_high;
    axis.m_majorSpacing = major;
    axis.m_minorSpacing = minor;
}

CString ChartAxisTitle(const CString& name, const CString& unit) {
    if (!unit.IsEmpty())
        return name.IsEmpty() ? L"[" + unit + L"]" : name + L"/[" + unit + L"]";
    return name;
}
