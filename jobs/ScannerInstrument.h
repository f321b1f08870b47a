#pragma once
// The live instrument as the virtual settings records read it: the scan settings of the program's
// scan engine and its scan control unit.

#include "automation/core/VirtualScannerInstrument.h"

class CScanSettingsResponder;

class CScannerInstrument : public IVirtualScannerInstrument {
public:
    explicit CScannerInstrument(CScanSettingsResponder& responder) : m_responder(responder) {}

    bool IsUVShutterOpen() const override;
    bool IsVisibleShutterOpen() const override;
    bool IsMPShutterOpen() const override;
    bool IsChaserUVShutterOpen() const override;
    bool IsChaserVisibleShutterOpen() const override;
    // The scan control unit's speed code; 0 without a unit.
    LONG GetScanSpeed() const override;
    void GetScanFormat(LONG& x, LONG& y) const override;
    LONG GetZoom() const override;
    LONG GetMaxZoom(LONG speed) const override;
    LONG GetScanDirection() const override;
    bool IsRoiScan() const override;

private:
    CScanSettingsResponder& m_responder;
};
