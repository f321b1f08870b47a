/*
 * Holds the optical values of one passive element, builds its display name from them and archives
 * them. The put methods for the type and the numbers store first and then run OnLinkChanged, so
 * the name follows each change until the Simple flag freezes it. Loading accepts five older
 * versions, after which UpdateSimpleFromName settles the flag for known lens names. CFilterArray
 * finds filters by that name again, so the exact spelling OnLinkChanged produces matters to
 * whoever looks a filter up.
 */
#include "devices/logical/Filter.h"

#include "platform/com/Bstr.h"

#include <cwctype>

IMPLEMENT_SERIAL(CFilter, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"Filter";
// A change of the stored layout needs a new number here and a matching read branch in Serialize.
constexpr DWORD kVersion = 5;

struct SLensName {
    const wchar_t* name;
    bool simple;
};

// A row with true freezes the name as the user's own; a row with false clears the flag, even one
// just read from an archive.
constexpr SLensName kLensNames[] = {
    {L"Lens 10", true},       {L"Lens 10x", true},      {L"Lens 25", true},
    {L"Lens (old) 40", true}, {L"Lens (new) 40", true}, {L"Lens 63", true},
    {L"Lens 40Oil", false},   {L"Lens 63xW", false},    {L"Lens 10x/20x", false},
};

// Zero and negative values mean "not given" and stay out of the name.
bool Counts(double value) {
    return value > 0.0;
}

CString Trimmed(const CString& text) {
    const std::wstring& raw = text.Str();
    size_t first = 0;
    size_t last = raw.size();
    // Text of white space alone ends with first equal to last and gives an empty string.
    while (first < last && std::iswspace(raw[first]))
        ++first;
    while (last > first && std::iswspace(raw[last - 1]))
        --last;
    return CString(raw.substr(first, last - first).c_str());
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    // With equal lengths established, the loop can index both strings by the same i.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

} // namespace

CFilter::CFilter() {
    OnLinkChanged();
}

// A first wavelength takes precedence over reflection, transmission and magnification. Type "BP"
// with 500 and a bandpass width of 50 becomes "BP 500/50"; with wavelengths 488 and 543 it becomes
// "BP 488/543" and the width is left out. Without a first wavelength, reflection 80 and
// transmission 20 give "80/20" after the type. With no value at all the name keeps its trailing
// blank, as in "--- ".
void CFilter::OnLinkChanged() {
    if (m_bSimple)
        return;
    CString name = m_type + L" ";
    if (Counts(m_waveLength1)) {
        name.AppendFormat(L"%g", m_waveLength1);
        if (Counts(m_waveLength2)) {
            name.AppendFormat(L"/%g", m_waveLength2);
            if (Counts(m_waveLength3))
                name.AppendFormat(L"/%g", m_waveLength3);
        } else if (Counts(m_bandpassWidth)) {
            name.AppendFormat(L"/%g", m_bandpassWidth);
        }
    } else {
        if (Counts(m_reflection))
            name.AppendFormat(L"%g/", m_reflection);
        if (Counts(m_transmission))
            name.AppendFormat(L"%g", m_transmission);
        else if (Counts(m_magnification))
            name.AppendFormat(L"%g", m_magnification);
    }
    SetName(name);
}

// The search for "Lens" is case-sensitive, the table match is not: "Lens 40OIL" matches a row,
// while "LENS 10" returns early. A name without a row leaves the flag as it was.
void CFilter::UpdateSimpleFromName() {
    const CString name = Trimmed(GetName());
    if (name.Str().find(L"Lens") == std::wstring::npos)
        return;
    for (const SLensName& lens : kLensNames)
        if (EqualNoCase(name.Str(), lens.name)) {
            m_bSimple = lens.simple;
            return;
        }
}

void CFilter::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kVersion;
        CLogicalDevice::Serialize(archive);
        archive << m_internalName << m_type << m_waveLength1 << m_waveLength2 << m_waveLength3
                << m_bandpassWidth << m_reflection << m_transmission << m_magnification
                << DWORD(m_bSimple ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kVersion, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    // Version 1 holds two texts and six whole numbers, version 2 the same numbers as doubles; 3
    // adds the magnification and 4 the Simple flag. Fields that an old archive lacks keep their
    // present values.
    if (version >= 1) {
        archive >> m_internalName >> m_type;
        double* const values[] = {&m_waveLength1,   &m_waveLength2, &m_waveLength3,
                                  &m_bandpassWidth, &m_reflection,  &m_transmission};
        for (double* value : values) {
            if (version == 1) {
                LONG number = 0;
                archive >> number;
                *value = double(number);
            } else {
                archive >> *value;
            }
        }
    }
    if (version >= 3)
        archive >> m_magnification;
    if (version >= 4) {
        DWORD simple = 0;
        archive >> simple;
        m_bSimple = simple != 0;
    }
    // Version 4 already carries a flag, yet a known lens name overrides it.
    if (version < kVersion)
        UpdateSimpleFromName();
}

// The field has to be a member of this filter, because the rebuild reads the members and not the
// value passed in.
HRESULT CFilter::PutRenaming(double& field, double value) {
    return AutomationCall([&] {
        field = value;
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CFilter::get_InternalName(BSTR* value) {
    return AutomationCall([&] { return AnswerText(value, m_internalName); });
}

// The internal name is no part of the display name, so no rebuild follows.
HRESULT CFilter::put_InternalName(BSTR value) {
    return AutomationCall([&] {
        m_internalName = CString(platform::BstrToWide(value).c_str());
        return S_OK;
    });
}

HRESULT CFilter::get_Type(BSTR* value) {
    return AutomationCall([&] { return AnswerText(value, m_type); });
}

HRESULT CFilter::put_Type(BSTR value) {
    return AutomationCall([&] {
        m_type = CString(platform::BstrToWide(value).c_str());
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CFilter::get_WaveLength1(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_waveLength1); });
}

HRESULT CFilter::put_WaveLength1(double value) {
    return PutRenaming(m_waveLength1, value);
}

HRESULT CFilter::get_WaveLength2(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_waveLength2); });
}

HRESULT CFilter::put_WaveLength2(double value) {
    return PutRenaming(m_waveLength2, value);
}

HRESULT CFilter::get_WaveLength3(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_waveLength3); });
}

