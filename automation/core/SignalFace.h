#pragma once
// The detector operations of the signal model, as panels, commands and knob handlers below the object
// model call them. A channel is an EChannel code; a channel without a detection unit answers the
// neutral value (0, 0.0, false, an empty text, "?" for unit texts, -1 for the pre-amplifier mode) and
// changes nothing. Errors of the detection units (not initialised, value out of range) pass through.
// Gains and offsets are in device units.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <optional>

// A detector's offset in device units as the panels show it: in percent of its device range; none for
// an empty range.
inline std::optional<double> OffsetPercentOfRange(LONG device, LONG minimum, LONG maximum) {
    if (maximum == minimum)
        return std::nullopt;
    return double(device) * 100.0 / double(maximum - minimum);
}

class CPanelBoxSelectivityArray;
class CPreampArray;

class CSignalFace {
public:
    virtual bool IsSignalAvailable() const = 0;
    virtual bool CanAutoCalibrate(LONG channel) const = 0;
    virtual void AutoCalibrateDetectionUnit(LONG channel) = 0;
    virtual bool IsReflectedLightDetector(LONG channel) const = 0;
    virtual CString GetDetectionUnitName(LONG channel) const = 0;
    virtual CString GetDetectionUnitDescription(LONG channel) const = 0;
    virtual bool IsDetectionUnitInitialized(LONG channel) const = 0;

    // The list is left untouched without a unit.
    virtual void GetPreampModes(LONG channel, CPreampArray& modes) const = 0;
    virtual bool HasPreampModes(LONG channel) const = 0;
    virtual LONG GetPreampMode(LONG channel) const = 0;
    virtual void SetPreampMode(LONG channel, LONG mode) = 0;

    virtual LONG GetVideoOffsetDevMin(LONG channel) const = 0;
    virtual LONG GetVideoOffsetDevMax(LONG channel) const = 0;
    // Highest minus lowest device value plus one.
    virtual LONG GetVideoOffsetStepCount(LONG channel) const = 0;
    virtual double VideoOffsetToPhysical(LONG dev, LONG channel) const = 0;
    virtual LONG PhysicalToVideoOffset(double phys, LONG channel) const = 0;
    virtual CString GetDetectorOffsetUnit(LONG channel) const = 0;

    virtual LONG GetHighVoltageDevMin(LONG channel) const = 0;
    virtual LONG GetHighVoltageDevMax(LONG channel) const = 0;
    virtual LONG GetHighVoltageStepCount(LONG channel) const = 0;
    virtual double GetHighVoltageMin(LONG channel) const = 0;
    virtual double GetHighVoltageMax(LONG channel) const = 0;
    virtual double HighVoltageToPhysical(LONG dev, LONG channel) const = 0;
    virtual LONG PhysicalToHighVoltage(double volts, LONG channel) const = 0;
    virtual CString GetHighVoltageUnit(LONG channel) const = 0;
    // Index 0 the high voltage's knob table, 1 the offset's; null for any other index. The driver
    // keeps the table.
    virtual CPanelBoxSelectivityArray* GetDetectionUnitKnobData(LONG index, LONG channel) const = 0;

    // In virtual mode these read and write the current virtual settings record, unchecked.
    virtual LONG GetDetectorGain(LONG channel) const = 0;
    virtual void SetDetectorGain(LONG value, LONG channel, bool publish) = 0;
    virtual LONG GetDetectorOffset(LONG channel) const = 0;
    virtual void SetDetectorOffset(LONG value, LONG channel, bool publish) = 0;
    virtual LONG GetExtDynDetectorGain(LONG channel) const = 0;
    virtual void SetExtDynDetectorGain(LONG value, LONG channel) = 0;
    virtual LONG GetExtDynDetectorOffset(LONG channel) const = 0;
    virtual void SetExtDynDetectorOffset(LONG value, LONG channel) = 0;

    // A reference unit is addressed by its reference channel.
    virtual bool HasReferenceUnit(LONG number) const = 0;
    virtual bool HasReferenceCorrection(LONG number) const = 0;
    virtual void EnableReferenceCorrection(LONG number) = 0;
    virtual void DisableReferenceCorrection(LONG number) = 0;
    virtual bool GetReferenceCorrection(LONG number) const = 0;

protected:
    ~CSignalFace() = default;
};
