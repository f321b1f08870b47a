#pragma once
// The value axis of a quantification chart: one range that its curves, its grid lines and its tick
// labels share (the values with a little room above the highest), the labels counted in a power of ten,
// and the unit text that names that power in the axis title.

#include "foundation/Quantity.h"

#include "platform/wintypes.h"

class C2DAxis;

class CChartValueScale {
public:
    // Above the highest value, so that a curve's maximum and its point marks stay inside the graph.
    static constexpr double kHeadroom = 0.02;

    CChartValueScale(const CQuantity& minimum, const CQuantity& maximum);

    // The labels count in 10 to this power: the decade of the larger magnitude for a plain number or
    // a unit that takes a prefix, else 0.
    int32_t GetDecade() const { return m_decade; }
    // The range in the quantity's own unit, as the curves are drawn.
    double GetLowValue() const;
    double GetHighValue() const;
    // The range in label units.
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    // The unit the labels count in: the prefixed unit ("mV"), the factor of a plain number ("1000",
    // "0.001"), or empty for a plain number counted in ones.
    CString GetUnitText() const;

    // As many ticks as an axis of the length holds with their labels one and a half label heights apart,
    // at most the count asked for, at least one.
    static int32_t TickCountFor(int32_t length, int32_t labelHeight, int32_t most);

    // Puts the axis over this scale from the pixel of the low end to the pixel of the high end, its
    // major ticks and labels at whole multiples of the spacing that the tick count gives the range.
    // Call it after the axis's other settings; it leaves the spacing fixed.
    void ApplyTo(C2DAxis& axis, POINT low, POINT high, int32_t tickCount) const;

private:
    CUnit m_unit;
    bool m_plain = false;
    int32_t m_decade = 0;
    double m_low = 0;
    double m_high = 1;
};

// The axis title: "name/[unit]", "[unit]" or "name".
CString ChartAxisTitle(const CString& name, const CString& unit);
