#include "Applications/core/HardwareInformationStains.h"

#include "devices/logical/Stain.h"

bool CHardwareInformationStains::GetStainSpectrum(std::vector<SStainSpectrumPoint>& points,
                                                  const CString& name) const {
    const CBase* stain = GetAt(FindStainByName(name));
    if (!stain)
        return false;
    if (const auto* device = dynamic_cast<const CStain*>(stain)) {
        for (const CSpectrumBasePoint& point : device->GetEmissionSpectrum().GetPoints())
            points.push_back({int32_t(point.position), point.value});
    }
    return true;
}
