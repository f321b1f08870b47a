#include "devices/logical/FilterWheel.h"

#include "devices/logical/DrvLinearDevice.h"

IMPLEMENT_DYNAMIC(CFilterWheel, CLogicalDevice)

LONG CFilterWheel::GetPosition() const {
    IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
    return driver ? driver->GetPosition() : -1;
}

bool CFilterWheel::SetPosition(LONG slot) {
    IDrvLinearDevice* driver = GetDriverCapability<IDrvLinearDevice>();
    if (driver && driver->GetPosition() != slot)
        driver->MoveTo(slot);
    return true;
}
