#include "jobs/scancore/ISAChangeConditions.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"

void CISAChangePMTValue::SetDetectorConditions(const CDetectorConditionArray& conditions, bool silent) {
    m_conditions.Copy(conditions);
    m_silent = silent;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangePMTValue::Clone() const {
    return std::make_unique<CISAChangePMTValue>(*this);
}

bool CISAChangePMTValue::Execute(void* /*context*/) {
    for (const SDetectorCondition& condition : m_conditions) {
        if (!condition.Active)
            continue;
        CDetectionUnit* unit = GetDetectionUnit(condition.Channel);
        if (!unit)
            continue;
        unit->SetHighVoltage(condition.HighVoltage, true);
        unit->SetVideoOffset(condition.Offset, true);
    }
    return true;
}

void CISAChangeSeqAotf::SetLaserLines(const CLaserLineSettingArray& lines, bool silent) {
    m_lines.Copy(lines);
    m_silent = silent;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeSeqAotf::Clone() const {
    return std::make_unique<CISAChangeSeqAotf>(*this);
}

bool CISAChangeSeqAotf::Execute(void* /*context*/) {
    for (const SLaserLineSetting& line : m_lines) {
        CAotf* aotf = GetAotf(line.AotfKind);
        if (!aotf)
            continue;
        aotf->SetLaserLineIntensity(line.LineIndex, line.Intensity, !m_silent, line.ValueSet);
        aotf->SetLowIntensity(line.LineIndex, line.RoiIntensity, !m_silent);
    }
    return true;
}
