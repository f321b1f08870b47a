#pragma once
// ROI scanning: only the regions of interest of the scan field are lit. This form has no ROI container
// yet: ROI scanning stays off.

class CInstrumentSettingsMask;
class CScannerSetting;

class CRoiConfigurator {
public:
    void Initialize() {}
    void Release() {}

    // Programs the AOTFs' ROI mode for the next scan; off, nothing to program.
    void UpdateAotfRoiMode() {}
    // After a zoom, a pan, a format or an image-size change the ROIs follow the scan field.
    void OnRoisChanged() {}
    void ProgramPendingRois() {}
    // Its named values in a scanner setting: none in this form.
    bool WriteSetting(CScannerSetting& /*setting*/) const { return true; }
    bool ReadSetting(const CScannerSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) {
        return true;
    }

    // Read directly by the facade's callers.
    bool roiScanEnabled = false;
};
