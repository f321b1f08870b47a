/*
 * Answers a stain's emission spectrum by name, from the catalogue first and then from the stains
 * that GetStains collects.
 */
#include "Applications/core/HardwareInformationStains.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Stain.h"

namespace {

void AppendSpectrum(const CStain& stain, std::vector<SStainSpectrumPoint>& points) {
    // The position is cut to whole nanometres, so 520.7 becomes 520.
    for (const CSpectrumBasePoint& point : stain.GetEmissionSpectrum().GetPoints())
        points.push_back({int32_t(point.position), point.value});
}

} // namespace

bool CHardwareInformationStains::GetStainSpectrum(std::vector<SStainSpectrumPoint>& points,
                                                  const CString& name) const {
    // An unknown name gives index -1, which GetAt turns into null, so the search goes on below.
    if (const CBase* entry = GetAt(FindStainByName(name))) {
        if (const auto* stain = dynamic_cast<const CStain*>(entry))
            AppendSpectrum(*stain, points);
        // Any catalogue entry of that name ends the search, even one without a spectrum.
        return true;
    }
    CStainArray stains;
    GetStains(stains);
    for (const CStain* stain : stains)
        if (stain->GetName() == name) {
            AppendSpectrum(*stain, points);
            return true;
        }
    return false;
}
