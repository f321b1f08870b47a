#pragma once
// What an AOTF driver (or the beam splitter's) offers the AOTF device: laser-line intensities in device
// units per bank, the low intensity per line, blanking, the output switch, the ROI mask and the
// crystal temperatures.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvAotfDevice : public IDrvBase {
public:
    // The value that switches a line off.
    virtual LONG GetIntensityDevMin() = 0;
    virtual LONG GetIntensityDevMax() = 0;
    virtual LONG GetIntensityDevRange() = 0;
    virtual void SetIntensity(LONG line, LONG value, LONG bank) = 0;
    // The value last written.
    virtual LONG GetIntensity(LONG line, LONG bank) = 0;
    virtual void SetLowIntensity(LONG line, LONG value) = 0;
    // Negative when the driver has no low intensity.
    virtual LONG GetLowIntensity(LONG line) = 0;
    // The line's wavelength.
    virtual LONG GetLaserLine(LONG line) = 0;
    virtual CString GetLaserLineUnit() = 0;
    // The names of the lasers below the driver.
    virtual CString GetLaserNames() = 0;
    // Blanking on (mode 1), latched until DisableBlanking.
    virtual void EnableBlanking() = 0;
    // When latched: the output off (mode 0); clears the latch.
    virtual void DisableBlanking() = 0;
    // The latch.
    virtual bool IsBlankingEnabled() = 0;
    // The output on without blanking (mode 2) and off (mode 0).
    virtual void SwitchOn() = 0;
    virtual void SwitchOff() = 0;
    virtual bool IsSwitchedOn() = 0;
    // The AOTF's kind code (60: the beam splitter).
    virtual LONG GetKind() = 0;
    virtual LONG GetLaserLineCount() = 0;
    virtual void EnableRoiMask(bool enable) = 0;
    virtual bool WriteRoiMaskEntry(LONG line, LONG a, LONG b, LONG c, LONG d) = 0;
    virtual bool PrepareRoiMask(LONG a, LONG b, LONG c) = 0;
    virtual void SetRoiMode(bool on) = 0;
    // First flag false: mode 1 with the second flag, else 2; first flag true: mode 4 with it, else 0.
    virtual void SetBlankingMode(bool first, bool second) = 0;
    // Reads the crystal temperatures now; a crystal out of regulation raises the program's error.
    virtual void PollTemperatures() = 0;
    virtual double GetRoiTiming(LONG a, LONG b) = 0;
};