HRESULT CFilter::put_WaveLength3(double value) {
    return PutRenaming(m_waveLength3, value);
}

HRESULT CFilter::get_BandpassWidth(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_bandpassWidth); });
}

HRESULT CFilter::put_BandpassWidth(double value) {
    return PutRenaming(m_bandpassWidth, value);
}

HRESULT CFilter::get_Reflection(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_reflection); });
}

HRESULT CFilter::put_Reflection(double value) {
    return PutRenaming(m_reflection, value);
}

HRESULT CFilter::get_Transmission(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_transmission); });
}

HRESULT CFilter::put_Transmission(double value) {
    return PutRenaming(m_transmission, value);
}

HRESULT CFilter::get_WaveLength1_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"nm"); });
}

HRESULT CFilter::get_WaveLength2_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"nm"); });
}

HRESULT CFilter::get_WaveLength3_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"nm"); });
}

HRESULT CFilter::get_BandpassWidth_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"nm"); });
}

HRESULT CFilter::get_Reflection_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"%"); });
}

HRESULT CFilter::get_Transmission_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"%"); });
}

HRESULT CFilter::get_Magnification(double* value) {
    return AutomationCall([&] { return AnswerValue(value, m_magnification); });
}

HRESULT CFilter::put_Magnification(double value) {
    return PutRenaming(m_magnification, value);
}

HRESULT CFilter::get_Simple(LONG* value) {
    return AutomationCall([&] { return AnswerValue(value, LONG(m_bSimple ? 1 : 0)); });
}

// The name stays as it stands here; after the flag is cleared, the next renaming put or link
// change rebuilds it.
HRESULT CFilter::put_Simple(LONG value) {
    return AutomationCall([&] {
        m_bSimple = value != 0;
        return S_OK;
    });
}

HRESULT CFilter::get_Simple_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"TRUE", 1}, {L"FALSE", 0}}); });
}

// Null entries are passed over but still counted, so the result can serve directly as a slot
// position.
LONG CFilterArray::FindByName(const CString& name) const {
    CString wanted = name;
    // A built name without values ends in a blank; trimming both sides lets "---" find "--- ".
    wanted.TrimRight();
    for (size_t index = 0; index < size(); ++index) {
        if (!(*this)[index])
            continue;
        CString candidate = (*this)[index]->GetName();
        if (candidate.TrimRight() == wanted)
            return LONG(index);
    }
    return -1;
}
