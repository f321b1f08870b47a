#pragma once
// ROI scanning: only the regions of interest of the scan field are lit. This form has no ROI container
// yet: ROI scanning stays off.

class CRoiConfigurator {
public:
    void Initialize() {}
    void Release() {}

    // Programs the AOTFs' ROI mode for the next scan; off, nothing to program.
    void UpdateAotfRoiMode() {}
    // After a zoom, a pan, a format or an image-size change the ROIs follow the scan field.
    void OnRoisChanged() {}
    void ProgramPendingRois() {}

    // Read directly by the facade's callers.
    bool roiScanEnabled = false;
};
