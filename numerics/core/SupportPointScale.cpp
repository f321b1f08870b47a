/*
 * Keeps the position range apart from the support values: replacing or copying the values leaves
 * the range as it was. The conversions leave their output untouched when the scale is invalid.
 */
#include "numerics/core/SupportPointScale.h"

void CSupportPointScale::SetSupportValues(const std::vector<double>& values) {
    CScaleCurve curve;
    for (double value : values)
        curve.AddPoint(value);
    double start = 0, end = 0;
    m_curve.GetRange(start, end);
    curve.SetRange(start, end);
    m_curve = curve;
}

void CSupportPointScale::CopySupportValues(const CSupportPointScale& other) {
    double start = 0, end = 0;
    // Saved first, since the assignment brings in the other scale's range too.
    m_curve.GetRange(start, end);
    m_curve = other.m_curve;
    m_curve.SetRange(start, end);
}

bool CSupportPointScale::PositionToValue(double position, double& value) const {
    if (!IsValid())
        return false;
    value = m_curve.ValueAtPosition(position);
    return true;
}

bool CSupportPointScale::ValueToPosition(double value, double& position) const {
    if (!IsValid())
        return false;
    position = m_curve.PositionOfValue(value);
    return true;
}
