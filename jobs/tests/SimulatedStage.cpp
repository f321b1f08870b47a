/*
 * Builds a stand and its stage as activated nodes of the global device tree and joins them to
 * simulated drivers.
 */
#include "jobs/tests/SimulatedStage.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "drivers/optics/DrvStageControllerSimulator.h"

namespace {

// The tree takes ownership through CDeviceOwner, so the returned pointer is for use and not for
// deletion.
template <class T> T* Add(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}

} // namespace

SSimulatedStage AddSimulatedStage(CDevice* root, CDrvStageControllerSimulator* controller) {
    SSimulatedStage added;
    added.controller = controller;
    added.stand = Add<CMicroscopeStand>(root);
    added.stand->SetPhysicalDevice(Add<CTestStandDriver>(root));
    // The stage hangs below the stand, not below the root.
    added.stage = Add<CXYZStage>(added.stand);
    added.stage->SetPhysicalDevice(controller);
    return added;
}
