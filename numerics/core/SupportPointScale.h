#pragma once
// A non-linear value scale over a position range: support values stand at equal position steps, and
// positions between them map to values by linear interpolation. Valid only with a non-empty range and
// at least two strictly monotonic support values; an invalid scale converts nothing.

#include <utility>
#include <vector>

class CSupportPointScale {
public:
    CSupportPointScale() = default;

    void SetSupportValues(std::vector<double> values) { m_values = std::move(values); }
    void CopySupportValues(const CSupportPointScale& other) { m_values = other.m_values; }
    const std::vector<double>& GetSupportValues() const { return m_values; }
    void SetPositionRange(double minimum, double maximum);

    bool IsValid() const;
    // False for an invalid scale.
    bool PositionToValue(double position, double& value) const;
    bool ValueToPosition(double value, double& position) const;

private:
    double StepWidth() const;

    std::vector<double> m_values;
    double m_minimum = 0;
    double m_maximum = 0;
};
