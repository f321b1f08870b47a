/*
 * Builds and queries a table of named step sizes with its bounds, default, unit and value per
 * step. The setters guard one another: a bound is refused while an entry lies outside it, a
 * default or added entry when it lies outside the bounds. The Fill methods therefore clear the
 * table first, then set the bounds, then the default and the entries. A text beginning with
 * "others" marks the entry for a user-defined size, which SelectSteps and LookUpSteps treat apart.
 */
#include "devices/logical/PanelBoxSelectivityArray.h"

#include "devices/logical/DrvScanActuatorDevice.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <stdexcept>

namespace {

bool BeginsWithNoCase(const CString& text, const wchar_t* prefix) {
    const std::wstring& value = text.Str();
    const std::wstring start(prefix);
    // The length test comes first because std::equal reads as many characters of the text as the
    // prefix has.
    return value.size() >= start.size() &&
           std::equal(start.begin(), start.end(), value.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

} // namespace

CPanelBoxSelectivityArray::CPanelBoxSelectivityArray() : m_entries{{L"default", 1}} {}

void CPanelBoxSelectivityArray::FillStandard() {
    // An old entry above 100 would make SetMaxSteps refuse. Unit and value per step stay as they
    // were.
    RemoveAll();
    SetMaxSteps(100);
    SetMinSteps(1);
    SetDefaultSteps(10);
    for (const StructSelectivity& entry :
         {StructSelectivity{L"Fine", 1}, StructSelectivity{L"Medium", 10}, StructSelectivity{L"Coarse", 100}})
        AddSelectivity(entry);
}

void CPanelBoxSelectivityArray::FillSingleStep() {
    RemoveAll();
    SetMaxSteps(1);
    SetMinSteps(1);
    SetDefaultSteps(1);
    AddSelectivity({L"default", 1});
}

bool CPanelBoxSelectivityArray::SetMaxSteps(LONG steps) {
    if (std::any_of(m_entries.begin(), m_entries.end(), [steps](const auto& e) { return e.steps > steps; }))
        return false;
    m_nMaxSteps = steps;
    return true;
}

bool CPanelBoxSelectivityArray::SetMinSteps(LONG steps) {
    if (std::any_of(m_entries.begin(), m_entries.end(), [steps](const auto& e) { return e.steps < steps; }))
        return false;
    m_nMinSteps = steps;
    return true;
}

bool CPanelBoxSelectivityArray::SetDefaultSteps(LONG steps) {
    if (steps < m_nMinSteps || steps > m_nMaxSteps)
        return false;
    m_nDefaultSteps = steps;
    return true;
}

bool CPanelBoxSelectivityArray::SetUnit(const CString& unit) {
    m_unit = unit;
    return true;
}

bool CPanelBoxSelectivityArray::SetValuePerStep(double value) {
    if (!(value > 0.0))
        return false;
    m_dValuePerStep = value;
    return true;
}

LONG CPanelBoxSelectivityArray::AddSelectivity(const StructSelectivity& entry) {
    if (entry.steps < m_nMinSteps || entry.steps > m_nMaxSteps)
        return -1;
    m_entries.push_back(entry);
    return GetSize() - 1;
}

const StructSelectivity& CPanelBoxSelectivityArray::GetAt(LONG index) const {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("step table index out of range");
    return m_entries[size_t(index)];
}

void CPanelBoxSelectivityArray::SetAt(LONG index, const StructSelectivity& entry) {
    // Called for its range check alone, which throws before the write.
    GetAt(index);
    m_entries[size_t(index)] = entry;
}

bool CPanelBoxSelectivityArray::SelectSteps(LONG index, LONG callerSteps, LONG& steps) const {
    if (index < 0 || index >= GetSize())
        return false;
    const StructSelectivity& entry = m_entries[size_t(index)];
    // With bounds 1 to 100 and an "others" entry of 10 steps, a caller's 50 gives 50 and a
    // caller's 500 gives 10; for "Fine" the caller's size is ignored.
    const bool callersSize = IsOthers(entry.text) && callerSteps >= m_nMinSteps && callerSteps <= m_nMaxSteps;
    steps = callersSize ? callerSteps : entry.steps;
    return true;
}

LONG CPanelBoxSelectivityArray::LookUpSteps(LONG steps, bool withText) {
    LONG others = -1;
    for (LONG index = 0; index < GetSize(); ++index) {
        const StructSelectivity& entry = m_entries[size_t(index)];
        if (entry.steps == steps)
            return index;
        if (IsOthers(entry.text))
            others = index;
    }
    if (others <= 0)
        return -1;
    StructSelectivity& entry = m_entries[size_t(others)];
    entry.steps = steps;
    if (withText)
        entry.text = OthersText(steps);
    return others;
}

CString CPanelBoxSelectivityArray::OthersText(LONG steps) const {
    return OthersText(double(steps) * m_dValuePerStep, m_unit);
}

CString CPanelBoxSelectivityArray::OthersText(double valuePerTurn, const CString& unit) {
    const std::string number = fmt::format("{:.1f}", valuePerTurn);
    return CString(L"others (") + CString(number.c_str()) + unit + L" per turn)";
}

bool CPanelBoxSelectivityArray::IsOthers(const CString& text) {
    return BeginsWithNoCase(text, L"others");
}

bool CPanelBoxSelectivityArray::IsAutomatic(const CString& text) {
    return BeginsWithNoCase(text, L"Automatic");
}

bool CPanelBoxSelectivityArray::FillForScanRanges(const SScanActuatorRanges& ranges, double magnification) {
    const double r = double(ranges.PositionDevMax - ranges.PositionDevMin) /
                     double(ranges.OffsetDevMax - ranges.OffsetDevMin);
    const double a = ranges.OffsetMin - 10.0 * (ranges.OffsetMax - ranges.OffsetMin);
    const double d = std::abs(double(ranges.PositionDevMax) - ranges.PositionDevMin);
    // Equal position bounds would divide by zero, so a step then counts as 1 µm.
    const double x = d == 0.0 ? 1.0 : std::abs(r * a * 1000000.0) / d;
    double y = x * 1000.0 / magnification;
    // Degenerate ranges or magnifications would loop without end below or give no step size.
    if (!std::isfinite(y) || !(y > 0.0))
        return false;
    // Brings y below 10 and counts the decades in k, which picks the first label. At magnification
    // 40 and x = 1, y is 25, so k = 1, y = 2.5 and w = 4 steps.
    LONG k = 0;
    while (y >= 10.0) {
        y *= 0.1;
        ++k;
    }
    double w = 10.0 / y;
    const auto rounded = [](double value) { return LONG(std::trunc(value + 0.5)); };
    SetUnit(L"µm");
    SetValuePerStep(x);
    RemoveAll();
    SetMinSteps(1);
    SetMaxSteps(1000);
    SetDefaultSteps(rounded(w * 10.0));
    static const wchar_t* const kUnits[] = {L"0.01µm", L"0.1µm", L"1µm", L"10µm", L"100µm"};
    // With k = 1 and w = 4 this adds 0.1µm with 4 steps, 1µm with 40 and 10µm with 400; 100µm
    // would need 4000, above the maximum, and AddSelectivity leaves it out. From k = 5 on, the
    // "others" entry stands alone.
    for (LONG i = k; i < LONG(std::size(kUnits)); ++i) {
        AddSelectivity({CString(kUnits[i]) + L" per turn", rounded(w)});
        w *= 10.0;
    }
    // The text uses the unit and value per step set above: "others (10.0µm per turn)" for x = 1.
    AddSelectivity({OthersText(10), 10});
    return true;
}

void CPanelBoxSelectivityArray::FillForDetector(double resolution, double min, double max) {
    // An empty or inverted range gives no usable step.
    if (!std::isfinite(resolution) || !(resolution > 0.0))
        return;
    // For resolution 0.5 and a range of 0 to 1000, span is 200, perStep 5 and n 40, so the maximum
    // becomes 400 and the default 40.
    const double span = 0.2 * (max - min);
    RemoveAll();
    SetUnit(L"V");
    const double perStep = 10 * resolution;
    SetValuePerStep(perStep);
    // Scales down by decades so that d steps make a round number of volts: resolution 0.5 gives r
    // = 500, 50, 5 and d = 2, which is 10 V.
    double r = 1000 * resolution;
    while (r >= 10)
        r *= 0.1;
    double d = 10 / r;
    // span / perStep is 0.02 x the device range, so n stays within 32 bits.
    const LONG n = LONG(std::trunc(span / perStep + 0.5001));
    SetMinSteps(1);
    SetMaxSteps(10 * n);
    SetDefaultSteps(n);
    const auto text = [](const std::string& value) { return CString(value.c_str()); };
    // In the same example the entries are 10V with 2 steps, 100V with 20 and 1000V with 200; d =
    // 2000 is past the maximum of 400 and ends the loop.
    for (; std::trunc(d) < double(GetMaxSteps()); d *= 10)
        AddSelectivity({text(fmt::format("{:.0f}V per turn", d * perStep)), LONG(std::trunc(d + 0.5001))});
    AddSelectivity({text(fmt::format("others ({:.0f}V per turn)", n * perStep)), n});
}
