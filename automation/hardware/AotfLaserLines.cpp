/*
 * Builds laser-line settings from the AOTF models and overlays the beam splitter's values.
 * ReadFromAotfs fills the list from scratch; RefreshWelvarValues later updates only the
 * beam-splitter fields in place, so intensities keep the state of the last full read.
 */
#include "automation/hardware/AotfLaserLines.h"

#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelWelvar.h"

namespace {

// The AOTF combined with the acousto-optical beam splitter.
constexpr LONG kWelvarAotfKind = 10;

// Null counts as inactive, so callers may dereference the pointer once this returns true.
bool IsActive(const CModelWelvar* welvar) {
    return welvar != nullptr && welvar->IsActive();
}

// The lookup goes by wavelength, not line index. Imaging and ROI value start out equal.
void TakeWelvar(SLaserLineSetting& line, const CModelWelvar& welvar) {
    line.WelvarValue = line.RoiWelvarValue = welvar.GetValue(line.Wavelength);
    line.DoubleMode = welvar.IsDoubleMode(line.Wavelength) ? 1 : 0;
}

} // namespace

void ReadFromAotfs(CLaserLineSettingArray& lines, const std::vector<CModelAotf*>& aotfs,
                   const CModelWelvar* welvar, LONG valueSet) {
    lines.clear();
    for (CModelAotf* aotf : aotfs) {
        const LONG kind = aotf->GetAotfType();
        for (LONG index = 0; index < aotf->GetLaserLineCount(); ++index) {
            // Filled by position, so the order must follow the fields of SLaserLineSetting. The
            // -1, -1 and 0 stand unless TakeWelvar replaces them.
            SLaserLineSetting line{aotf->GetLaserLineWavelength(index),
                                   index,
                                   aotf->GetLaserLineIntensity(index, valueSet),
                                   aotf->GetLaserLineLowIntensity(index),
                                   -1,
                                   -1,
                                   0,
                                   valueSet,
                                   kind};
            if (kind == kWelvarAotfKind && IsActive(welvar))
                TakeWelvar(line, *welvar);
            lines.SetAtGrow(LONG(lines.size()), line);
        }
    }
}

void RefreshWelvarValues(CLaserLineSettingArray& lines, const CModelWelvar* welvar) {
    if (!IsActive(welvar))
        return;
    for (SLaserLineSetting& line : lines)
        TakeWelvar(line, *welvar);
}
