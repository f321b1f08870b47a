#pragma once
// What the scan knob handlers need of the scanner model: the zoom in device units (the largest zoom
// has the smallest device value) and its factor, the scan format and moving the scan position. The
// scanner model registers itself; null before.

#include "platform/wintypes.h"

class CModelScannerFace {
public:
    // The device value of the smallest zoom, and of the largest.
    virtual LONG GetZoomMin() const = 0;
    virtual LONG GetZoomMax() const = 0;
    virtual LONG GetZoom() const = 0;
    virtual void SetZoom(LONG zoom) = 0;
    virtual double ZoomToFactor(LONG zoom) const = 0;
    virtual LONG FactorToZoom(double factor) const = 0;
    // Pixels in x and in the second dimension.
    virtual void GetScanFormat(LONG& x, LONG& y) const = 0;
    // Direction 1 right, 2 left, 4 down, 8 up; the distance in percent of the field.
    virtual void MoveInDirection(LONG direction, double distance) = 0;

    static CModelScannerFace* Get();
    static void Set(CModelScannerFace* scanner);

protected:
    ~CModelScannerFace() = default;
};
