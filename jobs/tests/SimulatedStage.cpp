#include "jobs/tests/SimulatedStage.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "drivers/peripherals/DrvAxis.h"

#include <utility>

namespace {

template <class T> T* Add(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}

} // namespace

SSimulatedStage AddSimulatedStage(CDevice* root) {
    SSimulatedStage added;
    added.controller = Add<CDrvStageControllerSimulator>(root);
    for (const auto& [type, channel] : {std::pair{kStageAxisX, 1L}, {kStageAxisY, 2L}}) {
        auto* axis = Add<CDrvAxis>(added.controller);
        SAxisSettings settings;
        settings.Type = type;
        settings.Active = true;
        settings.PosDevMin = -100000;
        settings.PosDevMax = 100000;
        settings.SpeedMin = 0.5;
        settings.SpeedMax = 5.0;
        settings.ThreadPitch = 0.1;
        axis->SetAxisSettings(settings);
        axis->SetChannel(channel);
        axis->OnLinkChanged();
    }
    added.stand = Add<CMicroscopeStand>(root);
    added.stand->SetPhysicalDevice(Add<CTestStandDriver>(root));
    added.stage = Add<CXYZStage>(added.stand);
    added.stage->SetPhysicalDevice(added.controller);
    return added;
}
