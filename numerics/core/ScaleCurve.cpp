/*
 * Builds the value table, tracks its extremes as points arrive and interpolates between neighbours
 * in both directions. Range and table are set separately, and the conversions answer 0 until both
 * are usable. Both work with the same even step between table entries.
 */
#include "numerics/core/ScaleCurve.h"

#include "numerics/core/LinearMapping.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void CScaleCurve::AddPoint(double value) {
    if (m_values.empty()) {
        // The first point replaces both extremes, so those of a table emptied earlier do not
        // survive.
        m_minimum = m_maximum = value;
    } else {
        m_minimum = std::min(m_minimum, value);
        m_maximum = std::max(m_maximum, value);
    }
    m_values.push_back(value);
}

bool CScaleCurve::CreateLogarithmic(double minimum, double maximum, bool withZero) {
    m_values.clear();
    if (minimum <= 0 || maximum <= 0)
        return false;
    double decades = std::log10(maximum) - std::log10(minimum);
    if (decades <= 0)
        return false;
    // Bounds 1 and 1e7 span 7 decades: the points are 1, 10, 100, 1e3, 1e4, 1e5 and 1e7, the last
    // segment covering two sevenths.
    decades *= 1.0 / 7.0;
    if (withZero)
        AddPoint(0);
    AddPoint(minimum);
    double exponent = std::log10(minimum) + decades;
    for (int i = 0; i < 5; ++i, exponent += decades)
        AddPoint(std::clamp(std::pow(10.0, exponent), minimum, maximum));
    AddPoint(maximum);
    return true;
}

bool CScaleCurve::IsStrictlyMonotonic() const {
    if (!IsValid())
        return false;
    // The first pair sets the direction for the rest: 1, 3, 2 fails at its last step.
    const bool rising = m_values[1] > m_values[0];
    for (size_t i = 1; i < m_values.size(); ++i)
        if (m_values[i] == m_values[i - 1] || (m_values[i] > m_values[i - 1]) != rising)
            return false;
    return true;
}

double CScaleCurve::GetPoint(int32_t index) const {
    if (index < 0)
        throw std::out_of_range("CScaleCurve::GetPoint");
    return m_values.at(size_t(index));
}

double CScaleCurve::ValueAtPosition(double position) const {
    if (!IsValid())
        return 0;
    // std::clamp needs ordered bounds; here start 10 and end 0 give 0, which the next test
    // catches.
    position = std::min(std::max(position, m_start), m_end);
    if (position < m_start || position > m_end)
        return 0; // a reversed range
    const double step = Step();
    const auto index = size_t((position - m_start) / step);
    // The end position itself begins no segment. With five values over 0..100 the step is 25, and
    // position 60 falls in segment 2, which starts at 50.
    if (index >= m_values.size() - 1)
        return m_values.back();
    const double segmentStart = m_start + double(index) * step;
    double value = 0;
    MapLinear(segmentStart, segmentStart + step, position, m_values[index], m_values[index + 1], value);
    return value;
}

double CScaleCurve::PositionOfValue(double value) const {
    if (!IsValid())
        return 0;
    value = std::clamp(value, m_minimum, m_maximum);
    const double step = Step();
    const auto positionOf = [&](size_t i) {
        const double position = m_start + double(i) * step;
        // Rounding in i * step must not carry the last position past the end, whichever way the
        // range runs.
        return step > 0 ? std::min(position, m_end) : std::max(position, m_end);
    };
    for (size_t i = 0; i + 1 < m_values.size(); ++i) {
        // Ordered by value, so that falling tables are found as well; of equal neighbours the later one
        // counts as the lower.
        const bool firstIsLower = m_values[i] < m_values[i + 1];
        const size_t lower = firstIsLower ? i : i + 1;
        const size_t higher = firstIsLower ? i + 1 : i;
        if (m_values[lower] <= value && value <= m_values[higher]) {
            double position = 0;
            MapLinear(m_values[lower], m_values[higher], value, positionOf(lower), positionOf(higher),
                      position);
            return position;
        }
    }
    return 0;
}
