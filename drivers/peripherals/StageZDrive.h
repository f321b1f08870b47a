#pragma once
// The focus-drive slots that a stage controller serving its Z axis as a z-drive answers alike: lengths
// in metres, no thresholds, no lowering, no stand-library conversions and no published positions.

#include "devices/logical/DrvZDriveDevice.h"

#include <vector>

class CStageZDrive : public IDrvZDriveDevice {
public:
    CString GetUnitName() override { return L"m"; }
    bool GetThresholds(LONG&, LONG&) override { return false; }
    bool SetThresholds(LONG&, LONG&) override { return false; }
    bool IsUpperThresholdSet() override { return false; }
    bool IsZWideMode() override { return true; }
    void GetZWideStatus(SZPositionerInfo&, bool) override {}
    LONG MoveFocusLowering(bool) override { return 0; }
    // The knob steps of the panel box: none.
    const std::vector<CString>* GetPositionModes() override { return &m_positionModes; }
    void SetAutomaticMode(LONG) override {}
    LONG MicronsToControlUnits(LONG) override { return -1; }
    LONG ControlUnitsToMicrons(LONG) override { return -1; }
    void SetDirection(bool) override {}
    bool PublishesPositions() override { return false; }
    double GetSettleTime(double) override { return 0.0; }

private:
    std::vector<CString> m_positionModes;
};
