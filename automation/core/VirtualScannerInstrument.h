#pragma once
// What a virtual scanner settings record reads of the live instrument. The record sits below the scan
// engine, so it reaches the instrument only through this face; the scanner model installs the one
// implementation when it initialises and removes it when it de-initialises.

#include "platform/wintypes.h"

class IVirtualScannerInstrument {
public:
    virtual ~IVirtualScannerInstrument() = default;

    virtual bool IsUVShutterOpen() const = 0;
    virtual bool IsVisibleShutterOpen() const = 0;
    virtual bool IsMPShutterOpen() const = 0;
    virtual bool IsChaserUVShutterOpen() const = 0;
    virtual bool IsChaserVisibleShutterOpen() const = 0;
    virtual LONG GetScanSpeed() const = 0;
    virtual void GetScanFormat(LONG& x, LONG& y) const = 0;
    virtual LONG GetZoom() const = 0;
    // The largest zoom the given speed allows.
    virtual LONG GetMaxZoom(LONG speed) const = 0;
    virtual LONG GetScanDirection() const = 0;
    virtual bool IsRoiScan() const = 0;
};
