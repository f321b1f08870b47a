#include "devices/logical/FocusKnobTable.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr LONG kMicronUnits = 1000000;
constexpr LONG kTenthMicronUnits = 10000000;
constexpr LONG kHundredthMicronUnits = 100000000;
constexpr LONG kDecades = 5;
constexpr LONG kOthersSteps = 10;
constexpr LONG kSpeedCurveStage = 4;
// Automatic steps of speed stages 0 to 3; any other stage gets the last.
constexpr std::array<LONG, 5> kAutomaticSteps = {5, 10, 70, 150, 1500};
const wchar_t* const kMicrons = L"\u00B5m";

} // namespace

LONG CFocusKnobTable::UnitsPerMetre(double stepSize) {
    if (!std::isfinite(stepSize) || stepSize <= 0.0)
        return 0;
    const double units = 1.0 / stepSize;
    return units < double(INT32_MAX) ? LONG(units) : 0;
}

bool CFocusKnobTable::Fill(CPanelBoxSelectivityArray& table, double stepSize) {
    if (!std::isfinite(stepSize) || stepSize <= 0.0)
        return false;
    const LONG units = UnitsPerMetre(stepSize);
    const LONG skipped = units == kMicronUnits ? 2 : units == kHundredthMicronUnits ? 0 : 1;
    const double valuePerStep = stepSize * kTenthMicronUnits;

    table.RemoveAll();
    table.SetUnit(kMicrons);
    table.SetValuePerStep(valuePerStep);
    table.SetMaxSteps(kMaxSteps);
    table.SetMinSteps(kMinSteps);
    LONG steps = 1;
    for (LONG entry = 0; entry < kDecades - skipped; ++entry, steps *= 10) {
        CString text;
        text.Format(L"%.1f\u00B5m per turn", steps * valuePerStep);
        table.AddSelectivity({text, steps});
    }
    CString others;
    others.Format(L"others (%.1f\u00B5m per turn)", valuePerStep * kOthersSteps);
    table.AddSelectivity({others, kOthersSteps});
    table.AddSelectivity({L"Automatic", kDefaultSteps});
    SetSpeedStage(table, stepSize, kDefaultSpeedStage);
    table.SetDefaultSteps(kDefaultSteps);
    table.SetUnit(kMicrons);
    table.SetValuePerStep(valuePerStep);
    return true;
}

void CFocusKnobTable::SetSpeedStage(CPanelBoxSelectivityArray& table, double stepSize, LONG stage) {
    LONG found = -1;
    for (LONG index = table.GetSize() - 1; index >= 0 && found < 0; --index)
        if (CPanelBoxSelectivityArray::IsAutomatic(table.GetAt(index).text))
            found = index;
    if (found < 0)
        return;
    CString text = L"Automatic (SC)";
    if (stage != kSpeedCurveStage)
        text.Format(L"Automatic (S%d)", stage);
    LONG steps = stage >= 0 && stage < LONG(kAutomaticSteps.size()) - 1 ? kAutomaticSteps[size_t(stage)]
                                                                        : kAutomaticSteps.back();
    const LONG units = UnitsPerMetre(stepSize);
    if (units == kMicronUnits)
        steps /= 100;
    else if (units == kTenthMicronUnits)
        steps /= 10;
    table.SetAt(found, {text, steps == 0 ? 1 : steps});
}
