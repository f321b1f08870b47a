/*
 * Holds one setting of a sequential scan and moves it between the instrument, an archive and an
 * SSequenceInfo. Capture and Apply reach the instrument through the registered scan settings'
 * face. The channel, LUT and shutter queries search the scanner setting's records by name on each
 * call, so no derived value can go stale. Load reads by position alone, so its order of fields
 * must match that of Store.
 */
#include "scanning/core/SequenceConfiguration.h"

#include "imagemodel/NDImageDescription.h"
#include "platform/classlib/Archive.h"
#include "scanning/core/ScanSettingsFace.h"
#include "scanning/core/ScannerSettingValues.h"

namespace {

constexpr DWORD kVersion = 1000;
// GetChannelsOfMask tests bits 0 to 7 only: 0x180 has bits 7 and 8 set and gives just channel 8.
constexpr LONG kMaskChannels = 8;

} // namespace

CSequenceConfiguration& CSequenceConfiguration::operator=(const CSequenceConfiguration& other) {
    if (this != &other)
        Assign(other.m_name, other.m_filterSetting, other.m_scannerSetting);
    return *this;
}

bool CSequenceConfiguration::Capture() {
    CScanSettingsFace* settings = CScanSettingsFace::GetInstance();
    if (!settings)
        return false;
    // The face adds records, so both settings are emptied first; an old record left in front would
    // be the first match for its name. The old content is gone even when CaptureSetting answers
    // false, but stays when no face is registered.
    m_filterSetting.Assign(CFilterSetting());
    m_scannerSetting = CScannerSetting();
    return settings->CaptureSetting(m_filterSetting, m_scannerSetting);
}

bool CSequenceConfiguration::Apply(const CInstrumentSettingsMask& mask) {
    CScanSettingsFace* settings = CScanSettingsFace::GetInstance();
    return settings && settings->ApplySetting(m_filterSetting, m_scannerSetting, mask);
}

bool CSequenceConfiguration::SetFilterSetting(const CFilterSetting* filterSetting) {
    if (!filterSetting)
        return false;
    m_filterSetting.Assign(*filterSetting);
    return true;
}

void CSequenceConfiguration::CopyTo(SSequenceInfo& info) const {
    info.scannerSetting = m_scannerSetting;
    info.filterSetting.Assign(m_filterSetting);
    info.name = m_name;
}

LONG CSequenceConfiguration::GetChannelCount() const {
    // Stays -1 when the record is absent or does not convert, which keeps a missing count apart
    // from a stored 0.
    LONG channels = -1;
    scanner_setting_values::ReadLong(m_scannerSetting, L"nChannels", channels);
    return channels;
}

LONG CSequenceConfiguration::GetLogicalChannelMask() const {
    return GetNamedInteger(L"dwLogiChMask");
}

LONG CSequenceConfiguration::GetPhysicalChannelMask() const {
    return GetNamedInteger(L"dwChannelMask");
}

bool CSequenceConfiguration::GetShutterUse(bool (&use)[kShutterGroups]) const {
    static const wchar_t* const kNames[kShutterGroups] = {L"bUseVisibleShutter", L"bUseUVShutter",
                                                          L"bUseMPShutter", L"bUseChaserVisibleShutter",
                                                          L"bUseChaserUVShutter"};
    bool found = false;
    // The operator |= does not short-circuit, so the remaining flags are still read after the
    // first hit.
    for (int group = 0; group < kShutterGroups; ++group)
        found |= scanner_setting_values::ReadByteFlag(m_scannerSetting, kNames[group], use[group]);
    return found;
}

LONG CSequenceConfiguration::GetNamedInteger(const wchar_t* name) const {
    LONG value = 0;
    scanner_setting_values::ReadLong(m_scannerSetting, name, value);
    return value;
}

// Appends to the vector without clearing it; a mask of 0x05 adds 1 and 3.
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
    // The position among the LUT records decides the channel, not the digit in the identifier.
    // With mask 0x05 and the LUTs Green, Red, Blue, bits 0 and 2 pick Green and Blue.
    for (const auto& [identifier, record] : m_scannerSetting) {
        if (identifier.Find(L"csLutName") < 0)
            continue;
        // Channels beyond the mask's 32 bits are never selected.
        if (channel < 32 && (mask & (LONG(1) << channel))) {
            names.push_back(record.m_Variant.GetAsString());
            ++appended;
        }
        // Unselected LUT records count too; otherwise the later ones would be tested against the
        // wrong mask bit.
        ++channel;
    }
    return appended;
}

void CSequenceConfiguration::Load(CArchive& archive) {
    DWORD version = 0;
    archive >> version;
    // Returns with the name and both settings unchanged, having consumed only the version word.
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
