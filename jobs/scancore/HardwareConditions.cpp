/*
 * Copies the current settings of AOTFs and detection units into plain lists, one entry per laser
 * line or unit. Both AOTF captures work in two passes: AppendLines records what the AOTF knows,
 * then FillWelvarValues adds the beam-splitter values by wavelength. The two detector captures
 * share one loop and differ only in the active filter.
 */
#include "jobs/scancore/HardwareConditions.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanPath.h"
#include "scanning/core/WelvarFace.h"

namespace {

constexpr LONG kVisibleAotf = 10;

void AppendLines(CLaserLineSettingArray& lines, const CAotf& aotf, LONG valueSet) {
    for (LONG line = 0; line < aotf.GetLaserLineCount(); ++line) {
        SLaserLineSetting setting;
        setting.Wavelength = aotf.GetLaserLineWavelength(line);
        // The actions that write a list back address the line by this index within its AOTF; its
        // place in the list will not do, since that runs on across several AOTFs.
        setting.LineIndex = line;
        setting.Intensity = aotf.GetLaserLineIntensity(line, valueSet);
        // Read without the value set, unlike the intensity above.
        setting.RoiIntensity = aotf.GetLaserLineLowValue(line);
        setting.ValueSet = valueSet;
        setting.AotfKind = aotf.GetAotfType();
        lines.push_back(setting);
    }
}

void CaptureUnits(CDetectorConditionArray& conditions, LONG valueSet, bool onlyActive) {
    conditions.clear();
    const CDetectionUnitArray units = GetDetectionUnits();
    for (const CDetectionUnit* unit : units.GetUnits()) {
        // Skipped units leave no gap, so an entry is identified by its channel and not by its
        // position.
        if (!unit || (onlyActive && !unit->IsActive()))
            continue;
        SDetectorCondition condition;
        condition.Channel = unit->GetChannel();
        condition.Active = unit->IsActive() ? 1 : 0;
        condition.HighVoltage = unit->GetHighVoltage();
        condition.Offset = unit->GetVideoOffset();
        condition.ExtDynActive = unit->IsExtDynActive() ? 1 : 0;
        condition.ExtDynGain = unit->GetExtDynGain();
        condition.ExtDynOffset = unit->GetExtDynOffset();
        condition.ValueSet = valueSet;
        conditions.push_back(condition);
    }
}

} // namespace

void CaptureAllAotfs(CLaserLineSettingArray& lines, LONG valueSet) {
    lines.clear();
    CAotfArray aotfs;
    GetAotfs(aotfs);
    for (const CAotf* aotf : aotfs)
        AppendLines(lines, *aotf, valueSet);
    FillWelvarValues(lines);
}

void CaptureAotf(CLaserLineSettingArray& lines, LONG kind, LONG valueSet) {
    lines.clear();
    if (const CAotf* aotf = GetAotf(kind))
        AppendLines(lines, *aotf, valueSet);
    FillWelvarValues(lines);
}

void FillWelvarValues(CLaserLineSettingArray& lines) {
    const CWelvarFace* welvar = CWelvarFace::GetActive();
    for (SLaserLineSetting& line : lines) {
        const bool served = welvar && line.AotfKind == kVisibleAotf;
        // The -1 must stay distinct from 0: CISAChangeWelvarValue skips negative values but writes
        // a zero to the beam splitter.
        line.WelvarValue = served ? welvar->GetIntensity(line.Wavelength) : -1;
        line.RoiWelvarValue = served ? welvar->GetLowIntensity(line.Wavelength) : -1;
        line.DoubleMode = served && welvar->IsDoubleMode(line.Wavelength) ? 1 : 0;
    }
}

void CaptureAllUnits(CDetectorConditionArray& conditions, LONG valueSet) {
    CaptureUnits(conditions, valueSet, false);
}

void CaptureActiveUnits(CDetectorConditionArray& conditions, LONG valueSet) {
    CaptureUnits(conditions, valueSet, true);
}
