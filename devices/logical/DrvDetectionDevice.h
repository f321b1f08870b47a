#pragma once
// What a detector driver (a photomultiplier with its amplifier) offers the detection unit. Values in
// device units are integers with an inclusive device range; physical values are doubles with a closed
// range, resolution (Max - Min) / DevRange. The logical channel is answered before initialisation.
// Drivers that check ranges themselves raise 0x20009001; others send values unchecked, so callers
// check first.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CPanelBoxSelectivityArray;
class CPreampArray;

// Logical channels: 1 to 10 descanned, 100 transmission, 1000 to 1003 non-descanned, 1100 reference.
constexpr LONG kReferenceChannel = 1100;

class IDrvDetectionDevice : public IDrvBase {
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual bool IsActive() = 0;
    // 1 << (detector number - 1) while initialised and on; 0 otherwise.
    virtual LONG GetChannelMask() = 0;

    virtual double GetHighVoltageMin() = 0;
    virtual double GetHighVoltageMax() = 0;
    virtual double GetHighVoltageResolution() = 0;
    virtual CString GetHighVoltageUnit() = 0;
    virtual LONG GetHighVoltageDevMin() = 0;
    virtual LONG GetHighVoltageDevMax() = 0;
    virtual LONG GetHighVoltageDevRange() = 0;
    virtual void SetHighVoltage(LONG dev) = 0;
    virtual LONG GetHighVoltage() = 0;
    virtual bool IsHighVoltageInRange(double phys) = 0;
    virtual bool IsHighVoltageDevInRange(LONG dev) = 0;

    virtual double GetVideoOffsetMin() = 0;
    virtual double GetVideoOffsetMax() = 0;
    virtual double GetVideoOffsetResolution() = 0;
    virtual CString GetVideoOffsetUnit() = 0;
    virtual LONG GetVideoOffsetDevMin() = 0;
    virtual LONG GetVideoOffsetDevMax() = 0;
    virtual LONG GetVideoOffsetDevRange() = 0;
    virtual void SetVideoOffset(LONG dev) = 0;
    virtual LONG GetVideoOffset() = 0;
    virtual bool IsVideoOffsetInRange(double phys) = 0;
    virtual bool IsVideoOffsetDevInRange(LONG dev) = 0;

    virtual LONG GetLogicalChannel() = 0;
    // The 1-based hardware index on the board or controller.
    virtual LONG GetDetectorNumber() = 0;
    virtual CString GetSecondName() = 0;
    virtual bool IsNonDescanned() = 0;

    virtual void SetPreampMode(LONG mode) = 0;
    virtual LONG GetPreampMode() = 0;
    // Empties the list, then fills it.
    virtual void GetPreampModes(CPreampArray& modes) = 0;

    virtual bool CanAutoCalibrate() = 0;
    virtual bool IsCalibrated() = 0;
    // May switch the channel on and change the high voltage; true on success.
    virtual bool Calibrate() = 0;

    virtual bool SupportsExtDyn() = 0;
    virtual void SetExtDynActive(bool on) = 0;
    virtual bool IsExtDynActive() = 0;
    virtual void SetExtDynOffset(LONG value) = 0;
    virtual LONG GetExtDynOffset() = 0;
    virtual void SetExtDynGain(LONG value) = 0;
    virtual LONG GetExtDynGain() = 0;

    // Knob 0 the high voltage's table, 1 the offset's, null otherwise; the driver keeps it.
    virtual CPanelBoxSelectivityArray* GetSelectivityArray(LONG knob) = 0;
};
