/*
 * Implements actions that write stored laser-line and detector values to the instrument. The
 * setters copy the values into the action and Execute replays that copy, so later changes to the
 * source list have no effect. An Execute that finishes returns true even if a device was absent,
 * so the result does not tell whether values were written. Clone duplicates the concrete action
 * together with its stored values.
 */
#include "jobs/scancore/ISAChangeConditions.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "foundation/LErrorPtr.h"
#include "scanning/core/WelvarFace.h"

namespace {

constexpr LONG kVisibleAotf = 10;

// Each line with the AOTF of its kind; lines whose kind the instrument lacks are left out.
template <class Apply> void ForEachPresentLine(const CLaserLineSettingArray& lines, Apply apply) {
    // The AOTF is looked up anew for every line because one list may mix lines of several AOTFs.
    for (const SLaserLineSetting& line : lines)
        if (CAotf* aotf = GetAotf(line.AotfKind))
            apply(*aotf, line);
}

} // namespace

std::unique_ptr<CNDInterScanActionBase> CISASetHV::Clone() const {
    return std::make_unique<CISASetHV>(*this);
}

bool CISASetHV::Execute(void* /*context*/) {
    return true;
}

void CISAChangePMTValue::SetDetectorConditions(const CDetectorConditionArray& conditions, bool silent) {
    m_conditions.Copy(conditions);
    m_silent = silent;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangePMTValue::Clone() const {
    return std::make_unique<CISAChangePMTValue>(*this);
}

bool CISAChangePMTValue::Execute(void* /*context*/) {
    for (const SDetectorCondition& condition : m_conditions) {
        // Active is the flag stored in the condition, not the unit's present state. A unit whose
        // entry has it off keeps its voltage and offset.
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

void CISALaserLineAction::SetLaserLines(const CLaserLineSettingArray& lines, bool silent) {
    m_lines.Copy(lines);
    m_silent = silent;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeSeqAotf::Clone() const {
    return std::make_unique<CISAChangeSeqAotf>(*this);
}

bool CISAChangeSeqAotf::Execute(void* /*context*/) {
    ForEachPresentLine(m_lines, [this](CAotf& aotf, const SLaserLineSetting& line) {
        // The normal value goes to the value set recorded in the line, while the low value is
        // written without one.
        aotf.SetLaserLineIntensity(line.LineIndex, line.Intensity, !m_silent, line.ValueSet);
        aotf.SetLowIntensity(line.LineIndex, line.RoiIntensity, !m_silent);
    });
    return true;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeSeqHighAotf::Clone() const {
    return std::make_unique<CISAChangeSeqHighAotf>(*this);
}

// Leaves the low intensities as they are, unlike CISAChangeSeqAotf.
bool CISAChangeSeqHighAotf::Execute(void* /*context*/) {
    ForEachPresentLine(m_lines, [this](CAotf& aotf, const SLaserLineSetting& line) {
        aotf.SetLaserLineIntensity(line.LineIndex, line.Intensity, !m_silent, line.ValueSet);
    });
    return true;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeAotfLowValue::Clone() const {
    return std::make_unique<CISAChangeAotfLowValue>(*this);
}

bool CISAChangeAotfLowValue::Execute(void* /*context*/) {
    // Null if the beam splitter was not asked for or none is active, so one check in the loop
    // covers both.
    CWelvarFace* welvar = m_alsoWelvar ? CWelvarFace::GetActive() : nullptr;
    ForEachPresentLine(m_lines, [&](CAotf& aotf, const SLaserLineSetting& line) {
        aotf.SetLowIntensity(line.LineIndex, line.RoiIntensity, !m_silent);
        // Zero is skipped here along with -1, whereas CISAChangeWelvarValue writes a zero.
        if (welvar && line.RoiWelvarValue > 0)
            welvar->SetLowIntensity(line.Wavelength, line.RoiWelvarValue);
    });
    return true;
}

std::unique_ptr<CNDInterScanActionBase> CISAChangeWelvarValue::Clone() const {
    return std::make_unique<CISAChangeWelvarValue>(*this);
}

bool CISAChangeWelvarValue::Execute(void* /*context*/) {
    CWelvarFace* welvar = CWelvarFace::GetActive();
    if (!welvar)
        return true;
    for (const SLaserLineSetting& line : m_lines) {
        if (line.AotfKind != kVisibleAotf)
            continue;
        // The error is already in the message log; the other lines still follow.
        try {
            // Each value is checked on its own: ROI -1 with normal 300 sets only the normal
            // intensity. Both calls share one try block, so a CLErrorPtr from the first also skips
            // the second for this line.
            if (line.RoiWelvarValue >= 0)
                welvar->SetLowIntensity(line.Wavelength, line.RoiWelvarValue);
            if (line.WelvarValue >= 0)
                welvar->SetIntensity(line.Wavelength, line.WelvarValue);
        } catch (const CLErrorPtr&) {
        }
    }
    return true;
}
