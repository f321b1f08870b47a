#include "devices/logical/PanelBoxSelectivityArray.h"

#include <fmt/format.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>

namespace {

bool BeginsWithNoCase(const CString& text, const wchar_t* prefix) {
    const std::wstring& value = text.Str();
    const std::wstring start(prefix);
    return value.size() >= start.size() &&
           std::equal(start.begin(), start.end(), value.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

} // namespace

CPanelBoxSelectivityArray::CPanelBoxSelectivityArray() : m_entries{{L"default", 1}} {}

void CPanelBoxSelectivityArray::FillStandard() {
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
    GetAt(index);
    m_entries[size_t(index)] = entry;
}

bool CPanelBoxSelectivityArray::SelectSteps(LONG index, LONG callerSteps, LONG& steps) const {
    if (index < 0 || index >= GetSize())
        return false;
    const StructSelectivity& entry = m_entries[size_t(index)];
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
    const std::string number = fmt::format("{:.1f}", double(steps) * m_dValuePerStep);
    return CString(L"others (") + CString(number.c_str()) + m_unit + L" per turn)";
}

bool CPanelBoxSelectivityArray::IsOthers(const CString& text) {
    return BeginsWithNoCase(text, L"others");
}

bool CPanelBoxSelectivityArray::IsAutomatic(const CString& text) {
    return BeginsWithNoCase(text, L"Automatic");
}
