#pragma once
// What the tree container does with classes of the logical-device layer above it: that layer installs
// these hooks, so the container can reach the scan control unit and the root folder, and empty the
// layer's device lists whenever the tree changes.

#include "platform/wintypes.h"

#include <functional>

class CDeviceContainer;

struct SDeviceTreeHooks {
    // After every change of the tree, with the device cache.
    std::function<void()> treeChanged;
    // After a load: the program's tree number into the root folder.
    std::function<void(CDeviceContainer&, LONG)> setRootFolderTreeNumber;
    std::function<void(CDeviceContainer&, LONG, LONG, LONG)> setPhaseCalPoint;
    std::function<void(CDeviceContainer&, LONG, LONG)> createPhaseArray;
    // The relinking of detection units and spectral mirror units.
    std::function<void(CDeviceContainer&)> relinkDetectors;
};

// Unset hooks do nothing.
void InstallDeviceTreeHooks(SDeviceTreeHooks hooks);
const SDeviceTreeHooks& GetDeviceTreeHooks();
