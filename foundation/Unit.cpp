#include "foundation/Unit.h"

#include <algorithm>
#include <stdexcept>

CUnitList::CUnitList(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids)
        Add(id);
    Sort();
}

int CUnitList::Add(int32_t id) {
    m_ids.emplace_back(id);
    return GetSize() - 1;
}

CBaseUnit CUnitList::GetAt(int index) const {
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("unit list index");
    return m_ids[size_t(index)];
}

void CUnitList::RemoveAt(int index) {
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("unit list index");
    m_ids.erase(m_ids.begin() + index);
}

void CUnitList::Sort() {
    std::stable_sort(m_ids.begin(), m_ids.end(),
                     [](CBaseUnit a, CBaseUnit b) { return a.GetId() < b.GetId(); });
}

CUnit::CUnit(const CUnitList& numerator, const CUnitList& denominator)
    : m_numerator(numerator), m_denominator(denominator) {
    Normalize();
}

bool CUnit::operator==(const CUnit& other) const {
    return m_numerator == other.m_numerator && m_denominator == other.m_denominator;
}

void CUnit::MultiplyBy(const CUnit& other) {
    for (CBaseUnit id : other.m_numerator)
        m_numerator.Add(id.GetId());
    for (CBaseUnit id : other.m_denominator)
        m_denominator.Add(id.GetId());
    Normalize();
}

void CUnit::DivideBy(const CUnit& other) {
    // Copies first: the other unit may be this one.
    const CUnitList numerator = other.m_numerator;
    const CUnitList denominator = other.m_denominator;
    for (CBaseUnit id : denominator)
        m_numerator.Add(id.GetId());
    for (CBaseUnit id : numerator)
        m_denominator.Add(id.GetId());
    Normalize();
}

void CUnit::Normalize() {
    m_numerator.Sort();
    m_denominator.Sort();
    CancelCommon();
}

void CUnit::CancelCommon() {
    for (int d = m_denominator.GetSize() - 1; d >= 0; --d) {
        const int32_t id = m_denominator.GetAt(d).GetId();
        for (int n = m_numerator.GetSize() - 1; n >= 0; --n) {
            if (m_numerator.GetAt(n).GetId() == id) {
                m_numerator.RemoveAt(n);
                m_denominator.RemoveAt(d);
                break;
            }
        }
    }
}

CUnitMap::CUnitMap() {
    using namespace UnitId;
    auto add = [this](int32_t id, const wchar_t* name, CUnitList numerator, CUnitList denominator = {}) {
        m_entries.emplace_back(id, name, CUnit(numerator, denominator));
    };
    add(Meter, L"m", {Meter});
    add(Kilogram, L"kg", {Kilogram});
    add(Second, L"s", {Second});
    add(Ampere, L"A", {Ampere});
    add(Kelvin, L"K", {Kelvin});
    add(Mole, L"mol", {Mole});
    add(Candela, L"cd", {Candela});
    add(Byte, L"Byte", {Byte});
    add(Degree, L"\u00B0", {Degree});
    add(Steradian, L"sr", {Steradian});
    add(Hertz, L"Hz", {}, {Second});
    add(Newton, L"N", {Meter, Kilogram}, {Second, Second});
    add(Pascal, L"Pa", {Kilogram}, {Meter, Second, Second});
    add(Joule, L"J", {Meter, Meter, Kilogram}, {Second, Second});
    add(Watt, L"W", {Meter, Meter, Kilogram}, {Second, Second, Second});
    add(Volt, L"V", {Meter, Meter, Kilogram}, {Second, Second, Second, Ampere});
    add(Lumen, L"lm", {Candela, Steradian});
    add(Lux, L"lx", {Candela, Steradian}, {Meter, Meter});
}

const CUnitMap& CUnitMap::GetInstance() {
    static const CUnitMap map;
    return map;
}

CUnit CUnitMap::FindByName(const CString& name) const {
    std::wstring letters;
    for (wchar_t c : name.Str())
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'\u00B0' || c == L'\u00B5')
            letters += c;
    for (const CUnitMapEntry& entry : m_entries)
        if (entry.HasName(letters))
            return entry.GetUnit();
    return {};
}

CUnit CUnitMap::FindById(int32_t id) const {
    for (const CUnitMapEntry& entry : m_entries)
        if (entry.GetId() == id)
            return entry.GetUnit();
    return {};
}

CString CUnitMap::GetName(int32_t id) const {
    for (const CUnitMapEntry& entry : m_entries)
        if (entry.GetId() == id)
            return entry.GetName();
    return {};
}
