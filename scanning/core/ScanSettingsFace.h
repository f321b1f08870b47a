#pragma once
// What the layers below the scan settings need of them to take and to apply a whole instrument
// parameter setting: the scan settings register their face at start-up; without one nothing can be
// taken or applied.

class CFilterSetting;
class CInstrumentSettingsMask;
class CScannerSetting;

class CScanSettingsFace {
public:
    virtual ~CScanSettingsFace() = default;
    // Adds the records of every logical device (every group) and the scan settings' named values.
    // Answers the scan settings' writer.
    virtual bool CaptureSetting(CFilterSetting& filter, CScannerSetting& scanner) = 0;
    // Hands the filter setting to every logical device, then lets the scan settings read the scanner
    // setting, both under the mask. Answers the scan settings' reader; errors pass on.
    virtual bool ApplySetting(CFilterSetting& filter, const CScannerSetting& scanner,
                              const CInstrumentSettingsMask& mask) = 0;

    // Null until the scan settings registered; a registration replaces the previous one, null removes it.
    static CScanSettingsFace* GetInstance();
    static void Register(CScanSettingsFace* face);
};
