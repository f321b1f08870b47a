/*
 * Walks the direct children of a device in its container and joins the names of those that are
 * laser drivers; without a container the text is empty.
 */
#include "devices/logical/LaserNames.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DrvLaserDevice.h"

CString GetLaserNamesBelow(const CDevice& device) {
    CString names;
    const CDeviceContainer* container = device.GetContainer();
    if (!container)
        return names;
    const LONG count = container->GetChildCount(&device);
    for (LONG index = 0; index < count; ++index) {
        auto* laser = dynamic_cast<IDrvLaserDevice*>(container->GetChild(&device, index));
        if (!laser)
            continue;
        if (index > 0)
            names += L"/";
        names += laser->GetLaserName();
    }
    // An empty name between two others leaves "A//B", which becomes "A/B".
    names.Replace(L"//", L"/");
    return names;
}
