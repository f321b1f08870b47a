#pragma once
// Zooming into a region of the scan field, and zooming onto the ROIs. These forms have no zoom-in ROI
// and never zoom: preparing a scan changes nothing.

class CZoomInConfigurator {
public:
    void Initialize() {}
    void Release() {}
    void PrepareScan() {}
};

class CZoomRoiConfigurator {
public:
    void PrepareScan() {}
};
