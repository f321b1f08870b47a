#pragma once
// One setting of a sequential scan: its name, the instrument parameter setting and the scanner
// setting it applies. The operations here read its channel masks and LUT names, and take or apply the
// setting through the scan settings' face; those that walk the devices (line-multiplexed AOTF values,
// the image's channel description) live with the devices.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "platform/classlib/CString.h"

#include <vector>

class CArchive;
class CInstrumentSettingsMask;
struct SSequenceInfo;

class CSequenceConfiguration {
public:
    // The laser groups whose shutter use a setting stores, in this order.
    static constexpr int kShutterGroups = 5;

    CSequenceConfiguration() = default;
    CSequenceConfiguration(const CSequenceConfiguration& other) = default;
    // Copies the name and the records; both settings stay this configuration's own objects.
    CSequenceConfiguration& operator=(const CSequenceConfiguration& other);

    // Empties both settings and takes the instrument's current setting into them; answers the scan
    // settings' writer. False without registered scan settings.
    bool Capture();
    // Applies both settings under the mask; answers the scan settings' reader, errors pass on. False
    // without registered scan settings.
    bool Apply(const CInstrumentSettingsMask& mask);

    const CString& GetName() const { return m_name; }
    const CFilterSetting& GetFilterSetting() const { return m_filterSetting; }
    const CScannerSetting& GetScannerSetting() const { return m_scannerSetting; }

    void SetName(const CString& name) { m_name = name; }
    // Null is refused.
    bool SetFilterSetting(const CFilterSetting* filterSetting);
    void CopyTo(SSequenceInfo& info) const;

    // "nChannels"; -1 when the setting has none.
    LONG GetChannelCount() const;
    // "dwLogiChMask" and "dwChannelMask"; 0 when absent.
    LONG GetLogicalChannelMask() const;
    LONG GetPhysicalChannelMask() const;
    // Each shutter-use flag that the setting holds becomes (stored byte is 1); the others stay. True
    // when at least one was found.
    bool GetShutterUse(bool (&use)[kShutterGroups]) const;

    void AddNameTo(std::vector<CString>& names) const { names.push_back(m_name); }
    // For each bit b = 0 .. 7 set in "dwLogiChMask" / "dwChannelMask", b + 1.
    void GetLogicalChannels(std::vector<LONG>& channels) const;
    void GetPhysicalChannels(std::vector<LONG>& channels) const;
    // The "csLutName" values in order belong to the logical channels 0, 1, 2 ...; those of channels in
    // "dwLogiChMask" are appended. Answers how many were.
    LONG GetLutNames(std::vector<CString>& names) const;
    // A named value of the scanner setting as an integer; 0 when absent.
    LONG GetNamedInteger(const wchar_t* name) const;

    // A version word of 1000 or more is followed by the name and both settings; a smaller one ends
    // the form.
    void Load(CArchive& archive);
    // Writes the form Load reads (version 1000).
    void Store(CArchive& archive);
    bool Assign(const CString& name, const CFilterSetting& filterSetting,
                const CScannerSetting& scannerSetting);

private:
    void GetChannelsOfMask(const wchar_t* maskName, std::vector<LONG>& channels) const;

    CString m_name;
    CFilterSetting m_filterSetting;
    CScannerSetting m_scannerSetting;
};

using CSequenceConfigurationArray = std::vector<CSequenceConfiguration>;
