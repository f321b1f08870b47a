#pragma once
// Small records of the scan settings that the lower layers fill: the notification the virtual scanner
// settings collect while their lock is held and dispatch afterwards, and one laser line of an AOTF with
// its intensities.

#include "platform/wintypes.h"

#include <vector>

struct SNotify {
    // 1 intensity, 2 mode, 3 laser configuration, 4 beam-splitter channels exhausted.
    LONG Kind = 0;
    LONG Value1 = 0;
    LONG Value2 = 0;
    BYTE Flag1 = 0;
    BYTE Flag2 = 0;

    bool operator==(const SNotify&) const = default;
};

using CNotifyList = std::vector<SNotify>;

struct SLaserLineSetting {
    // Also selects the beam splitter's crystal line.
    LONG Wavelength = 0;
    // The line's index in its AOTF.
    LONG LineIndex = 0;
    // Device units: value set 0 (normal scan) and the ROI intensity.
    LONG Intensity = 0;
    LONG RoiIntensity = 0;
    // The beam splitter's values for the wavelength; below 0 none.
    LONG WelvarValue = -1;
    LONG RoiWelvarValue = -1;
    BYTE DoubleMode = 0;
    // 0 normal, 1 ROI.
    LONG ValueSet = 0;
    // 10 visible, 20 UV, 40 visible and UV, 50 MP, 60 beam splitter, 70 and 80 the chasers.
    LONG AotfKind = 0;

    bool operator==(const SLaserLineSetting&) const = default;
};

// The lists of these records and their arithmetic.
#include "jobs/core/ConditionLists.h"
