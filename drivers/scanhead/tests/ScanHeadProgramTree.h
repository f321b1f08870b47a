#pragma once
// Devices in the program's own tree, where the device accessors (the scan control unit, the beam
// splitter's crystals) find them, while the drivers they use live in a test's own container.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"

template <class T> T* AddToProgramTree(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    auto* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}
