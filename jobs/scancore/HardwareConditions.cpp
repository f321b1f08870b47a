#include "jobs/scancore/HardwareConditions.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanPath.h"

void CaptureAllAotfs(CLaserLineSettingArray& lines, LONG valueSet) {
    lines.clear();
    CAotfArray aotfs;
    GetAotfs(aotfs);
    for (const CAotf* aotf : aotfs)
        for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line) {
            SLaserLineSetting setting;
            setting.Wavelength = aotf->GetLaserLineWavelength(line);
            setting.LineIndex = line;
            setting.Intensity = aotf->GetLaserLineIntensity(line, valueSet);
            setting.RoiIntensity = aotf->GetLaserLineLowValue(line);
            setting.ValueSet = valueSet;
            setting.AotfKind = aotf->GetAotfType();
            lines.push_back(setting);
        }
}

void CaptureActiveUnits(CDetectorConditionArray& conditions, LONG valueSet) {
    conditions.clear();
    const CDetectionUnitArray units = GetDetectionUnits();
    for (const CDetectionUnit* unit : units.GetUnits()) {
        if (!unit || !unit->IsActive())
            continue;
        SDetectorCondition condition;
        condition.Channel = unit->GetChannel();
        condition.Active = 1;
        condition.HighVoltage = unit->GetHighVoltage();
        condition.Offset = unit->GetVideoOffset();
        condition.ExtDynActive = unit->IsExtDynActive() ? 1 : 0;
        condition.ExtDynGain = unit->GetExtDynGain();
        condition.ExtDynOffset = unit->GetExtDynOffset();
        condition.ValueSet = valueSet;
        conditions.push_back(condition);
    }
}
