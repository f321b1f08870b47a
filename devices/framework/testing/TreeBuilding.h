#pragma once
// Trees of device tests: a device added under a name and activation mark, one found by name and class.

#include "devices/framework/DeviceContainer.h"

// An empty name keeps the device's default name.
template <class T>
T* AddNamedDevice(CDeviceTreeContainer& container, CDevice* parent, const CString& name,
                  bool activated = true) {
    auto* device = static_cast<T*>(container.AddDevice(parent, CDeviceOwner(new T)));
    if (!name.IsEmpty())
        device->SetName(name);
    container.SetActivated(device, activated);
    return device;
}

// The first device in tree order of exactly that class with that name; null without one.
inline CDevice* FindNamedDevice(const CDeviceContainer& container, const CString& name,
                                const CString& className) {
    for (CDevice* device : container.GetDevices())
        if (device->GetName() == name && device->GetClassName() == className)
            return device;
    return nullptr;
}
