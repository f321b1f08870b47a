#include "scanning/core/SequenceConfiguration.h"

#include "platform/classlib/Archive.h"

#include <cmath>

namespace {

constexpr DWORD kVersion = 1000;
constexpr LONG kMaskChannels = 8;

} // namespace

LONG CSequenceConfiguration::GetNamedInteger(const wchar_t* name) const {
    VARIANT value;
    VariantInit(&value);
    DWORD data = 0;
    LONG result = 0;
    if (m_scannerSetting.GetValue(name, value, data)) {
        const CLVariant named(value);
        double real = 0.0;
        if (named.GetLong(result) != VT_I4 && named.GetAsDouble(real) == VT_R8 && std::isfinite(real) &&
            std::fabs(real) < 2147483648.0)
            result = LONG(real);
    }
    VariantClear(&value);
    return result;
}

void CSequenceConfiguration::GetChannelsOfMask(const wchar_t* maskName, std::vector<LONG>& channels) const {
    const LONG mask = GetNamedInteger(maskName);
    for (LONG bit = 0; bit < kMaskChannels; ++bit)
        if (mask & (1 << bit))
            channels.push_back(bit + 1);
}

void CSequenceConfiguration::GetLogicalChannels(std::vector<LONG>& channels) const {
    GetChannelsOfMask(L"dwLogiChMask", channels);
}

void CSequenceConfiguration::GetPhysicalChannels(std::vector<LONG>& channels) const {
    GetChannelsOfMask(L"dwChannelMask", channels);
}

LONG CSequenceConfiguration::GetLutNames(std::vector<CString>& names) const {
    const LONG mask = GetNamedInteger(L"dwLogiChMask");
    LONG channel = 0;
    LONG appended = 0;
    for (const auto& [identifier, record] : m_scannerSetting) {
        if (identifier.Find(L"csLutName") < 0)
            continue;
        // Channels beyond the mask's 32 bits are never selected.
        if (channel < 32 && (mask & (LONG(1) << channel))) {
            names.push_back(record.m_Variant.GetAsString());
            ++appended;
        }
        ++channel;
    }
    return appended;
}

void CSequenceConfiguration::Load(CArchive& archive) {
    DWORD version = 0;
    archive >> version;
    if (version < kVersion)
        return;
    archive >> m_name;
    m_filterSetting.Serialize(archive);
    m_scannerSetting.Serialize(archive);
}

void CSequenceConfiguration::Store(CArchive& archive) {
    archive << kVersion << m_name;
    m_filterSetting.Serialize(archive);
    m_scannerSetting.Serialize(archive);
}

bool CSequenceConfiguration::Assign(const CString& name, const CFilterSetting& filterSetting,
                                    const CScannerSetting& scannerSetting) {
    m_name = name;
    m_filterSetting.Assign(filterSetting);
    m_scannerSetting = scannerSetting;
    return true;
}
