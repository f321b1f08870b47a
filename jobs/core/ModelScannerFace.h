#pragma once
// What the scan and z knob handlers need of the scanner model: the zoom in device units (the largest
// zoom has the smallest device value) and its factor, the scan format, moving the scan position, and
// the current z positioner (the z galvanometer or the z-wide drive) with its step table. The scanner
// model registers itself; null before.

#include "platform/wintypes.h"

class CPanelBoxSelectivityArray;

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

    virtual bool IsZPositioningAvailable() const = 0;
    virtual LONG GetZDevMin() const = 0;
    virtual LONG GetZDevMax() const = 0;
    virtual LONG GetZDevSpan() const = 0;
    // The positioner's current device value.
    virtual LONG QueryZPositioner() const = 0;
    // Metres of a device value, and the device value of metres (a conversion; nothing moves).
    virtual double GetZPosition(LONG value) const = 0;
    virtual LONG SetZPosition(double metres) = 0;
    // A relative move of the current positioner; option 1 while the z galvanometer is used.
    virtual void MoveZ(LONG delta, LONG option) = 0;
    // An absolute move to the device value.
    virtual void SetPosition(LONG value) = 0;
    // Null without a positioner; the positioner keeps it.
    virtual CPanelBoxSelectivityArray* GetZStepTable() const = 0;
    // 1 the z galvanometer, 2 the z-wide drive.
    virtual LONG GetZUseMode() const = 0;
    // A line scan over time (second dimension "t").
    virtual bool IsXTScan() const = 0;

    static CModelScannerFace* Get();
    static void Set(CModelScannerFace* scanner);

protected:
    ~CModelScannerFace() = default;
};
