#pragma once
// A minimum and a maximum quantity, such as the range of a slider or of an axis.

#include "foundation/Quantity.h"

class CQuantityRange {
public:
    // 0 to 256, dimensionless.
    CQuantityRange();
    CQuantityRange(const CQuantity& minimum, const CQuantity& maximum)
        : m_minimum(minimum), m_maximum(maximum) {}

    // Both ends take the unit parsed from the one text.
    void Set(double minimum, double maximum, const CString& unitText);
    CQuantity GetMinimum() const { return m_minimum; }
    CQuantity GetMaximum() const { return m_maximum; }
    bool operator==(const CQuantityRange& other) const = default;

    // These two raise the internal error when the ends have different units.
    CQuantity GetSpan() const;
    CQuantity Interpolate(double t) const;
    // On the plain values; the units are not looked at.
    double InterpolateValue(double t) const;

private:
    CQuantity m_minimum;
    CQuantity m_maximum;
};
