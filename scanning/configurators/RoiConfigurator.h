#pragma once
// ROI scanning: only the regions of interest of the scan field are lit. This form holds the ROIs of the
// ROI scan but programs no AOTF yet.

#include "roi/core/ROIContainer.h"

class CInstrumentSettingsMask;
class CScannerSetting;

class CRoiConfigurator {
public:
    void Initialize() {}
    void Release() {}

    // Programs the AOTFs' ROI mode for the next scan; nothing to program yet.
    void UpdateAotfRoiMode() {}
    // After a zoom, a pan, a format or an image-size change the ROIs follow the scan field.
    void OnRoisChanged() {}
    void ProgramPendingRois() {}
    // Its named values in a scanner setting: none in this form.
    bool WriteSetting(CScannerSetting& /*setting*/) const { return true; }
    bool ReadSetting(const CScannerSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) {
        return true;
    }

    CROIContainer& GetRoiContainer() { return m_container; }
    // While locked, the ROIs keep their shapes when the scan field changes under them (a zoom or a
    // format change between the scans of a series). Only a container with ROIs is locked.
    void LockRoiContexts(bool lock);
    bool AreContextsLocked() const { return m_contextsLocked; }

    // Read directly by the facade's callers.
    bool roiScanEnabled = false;

private:
    CROIContainer m_container;
    bool m_contextsLocked = false;
};
