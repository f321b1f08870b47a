#pragma once
// What a scan-mirror driver (a galvanometer or a piezo of one axis) offers the scan actuator: gain
// (the amplitude) and offset (also the held position) in device units over its ranges, the activation
// state, and the facts the scan engine and the bleach execution need. The slot order is fixed.

#include "devices/framework/DrvBase.h"
#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

#include <vector>

class CPanelBoxSelectivityArray;

// The ranges an actuator hands to its driver once.
struct SScanActuatorRanges {
    LONG GainDevMin = 0;
    LONG GainDevMax = 0;
    double GainMin = 0.0;
    double GainMax = 0.0;
    LONG OffsetDevMin = 0;
    LONG OffsetDevMax = 0;
    double OffsetMin = 0.0;
    double OffsetMax = 0.0;
    LONG PositionDevMin = 0;
    LONG PositionDevMax = 0;

    bool operator==(const SScanActuatorRanges&) const = default;
};

// A scan actuator's position was set.
class TM_HW_ActuatorPosition : public CLSubscriptive {};

class IDrvScanActuatorDevice : public IDrvBase {
public:
    // 1-6: the activation state.
    virtual void Refresh() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual bool IsActive() = 0;
    virtual bool SupportsTimeLineScan() = 0;
    // The output off; the activation state stays.
    virtual void SwitchOff() = 0;
    // 7-17: gain; physical gains are zoom factors.
    virtual double GetGainMin() = 0;
    virtual double GetGainMax() = 0;
    virtual LONG GetGainDevMin() = 0;
    virtual LONG GetGainDevMax() = 0;
    virtual LONG GetGainDevSpan() = 0;
    virtual void SetGain(LONG gain) = 0;
    // GainDevMin before any gain was set.
    virtual LONG GetGain() = 0;
    // 0x20009001 outside the device gain range.
    virtual void CheckGain(LONG gain) = 0;
    // Empties the array and lists the offered zoom factors, ascending.
    virtual void GetGainChoices(std::vector<double>& zooms) = 0;
    virtual double GetScanFieldSize(LONG gain) = 0;
    virtual LONG GetGainForScanFieldSize(double size) = 0;
    // 18-28: offset, which is also the held position.
    virtual double GetOffsetMin() = 0;
    virtual double GetOffsetMax() = 0;
    virtual LONG GetOffsetDevMin() = 0;
    virtual LONG GetOffsetDevMax() = 0;
    virtual LONG GetOffsetDevSpan() = 0;
    virtual void SetOffset(LONG offset) = 0;
    // OffsetDevMin before any offset was set.
    virtual LONG GetOffset() = 0;
    virtual void CheckOffset(LONG offset) = 0;
    virtual bool IsOffsetAdjustable() = 0;
    virtual LONG GetPositionDevMin() = 0;
    virtual LONG GetPositionDevMax() = 0;
    // 29-38: the mirror's kind and the scan engine's needs.
    // 0 X, 1 Y, 2 Z.
    virtual LONG GetAxis() = 0;
    virtual bool IsResonant() = 0;
    // Milliseconds to wait after a position change.
    virtual LONG GetSettlingTime() = 0;
    virtual void SetRanges(const SScanActuatorRanges& ranges) = 0;
    // The driver's own table.
    virtual CPanelBoxSelectivityArray* GetPanelBoxSelectivity() = 0;
    virtual void UpdatePanelBoxSelectivity(double magnification) = 0;
    virtual bool GetModeFlag() = 0;
    virtual double GetZStep(double value) = 0;
    // How far positions may reach beyond the offset range, in device units.
    virtual LONG GetPositionExtension() = 0;
    virtual void SetModeFlag(bool flag) = 0;
};
