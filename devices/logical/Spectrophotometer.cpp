#include "devices/logical/Spectrophotometer.h"

#include "devices/logical/SpectrophotometerUnit.h"

IMPLEMENT_DYNAMIC(CSpectrophotometer, CLogicalDevice)
IMPLEMENT_DYNAMIC(CSpectrophotometerUnit, CLogicalDevice)

void CSpectrophotometer::GetSpectrophotometerUnits(CSpectrophotometerUnitArray& units) const {
    units.clear();
    InsertChildrenByChannel<CSpectrophotometerUnit>(
        *this, units,
        [&](size_t index, CSpectrophotometerUnit* unit) { units.insert(units.begin() + long(index), unit); });
}
