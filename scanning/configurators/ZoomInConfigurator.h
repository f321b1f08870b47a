#pragma once
// Zooming into a region of the scan field, and zooming onto the ROIs. These forms have no zoom-in ROI
// and never zoom: they keep the operator's switches, and preparing a scan changes nothing.

class CZoomInConfigurator {
public:
    void Initialize() {}
    void Release() {}
    void PrepareScan() {}
    bool zoomInEnabled = false;
};

class CZoomRoiConfigurator {
public:
    void PrepareScan() {}
    bool roiZoomInEnabled = false;
};
