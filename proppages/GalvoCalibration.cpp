/*
 * Helpers for the calibration pages: they look up the galvanometers, show messages and set up the
 * scan. Settings are changed by executing scan commands one after the other, and no state is kept
 * here between calls.
 */
#include "proppages/GalvoCalibration.h"

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "devices/framework/DeviceContainer.h"
#include "drivers/scanhead/DrvHadrel2Controller.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"
#include "jobs/ModelScanner.h"
#include "platform/UiHooks.h"
#include "proppages/PropPageBase.h"

namespace galvo_calibration {

// A slot stays null when its axis has no galvanometer or the controller has no container, so
// callers must test each one.
std::array<CDrvHadrel2GalvoV2*, 3> FindGalvos(const CDrvHadrel2Controller& controller, bool withZ) {
    std::array<CDrvHadrel2GalvoV2*, 3> galvos{};
    CDeviceContainer* container = controller.GetContainer();
    if (container == nullptr)
        return galvos;
    CDeviceList found;
    container->CollectByType(RUNTIME_CLASS(CDrvHadrel2GalvoV2), found);
    for (CDevice* device : found) {
        auto* galvo = static_cast<CDrvHadrel2GalvoV2*>(device);
        const LONG axis = galvo->GetAxis();
        // The range test comes first, as the axis becomes the array index. A second device on the
        // same axis is ignored.
        if (axis >= kX && axis <= (withZ ? kZ : kY) && galvos[size_t(axis)] == nullptr)
            galvos[size_t(axis)] = galvo;
    }
    return galvos;
}

int Box(const CString& text, UINT style) {
    return platform::ShowMessageBox(text.Str(), platform::ApplicationName(), style);
}

void SelectScanSpeed(LONG speed) {
    CCmdSetScanSpeed(speed, CString()).Execute(false);
}

void PrepareCalibrationScan(LONG speed, LONG zoomGain, const wchar_t* scanMode) {
    SelectScanSpeed(speed);
    // The direction command runs only when the scanner is not yet at 2; the other settings are
    // sent each time.
    if (CModelApplication::GetInstance()->GetScanner()->GetScanDirection() != 2)
        CCmdSetScanDi(2).Execute(false);
    CCmdSetZoomValue(zoomGain, 0.0).Execute(false);
    CCmdSetScanSize(512, 512).Execute(false);
    CCmdSetScanMode(scanMode).Execute(false);
}

bool CheckViewer() {
    if (CPropPageBase::GetActiveImageViewer() != nullptr)
        return true;
    Box(L"No viewer found!\n\nPlease close dialog and open viewer.", kWarning);
    return false;
}

} // namespace galvo_calibration
