#include "numerics/core/SupportPointScale.h"

#include <algorithm>
#include <cstddef>

void CSupportPointScale::SetPositionRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

bool CSupportPointScale::IsValid() const {
    if (m_maximum == m_minimum || m_values.size() < 2)
        return false;
    const bool rising = m_values[1] > m_values[0];
    for (size_t i = 1; i < m_values.size(); ++i)
        if (m_values[i] == m_values[i - 1] || (m_values[i] > m_values[i - 1]) != rising)
            return false;
    return true;
}

double CSupportPointScale::StepWidth() const {
    return (m_maximum - m_minimum) / double(m_values.size() - 1);
}

bool CSupportPointScale::PositionToValue(double position, double& value) const {
    if (!IsValid())
        return false;
    const double low = std::min(m_minimum, m_maximum);
    const double high = std::max(m_minimum, m_maximum);
    const double steps = (std::clamp(position, low, high) - m_minimum) / StepWidth();
    const size_t last = m_values.size() - 1;
    const size_t step = size_t(steps);
    if (step >= last) {
        value = m_values[last];
        return true;
    }
    const double fraction = steps - double(step);
    value = m_values[step] + fraction * (m_values[step + 1] - m_values[step]);
    return true;
}

bool CSupportPointScale::ValueToPosition(double value, double& position) const {
    if (!IsValid())
        return false;
    const double low = std::min(m_values.front(), m_values.back());
    const double high = std::max(m_values.front(), m_values.back());
    const double clamped = std::clamp(value, low, high);
    for (size_t step = 0; step + 1 < m_values.size(); ++step) {
        const double a = m_values[step];
        const double b = m_values[step + 1];
        if (clamped >= std::min(a, b) && clamped <= std::max(a, b)) {
            position = m_minimum + (double(step) + (clamped - a) / (b - a)) * StepWidth();
            return true;
        }
    }
    return false;
}
