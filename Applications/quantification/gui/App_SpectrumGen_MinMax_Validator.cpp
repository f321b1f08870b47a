/*
 * Works on one dialog subject by value name. The first validation derives the unit from the stored
 * factor; later ones derive the factor from the picked unit, so the two static conversions must
 * stay inverse for indexes 0 to 4. The accepted limits, last index and last change count carry
 * state between validations.
 */
#include "Applications/quantification/gui/App_SpectrumGen_MinMax_Validator.h"

#include "foundation/LSubject.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimal exponents read from a factor may miss their integer by rounding.
constexpr double kExponentTolerance = 1e-9;

} // namespace

int CApp_SpectrumGen_MinMax_Validator::UnitIndexOfFactor(double factor) {
    if (!(factor > 0) || factor >= 1)
        return 0;
    // The tolerance pushes a result such as -5.9999999999 to -6 before truncation, so 1e-6 gives
    // index 2; 0.01 gives 0, and 1e-15 is capped at 4.
    const double exponent = std::trunc(std::log10(factor) - kExponentTolerance);
    return std::min(int(std::trunc(-exponent / 3.0 + kExponentTolerance)), kUnitCount - 1);
}

double CApp_SpectrumGen_MinMax_Validator::FactorOfUnitIndex(int index) {
    double power = 1.0;
    for (int i = 0; i < 3 * index; ++i)
        power *= 10.0;
    return 1.0 / power;
}

void CApp_SpectrumGen_MinMax_Validator::Check() {
    CLSubject& subject = *GetSubject();
    double minimum = 0;
    double maximum = 0;
    subject.GetValueByName(L"Minimum", minimum);
    subject.GetValueByName(L"Maximum", maximum);
    if (minimum <= maximum || std::isnan(minimum) || std::isnan(maximum)) {
        m_acceptedMinimum = minimum;
        m_acceptedMaximum = maximum;
    } else {
        subject.SetValueByName(L"Maximum", m_acceptedMaximum);
        subject.SetValueByName(L"Minimum", m_acceptedMinimum);
    }

    int32_t index = 0;
    subject.GetValueByName(L"CurrentUnitIndex", index);
    if (m_lastUnitIndex < 0) {
        double factor = 1.0;
        subject.GetValueByName(L"Factor", factor);
        m_lastUnitIndex = UnitIndexOfFactor(factor);
        subject.SetValueByName(L"CurrentUnitIndex", int32_t(m_lastUnitIndex));
    } else if (index != m_lastUnitIndex) {
        m_lastUnitIndex = std::clamp(int(index), 0, kUnitCount - 1);
        subject.SetValueByName(L"CurrentUnitIndex", int32_t(m_lastUnitIndex));
        subject.SetValueByName(L"Factor", FactorOfUnitIndex(m_lastUnitIndex));
    }

    const uint32_t count = subject.GetValueChangeCount();
    if (m_lastChangeCount && *m_lastChangeCount != count)
        subject.SetValueByName(L"SetZoomScaling", true);
    // Read again after the writes above, so that raising the flag does not count as a change at
    // the next validation.
    m_lastChangeCount = subject.GetValueChangeCount();
}
