/*
 * Holds two ends as full quantities and derives span and intermediate values from them, without
 * sorting the ends, so a span can be negative.
 */
#include "foundation/QuantityRange.h"

CQuantityRange::CQuantityRange() {
    Set(0, 256, L"");
}

void CQuantityRange::Set(double minimum, double maximum, const CString& unitText) {
    m_minimum.SetFromUnitText(minimum, unitText);
    m_maximum.SetFromUnitText(maximum, unitText);
}

CQuantity CQuantityRange::GetSpan() const {
    return m_maximum - m_minimum;
}

CQuantity CQuantityRange::Interpolate(double t) const {
    // Not clamped: from 10 to 30, t = 0.25 gives 15 and t = 1.5 gives 40.
    return m_minimum + (m_maximum - m_minimum).Multiply(t);
}

double CQuantityRange::InterpolateValue(double t) const {
    return m_minimum.GetValue() + (m_maximum.GetValue() - m_minimum.GetValue()) * t;
}
