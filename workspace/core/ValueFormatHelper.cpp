/*
 * Looks up the factor for the unit pair, where 0 means no conversion applies, then scales the
 * value.
 */
#include "workspace/core/ValueFormatHelper.h"

#include <cmath>

SConvertedValue CValueFormatHelper::ConvertLength(double value, const CString& unit,
                                                  const CString& wantedUnit) {
    double factor = 0.0;
    if (unit == L"m" && wantedUnit == L"\u00b5m")
        factor = 1e6;
    else if (unit == L"m" && wantedUnit == L"mm")
        factor = 1e3;
    if (factor == 0.0)
        return {unit, value, 1.0};
    // Scaled on the magnitude so that the sign comes back unchanged.
    const double magnitude = std::fabs(value) * factor;
    // For example, -0.0025 m wanted in mm gives -2.5 with factor 1000; signbit also preserves a
    // negative zero.
    return {wantedUnit, std::signbit(value) ? -magnitude : magnitude, factor};
}
