#pragma once
// What the image windows read of the scanner model while a scan runs into them: the y direction (2
// bidirectional), whether ROI scanning is on, and the engine's display value of a zoom factor; what
// class a new region of a window gets follows the ROI scan, the zoom-in and bleaching, and in those modes
// the windows edit the scanner's own regions. The scanner model registers itself while it is
// initialised; null otherwise.

#include "platform/wintypes.h"

class CROIContainer;

class CScannerViewFace {
public:
    virtual LONG GetScanDirectionY() const = 0;
    virtual bool IsRoiScanEnabled() const = 0;
    virtual LONG GetZoomDisplayValue(double zoom) const = 0;
    virtual bool IsZoomInEnabled() const { return false; }
    virtual bool IsBleachEnabled() const { return false; }
    // The engine scans, as the scan buttons show it, ahead of the scan's start reaching the windows.
    virtual bool IsScanActive() const { return false; }
    // A quantification switches the ROI scan and the zoom-in off; the answer is the zoom-in's switch.
    virtual void EnableRoiScan(bool /*on*/) {}
    virtual bool EnableZoomIn(bool /*on*/) { return false; }
    // The regions the ROI scan, the zoom-in and the bleach run with, owned by the scanner; null for none.
    virtual CROIContainer* GetRoiScanRegions() const { return nullptr; }
    virtual CROIContainer* GetZoomInRegions() const { return nullptr; }
    virtual CROIContainer* GetBleachRegions() const { return nullptr; }

    static CScannerViewFace* Get();
    static void Set(CScannerViewFace* scanner);

protected:
    ~CScannerViewFace() = default;
};
