#pragma once
// What the image windows read of the scanner model while a scan runs into them: the y direction (2
// bidirectional), whether ROI scanning or the zoom-in region is on, and the engine's display value of a zoom
// factor. The scanner model registers itself while it is initialised; null otherwise.

#include "platform/wintypes.h"

class CScannerViewFace {
public:
    virtual LONG GetScanDirectionY() const = 0;
    virtual bool IsRoiScanEnabled() const = 0;
    virtual LONG GetZoomDisplayValue(double zoom) const = 0;
    // While the zoom-in region is placed.
    virtual bool IsZoomInEnabled() const = 0;

    static CScannerViewFace* Get();
    static void Set(CScannerViewFace* scanner);

protected:
    ~CScannerViewFace() = default;
};
