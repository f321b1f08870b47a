#pragma once
// A value scale over a position range, a face over CScaleCurve: support values stand at equal position
// steps, and positions between them map to values by linear interpolation. Valid only with a non-empty
// range and at least two strictly monotonic support values; an invalid scale converts nothing.

#include "numerics/core/ScaleCurve.h"

#include <vector>

class CSupportPointScale {
public:
    CSupportPointScale() = default;

    void SetSupportValues(const std::vector<double>& values);
    void CopySupportValues(const CSupportPointScale& other);
    void SetPositionRange(double minimum, double maximum) { m_curve.SetRange(minimum, maximum); }

    bool IsValid() const { return m_curve.IsStrictlyMonotonic(); }
    // False for an invalid scale.
    bool PositionToValue(double position, double& value) const;
    bool ValueToPosition(double value, double& position) const;

private:
    CScaleCurve m_curve;
};
